/*
 * Carries a gradient effect's settings from stored data to the live effect. Fields reads them in,
 * then the base's Start adds the effect, calls Configure to copy them across and, when the user
 * may adjust it, lists the effect in its template's registry. The copy is made once, so changing a
 * field here after Start no longer reaches the effect.
 */
#pragma once
// The placeholder that adds a UI gradient effect to its object when the template is created.

#include "beat/EffectPlaceholder.h"
#include "beat/SynchronizeUIGradient.h"

namespace quib {

class AddInSynchronizeUIGradient : public EffectPlaceholder<SynchronizeUIGradient, &SynchronizablePlugins::_SynchronizeUIGradient> {
  QUIB_COMPONENT(AddInSynchronizeUIGradient)

 public:
  float Beats = 0;
  bool IsSynchronizeOffset = false;
  bool IsSynchronizeVerticleHorizontalOffset = false;
  bool IsSynchronizeRotation = false;
  bool IsSynchronizeTwoColor = false;
  bool IsSynchronizeFourColor = false;
  float beatOffset = 0;
  float restOffset = 0;
  engine::Vec2 VAndHBeatOffset;
  engine::Vec2 VAndHRestOffset;
  RotationType Type = RotationType::BySpeed;
  // Both amounts are speeds when Type is BySpeed and angles when it is Inherent.
  float beatRotation = 0;
  float restRotation = 0;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "Beats", Beats);
    engine::Field(v, "IsSynchronizeOffset", IsSynchronizeOffset);
    engine::Field(v, "IsSynchronizeVerticleHorizontalOffset", IsSynchronizeVerticleHorizontalOffset);
    engine::Field(v, "IsSynchronizeRotation", IsSynchronizeRotation);
    engine::Field(v, "IsSynchronizeTwoColor", IsSynchronizeTwoColor);
    engine::Field(v, "IsSynchronizeFourColor", IsSynchronizeFourColor);
    engine::Field(v, "beatOffset", beatOffset);
    engine::Field(v, "restOffset", restOffset);
    engine::Field(v, "VAndHBeatOffset", VAndHBeatOffset);
    engine::Field(v, "VAndHRestOffset", VAndHRestOffset);
    engine::Field(v, "Type", Type);
    engine::Field(v, "beatRotation", beatRotation);
    engine::Field(v, "restRotation", restRotation);
    // Without this call the registry reference, the user flag and autoBeats would keep their
    // defaults on load.
    PlaceholderFields(v);
  }

 protected:
  void Configure(SynchronizeUIGradient& effect) override {
    // Beats is a threshold on the beat level, not a count; with autoBeats on, a suggested
    // threshold above 0 replaces it.
    effect.bias = Beats;
    effect.IsSynchronizeOffset = IsSynchronizeOffset;
    effect.IsSynchronizeVerticleHorizontalOffset = IsSynchronizeVerticleHorizontalOffset;
    effect.IsSynchronizeRotation = IsSynchronizeRotation;
    effect.IsSynchronizeTwoColor = IsSynchronizeTwoColor;
    effect.IsSynchronizeFourColor = IsSynchronizeFourColor;
    // Beat amounts go to the max side and rest amounts to the min side, but nothing here requires
    // the beat amount to be larger.
    effect.maxGradiant = beatOffset;
    effect.minGradiant = restOffset;
    effect.maxVhOffset = VAndHBeatOffset;
    effect.minVgOffset = VAndHRestOffset;
    effect.rotatinType = Type;
    effect.gradiantRotateMax = beatRotation;
    effect.gradiantRotateMin = restRotation;
  }
};

}  // namespace quib
