#pragma once
// Registers the scene's audio component and the loaders of song and mixer
// assets.

namespace engine {
void RegisterAudioTypes();
}
