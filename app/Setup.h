#pragma once
// Start-up shared by every command: registers the system's types and points
// the asset database at the data root.

#include <string>

namespace engine {
class Engine;
}

namespace quib::app {

void RegisterAllTypes();
// The per-engine frame systems of the modules (animation, particles).
void AddModuleSystems(engine::Engine& engine);
// The scenes/ folder: --scenes, $QUIB_SCENES, or the one beside the sources.
std::string DefaultScenesDir();

}  // namespace quib::app
