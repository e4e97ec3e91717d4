/*
 * Holds a colour effect's settings as plain fields, which Fields exposes to a visitor by name and
 * Configure passes to the effect. The template parameters tie the class to the effect type and to
 * the SynchronizablePlugins member for it.
 */
#pragma once
// The placeholder that adds a colour effect (single or list mode) to its object when the template is created.

#include "beat/EffectPlaceholder.h"
#include "beat/SynchronizeColor.h"

namespace quib {

class AddInSynchronizeColor : public EffectPlaceholder<SynchronizeColor, &SynchronizablePlugins::_SynchronizeColors> {
  QUIB_COMPONENT(AddInSynchronizeColor)

 public:
  float Beats = 0;
  bool UseWithoutSelf = false;
  std::vector<engine::Color> beatColors;
  // Stays clear unless set, so the effect's defaultColor is then transparent.
  engine::Color restColor = engine::Color::Clear();
  std::vector<engine::Ref<engine::UiImage>> _ImageList;
  std::vector<engine::Ref<engine::Text>> _TextList;
  std::vector<engine::Ref<engine::ParticleSystem>> _ParticleSystem;
  std::vector<engine::Ref<engine::LightSource>> _Lights;

  void Fields(engine::FieldVisitor& v) override {
    // The quoted names are what the visitor sees, so a member can be renamed as long as its string
    // stays.
    engine::Field(v, "Beats", Beats);
    engine::Field(v, "UseWithoutSelf", UseWithoutSelf);
    engine::Field(v, "beatColors", beatColors);
    engine::Field(v, "restColor", restColor);
    engine::Field(v, "_ImageList", _ImageList);
    engine::Field(v, "_TextList", _TextList);
    engine::Field(v, "_ParticleSystem", _ParticleSystem);
    engine::Field(v, "_Lights", _Lights);
    PlaceholderFields(v);
  }

 protected:
  void Configure(SynchronizeColor& effect) override {
    // Two settings change name on the way: Beats becomes the effect's bias, and UseWithoutSelf
    // becomes shouldChangeParticleMatColor.
    effect.bias = Beats;
    effect.shouldChangeParticleMatColor = UseWithoutSelf;
    effect.colors = beatColors;
    effect.defaultColor = restColor;
    effect._ImageList = _ImageList;
    effect._TextList = _TextList;
    effect._ParticleSystem = _ParticleSystem;
    effect._Lights = _Lights;
  }
};

}  // namespace quib
