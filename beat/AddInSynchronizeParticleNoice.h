/*
 * Carries two pairs of noise settings, one of single numbers and one of vectors, from the visited
 * fields to the effect.
 */
#pragma once
// The placeholder that adds a particle noise effect to its object when the template is created.

#include "beat/EffectPlaceholder.h"
#include "beat/SynchronizeParticleNoice.h"

namespace quib {

class AddInSynchronizeParticleNoice : public EffectPlaceholder<SynchronizeParticleNoice, &SynchronizablePlugins::_SynchronizeParticleNoice> {
  QUIB_COMPONENT(AddInSynchronizeParticleNoice)

 public:
  float Beats = 0;
  float beatNoice = 0;
  float restNoice = 0;
  engine::Vec3 _beatNoice;
  engine::Vec3 _restNoice;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "Beats", Beats);
    // These keys differ from the vector pair's only by the leading underscore, so a dropped
    // underscore names the other setting.
    engine::Field(v, "beatNoice", beatNoice);
    engine::Field(v, "restNoice", restNoice);
    engine::Field(v, "_beatNoice", _beatNoice);
    engine::Field(v, "_restNoice", _restNoice);
    PlaceholderFields(v);
  }

 protected:
  void Configure(SynchronizeParticleNoice& effect) override {
    effect.bias = Beats;
    // Both pairs are always handed over; nothing here chooses between the numbers and the vectors.
    effect.max = beatNoice;
    effect.min = restNoice;
    effect._beatNoice = _beatNoice;
    effect._restNoice = _restNoice;
  }
};

}  // namespace quib
