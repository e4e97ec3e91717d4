#include "engine/anim/ClipSampler.h"

#include <set>
#include <utility>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// (animator, message) pairs already written, so a broken clip logs once and
// not every frame.
std::set<std::pair<ObjectId, std::string>>& Reported() {
  static std::set<std::pair<ObjectId, std::string>> reported;
  return reported;
}
void ReportOnce(Animator& a, const std::string& text) {
  if (Reported().insert({a.Id(), text}).second) Log::Write("Animator: " + text + " (" + a.DebugName() + ")");
}
}  // namespace

void ClipSampler::Install() { Animator::SetClipSampler(&ClipSampler::Sample); }

void ClipSampler::Sample(Animator& animator, const AnimatorState& state, float time) {
  const std::string& clipPath = state.clip;
  auto clip = std::dynamic_pointer_cast<AnimationClip>(state.loadedClip);
  if (!clip && animator.controller && !animator.controller->clipScope.empty()) {
    // Its loader said why; a bundle's clip never falls back to the scenes folder.
    ReportOnce(animator, "clip '" + clipPath + "' is not a clip of " + animator.controller->clipScope);
    return;
  }
  if (!clip) {
    try {
      clip = AssetDb::Load<AnimationClip>(clipPath);
    } catch (const std::exception& e) {
      ReportOnce(animator, "clip '" + clipPath + "' could not be loaded: " + e.what());
      return;
    }
  }
  clip->Sample(animator.gameObject(), time,
               [&](const std::string& what) { ReportOnce(animator, "clip '" + clipPath + "': " + what); });
}

}  // namespace engine
