/*
 * Turns JSON into keyframed clips and writes their values onto a tree of objects. `Load` parses a
 * file and passes the document to `FromJson`, which fills the fields and ends with `Prepare`. That
 * step sorts the keys and builds `evaluated_`, the list `Sample` reads in parallel with `curves`,
 * so it has to run again after an edit. Sampling keeps no playback state: the caller gives the
 * time on each call.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/anim/FloatField.h"
#include "engine/core/FieldJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Type names must match exactly and the first match in component order wins, so a second component
// of the same type cannot be addressed.
Component* FindComponent(GameObject& o, const std::string& type) {
  // Clips written against the plain transform also drive rectangle transforms.
  if (type == "Transform" || type.empty()) return &o.transform();
  for (auto& c : o.components())
    if (type == c->TypeName()) return c.get();
  return nullptr;
}

GameObject* FindPath(GameObject& root, const std::string& path) {
  if (path.empty()) return &root;
  Transform* t = root.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::Load(const std::string& fullPath, const std::string& path) {
  std::ifstream in(fullPath);
  if (!in) throw ArgumentError("animation clip '" + path + "' could not be opened");
  std::stringstream text;
  text << in.rdbuf();
  Json doc;
  try {
    doc = Json::parse(text.str());
  } catch (const Json::exception& e) {  // parse errors and number overflow alike
    throw ArgumentError("animation clip '" + path + "' is not JSON: " + e.what());
  }
  if (!doc.is_object()) throw ArgumentError("animation clip '" + path + "' is not a JSON object");
  return FromJson(doc, path, path);
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& doc, const std::string& path,
                                                       const std::string& where) {
  auto clip = std::make_shared<AnimationClip>();
  std::vector<std::string> warnings;
  FieldReadOptions opt;
  opt.where = where;
  opt.warnings = &warnings;
  ReadFields(doc, *clip, opt);
  clip->name = StringMember(doc, "name", path, warnings, where);
  // Warnings do not stop the load: they are logged together and the clip is still returned.
  for (auto& w : warnings) Log::Problem(w);
  clip->path = path;
  clip->Prepare();
  return clip;
}

void AnimationClip::Prepare() {
  evaluated_.clear();
  float last = 0;
  for (auto& c : curves) {
    // `Evaluate` uses a binary search and needs ascending times. The sort is stable, so two keys
    // at the same time keep their file order and make a jump in that direction.
    std::stable_sort(c.keys.begin(), c.keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    evaluated_.push_back(c.Curve());
    last = std::max(last, evaluated_.back().EndTime());
  }
  // A positive `length` wins over the keys: with length 2 and a last key at 1, the second half
  // holds the last value.
  length_ = length > 0 ? length : last;
}

float AnimationClip::ClipTime(float stateTime) const {
  // A clip without extent stays at time 0, which also keeps a zero divisor away from `fmod`.
  if (length_ <= 0) return 0;
  if (!loop) return std::clamp(stateTime, 0.0f, length_);
  // `fmod` keeps the sign of the time, so negative results are moved up by one length: for length
  // 2, 4.5 gives 0.5, and -0.5 gives 1.5.
  float t = std::fmod(stateTime, length_);
  return t < 0 ? t + length_ : t;
}

void AnimationClip::Sample(GameObject& root, float stateTime,
                           const std::function<void(const std::string&)>& missing) const {
  const float t = ClipTime(stateTime);
  // The second bound covers curves added since the last `Prepare`; they are skipped until it runs
  // again.
  for (size_t i = 0; i < curves.size() && i < evaluated_.size(); ++i) {
    const ClipCurve& c = curves[i];
    const float value = evaluated_[i].Evaluate(t);
    GameObject* target = FindPath(root, c.path);
    if (!target) {
      missing("no object at path '" + c.path + "'");
      continue;
    }
    // The active flag belongs to the object, so it is handled before the component lookup and the
    // curve's type is not looked at.
    if (c.property == "m_IsActive") {
      const bool on = value >= 0.5f;
      if (target->activeSelf() != on) target->SetActive(on);
      continue;
    }
    Component* comp = FindComponent(*target, c.type);
    if (!comp) {
      missing("no " + c.type + " on '" + c.path + "'");
      continue;
    }
    if (c.property == "m_Enabled") {
      comp->set_enabled(value >= 0.5f);
      continue;
    }
    if (!FloatField::Set(*comp, c.property, value)) missing(c.type + " has no property '" + c.property + "'");
  }
}

}  // namespace engine
