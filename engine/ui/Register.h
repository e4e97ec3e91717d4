#pragma once
// Registers the UI, camera and picture types of engine/ui with the scene
// loader, and the loaders of pictures, materials and render textures.

namespace engine {
void RegisterUiTypes();
}
