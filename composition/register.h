#pragma once

namespace quib {

// The composition's components, by their stored names.
void RegisterCompositionTypes();

}  // namespace quib
