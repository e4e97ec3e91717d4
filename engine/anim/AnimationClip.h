#pragma once
// A keyframed clip ("*.anim.json"): curves that each drive one number of one
// component in the animated tree, addressed by the path from the animator's
// object ("" for itself, "Child/Grandchild"), the component's type name and
// the property name (see FloatField). The property "m_IsActive" drives the
// object's active flag and "m_Enabled" a component's enabled flag (both on at
// values >= 0.5). A clip loops or holds its last frame past its length.
//
//   {"length": 1, "loop": false, "curves": [{"path": "Fill", "type": "Image",
//     "property": "fillAmount", "interpolation": "Linear",
//     "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]}

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Asset.h"
#include "engine/core/FieldJson.h"

namespace engine {

class GameObject;

struct ClipCurve {
  std::string path;
  std::string type;
  std::string property;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<Keyframe> keys;

  void Fields(FieldVisitor& v) {
    Field(v, "path", path);
    Field(v, "type", type);
    Field(v, "property", property);
    Field(v, "interpolation", interpolation);
    Field(v, "keys", keys);
  }
  AnimationCurve Curve() const { return {keys, interpolation}; }
};

class AnimationClip : public Asset, public Record {
 public:
  float length = 0;  // 0: the time of the last key of any curve
  bool loop = false;
  std::vector<ClipCurve> curves;

  void Fields(FieldVisitor& v) override {
    Field(v, "length", length);
    Field(v, "loop", loop);
    Field(v, "curves", curves);
  }

  // Reads a clip file; throws ArgumentError naming the file when it is not a clip.
  static std::shared_ptr<AnimationClip> Load(const std::string& fullPath, const std::string& path);
  // The same from a parsed document (a bundle's entry); `where` names it in warnings.
  static std::shared_ptr<AnimationClip> FromJson(const Json& doc, const std::string& path, const std::string& where);
  // Builds the evaluated curves once after loading or editing.
  void Prepare();

  float Length() const { return length_; }
  // Clip time for an animator's state time: wrapped when looping, else clamped.
  float ClipTime(float stateTime) const;
  // Writes every curve's value at `stateTime` onto the tree under `root`.
  // Curves whose target is missing are reported once each through `missing`.
  void Sample(GameObject& root, float stateTime, const std::function<void(const std::string&)>& missing) const;

 private:
  std::vector<AnimationCurve> evaluated_;
  float length_ = 0;
};

}  // namespace engine
