/*
 * Connects the animation module to the engine: clips load through AssetDb, ClipSampler installs
 * itself, and each frame steps animators before tweens, so the order of the two AddSystem calls
 * matters.
 */
#include "engine/anim/register.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipSampler.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Animator.h"
#include "engine/core/Engine.h"

namespace engine {

void RegisterAnimTypes() {
  AssetDb::RegisterLoader<AnimationClip>(
      [](const std::string& full, const std::string& path) { return AnimationClip::Load(full, path); });
  ClipSampler::Install();
}

void AddAnimSystems(Engine& engine) {
  engine.AddSystem(FramePhase::Animation, [] { Animator::StepAll(); });
  engine.AddSystem(FramePhase::Animation, [] { Tweens::StepAll(); });
}

}  // namespace engine
