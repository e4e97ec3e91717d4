#pragma once
// The animation state machine: named states, bool parameters and
// transitions between states on them. Playing a state restarts it; an object
// made active again restarts its default state. Keyframed clips are sampled
// by a sampler the animation module installs; the machine itself only keeps
// each animator's state and its time.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"

namespace engine {

struct AnimatorTransition : Record {
  std::string from;  // "" or "Any": from every state
  std::string to;
  std::string parameter;
  bool value = true;
  void Fields(FieldVisitor& v) override {
    Field(v, "from", from);
    Field(v, "to", to);
    Field(v, "parameter", parameter);
    Field(v, "value", value);
  }
};

struct AnimatorState : Record {
  std::string name;
  std::string clip;  // clip asset path; empty for a state that shows nothing
  float speed = 1;
  // The clip already loaded by whoever loaded the controller in its own
  // scope (a bundle); not read from files.
  std::shared_ptr<Asset> loadedClip;
  void Fields(FieldVisitor& v) override {
    Field(v, "name", name);
    Field(v, "clip", clip);
    Field(v, "speed", speed);
  }
};

struct AnimatorParameter : Record {
  std::string name;
  bool defaultValue = false;
  void Fields(FieldVisitor& v) override {
    Field(v, "name", name);
    Field(v, "defaultValue", defaultValue);
  }
};

// "*.controller.json": {"type": "AnimatorController", "defaultState": ..., "states": [...], ...}
class AnimatorController : public RecordAsset {
  QUIB_RECORD_ASSET(AnimatorController)

 public:
  std::string defaultState;
  std::vector<AnimatorState> states;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorTransition> transitions;
  // Set by a bundle that loaded this controller and its clips: the clips are
  // the states' `loadedClip`, and a path is never looked up elsewhere (the
  // bundle's name, for messages). Empty: clip paths are in the scenes folder.
  std::string clipScope;

  void Fields(FieldVisitor& v) override {
    Field(v, "defaultState", defaultState);
    Field(v, "states", states);
    Field(v, "parameters", parameters);
    Field(v, "transitions", transitions);
  }
  const AnimatorState* FindState(const std::string& name) const;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };
template <>
struct EnumTraits<AnimatorUpdateMode> {
  static EnumNames Names() {
    static const char* const names[] = {"Normal", "UnscaledTime"};
    return {names, 2};
  }
};

class Animator : public Component {
  QUIB_COMPONENT(Animator)

 public:
  AssetPtr<AnimatorController> controller;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  void Fields(FieldVisitor& v) override {
    Field(v, "controller", controller);
    Field(v, "updateMode", updateMode);
  }
  bool WantsUpdate() const override { return false; }
  FrameParts Parts() const override { return PartBit(FramePart::Animate); }
  void OnEnable() override;

  // Restarts `state`; an unknown name does nothing and is logged once.
  void Play(const std::string& state);
  void SetBool(const std::string& parameter, bool value);
  bool GetBool(const std::string& parameter) const;

  const std::string& currentState() const { return state_; }
  void RuntimeState(FieldVisitor& v) override {
    std::string state = state_;
    Field(v, "state", state);
  }
  float stateTime() const { return stateTime_; }

  // Advances every enabled animator by its own clock and samples its clip.
  static void StepAll();
  // Installed by the animation module: sample the state's clip at `time` onto the animator's tree.
  using ClipSampler = std::function<void(Animator&, const AnimatorState& state, float time)>;
  static void SetClipSampler(ClipSampler sampler);

 private:
  void Step(float dt);
  void LogOnce(const std::string& text);
  void Enter(const std::string& state);

  std::string state_;
  float stateTime_ = 0;
  std::map<std::string, bool> params_;
  std::set<std::string> logged_;
};

void RegisterAnimatorAssets();

}  // namespace engine
