#pragma once
// Start-up shared by every command: registers the system's types and points
// the asset database at the data root.

#include <string>

namespace quib::app {

void RegisterAllTypes();
// The scenes/ folder: --scenes, $QUIB_SCENES, or the one beside the sources.
std::string DefaultScenesDir();

}  // namespace quib::app
