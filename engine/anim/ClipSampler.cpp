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

void ClipSampler::Sample(Animator& animator, const std::string& clipPath, float time) {
  std::shared_ptr<AnimationClip> clip;
  try {
    clip = AssetDb::Load<AnimationClip>(clipPath);
  } catch (const std::exception& e) {
    ReportOnce(animator, "clip '" + clipPath + "' could not be loaded: " + e.what());
    return;
  }
  clip->Sample(animator.gameObject(), time,
               [&](const std::string& what) { ReportOnce(animator, "clip '" + clipPath + "': " + what); });
}

}  // namespace engine
