#pragma once
// The placeholder that adds a particle simulation speed effect to its object when the template is created.

#include "beat/EffectPlaceholder.h"
#include "beat/SynchronizeParticle.h"

namespace quib {

class AddInSynchronizeParticle : public EffectPlaceholder<SynchronizeParticle, &SynchronizablePlugins::_SynchronizeParticle> {
  QUIB_COMPONENT(AddInSynchronizeParticle)

 public:
  float Beats = 0;
  float beatSimulation = 0;
  float restSimulation = 0;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "Beats", Beats);
    engine::Field(v, "beatSimulation", beatSimulation);
    engine::Field(v, "restSimulation", restSimulation);
    PlaceholderFields(v);
  }

 protected:
  void Configure(SynchronizeParticle& effect) override {
    effect.bias = Beats;
    effect.max = beatSimulation;
    effect.min = restSimulation;
  }
};

}  // namespace quib
