#pragma once

namespace quib {

// The export scene's components, by their stored names.
void RegisterExportTypes();

}  // namespace quib
