#pragma once
// Registration of the animation module: clip assets and the animator's clip
// sampler (once per process), and the frame steps (once per engine).

namespace engine {

class Engine;

void RegisterAnimTypes();
// Animators, then tweens, on FramePhase::Animation.
void AddAnimSystems(Engine& engine);

}  // namespace engine
