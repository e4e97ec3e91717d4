#pragma once
// The base of every beat effect. Each frame it compares the beat level with
// its threshold `bias` and fires a beat on every crossing, up or down, when
// more than `timeStep` seconds passed since the last one. What a beat does is
// the subclass's: it starts a short beat routine that moves the driven value
// to its beat value within `timeToBeat`; between beats the subclass eases the
// value back by `TotalTimeT` per second.

#include <string>

#include "beat/BeatMath.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"

namespace quib {

class SoundSyncer : public engine::Component {
  QUIB_COMPONENT(SoundSyncer)

 public:
  float bias = 10;
  float timeStep = 0.005f;
  float timeToBeat = 0.025f;
  float TotalTimeT = 7;
  float m_PreviousAudioValue = 0;
  float m_AudioValue = 0;
  float m_Timer = 0;
  bool m_IsBeat = false;
  // Marks an effect whose threshold the beat slider sets; the effect never reads it.
  bool _IsAffectedToUserSetting = false;
  // Follow the threshold the analyser suggests for the song (when it has
  // one) in place of `bias`; whoever sets `bias` by hand clears it.
  bool autoBias = false;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override { OnStart(); }
  void Update() override { OnUpdate(); }

  virtual void OnStart() {}
  virtual void OnBeat();
  virtual void OnUpdate();

 protected:
  void BaseFields(engine::FieldVisitor& v);
  // No routine running and no beat in this frame's test: a routine that ended
  // inside its beat (already at the beat value, timeToBeat 0) hands back to
  // the easing only from the next frame.
  bool Resting() const { return !m_IsBeat && !beatFired_; }
  float RestFactor() const { return TotalTimeT * engine::Time::deltaTime(); }

  // Stops the routine held in `slot` (this effect's routine of that name) and
  // starts `routine` in its place; its first step runs now.
  void Restart(engine::RoutineStatePtr& slot, const char* name, engine::Routine routine);

  // The common beat routine: from the present value (read) to `target`, one
  // step a frame, reaching it exactly once `timeToBeat` has elapsed (at once
  // when it is 0). read/write return false when the driven component is gone,
  // which ends the routine. Clears m_IsBeat at the end when `endsBeat`.
  template <class T, class Read, class Write>
  engine::Routine Approach(T target, Read read, Write write, bool endsBeat = true);

 private:
  bool beatFired_ = false;
};

template <class T, class Read, class Write>
engine::Routine SoundSyncer::Approach(T target, Read read, Write write, bool endsBeat) {
  T current{};
  if (read(current)) {
    const T start = current;
    float elapsed = 0;
    for (;;) {
      if (Same(current, target)) break;
      // Ending on elapsed time, not on equality alone: a single-precision lerp
      // at t = 1 can stop a step short and would never end.
      if (!(elapsed < timeToBeat)) {
        write(target);
        break;
      }
      current = Lerp(start, target, elapsed / timeToBeat);
      elapsed += engine::Time::deltaTime();
      if (!write(current)) break;
      co_await engine::NextFrame{};
    }
  }
  if (endsBeat) m_IsBeat = false;
}

}  // namespace quib
