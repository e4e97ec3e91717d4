#pragma once

namespace quib {

// The editor's components, by their stored names.
void RegisterEditorTypes();

}  // namespace quib
