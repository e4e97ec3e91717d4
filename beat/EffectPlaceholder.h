#pragma once
// What every effect placeholder does before its first frame: add its effect
// to its own object, copy its settings into it (after the effect's defaults,
// before the effect's own first frame) and, for a user-adjustable effect,
// enter it into its template's registry list.

#include <vector>

#include "beat/TemplateDataD.h"
#include "engine/core/GameObject.h"

namespace quib {

template <class Effect, std::vector<engine::Ref<Effect>> SynchronizablePlugins::*List>
class EffectPlaceholder : public engine::Component {
 public:
  bool _IsAffectedToUserSetting = false;
  engine::Ref<TemplateDataD> _TemplateData;
  // The effect follows the threshold suggested for the song ("auto"), with
  // the placeholder's own threshold until there is one.
  bool autoBeats = false;

  bool WantsUpdate() const override { return false; }

  void Start() override {
    Effect* effect = gameObject().template AddComponent<Effect>();
    Configure(*effect);
    effect->autoBias = autoBeats;
    effect->_IsAffectedToUserSetting = _IsAffectedToUserSetting;
    if (!_IsAffectedToUserSetting) return;
    if (auto* data = _TemplateData.Get()) (data->AllUsedSynchronizablePlugins.*List).push_back(effect);
  }

 protected:
  virtual void Configure(Effect& effect) = 0;
  void PlaceholderFields(engine::FieldVisitor& v) {
    engine::Field(v, "_IsAffectedToUserSetting", _IsAffectedToUserSetting);
    engine::Field(v, "_TemplateData", _TemplateData);
    engine::Field(v, "autoBeats", autoBeats);
  }
};

// The placeholders whose settings are a threshold and a beat and rest amount.
template <class Effect, std::vector<engine::Ref<Effect>> SynchronizablePlugins::*List>
class AmountPlaceholder : public EffectPlaceholder<Effect, List> {
 public:
  float Beats = 0;
  float BeatAmount = 1;
  float RestAmount = 0.1f;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "Beats", Beats);
    engine::Field(v, "BeatAmount", BeatAmount);
    engine::Field(v, "RestAmount", RestAmount);
    this->PlaceholderFields(v);
  }

 protected:
  void Configure(Effect& effect) override {
    effect.bias = Beats;
    effect.max = BeatAmount;
    effect.min = RestAmount;
  }
};

}  // namespace quib
