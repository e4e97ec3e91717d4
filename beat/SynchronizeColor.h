#pragma once
// Turns a colour to a randomly drawn beat colour on each beat and eases it
// back to `defaultColor`. Single mode drives the first of an image, a text,
// a particle material ("_TintColor") or a light on its own object; list mode
// (`shouldChangeParticleMatColor`) drives the images, texts, particle
// materials and lights of its lists instead.

#include <vector>

#include "beat/SoundSyncer.h"
#include "engine/fx/LightSource.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace quib {

class SynchronizeColor : public SoundSyncer {
  QUIB_COMPONENT(SynchronizeColor)

 public:
  bool shouldChangeParticleMatColor = false;
  std::vector<engine::Color> colors;
  engine::Color defaultColor = engine::Color::Clear();
  int32_t num = 0;
  engine::Ref<engine::UiImage> img;
  engine::Ref<engine::Text> txt;
  engine::Ref<engine::ParticleSystem> particle;
  // Taken from the particle renderers in the set-up, never from a file.
  engine::MaterialPtr mat;
  engine::Ref<engine::LightSource> light;
  std::vector<engine::MaterialPtr> _MaterialList;
  std::vector<engine::Ref<engine::UiImage>> _ImageList;
  std::vector<engine::Ref<engine::Text>> _TextList;
  std::vector<engine::Ref<engine::ParticleSystem>> _ParticleSystem;
  std::vector<engine::Ref<engine::LightSource>> _Lights;

  void Fields(engine::FieldVisitor& v) override;
  // In place of the base's set-up: OnStart is not called.
  void Start() override;
  void OnBeat() override;
  void OnUpdate() override;

  // A random beat colour (its index goes to `num`), or white without colours.
  engine::Color GetColor();

  static constexpr const char* kTint = "_TintColor";

 private:
  engine::Routine MoveToColor(engine::Color target);
  engine::Routine ListColors(engine::Color target);
  engine::Routine TintTo(engine::Material* material, engine::Color target, bool endsBeat);
  void EaseSingle(float t);
  void EaseLists(float t);
  // Index range shared by _ParticleSystem and _MaterialList.
  size_t MaterialCount() const { return std::min(_ParticleSystem.size(), _MaterialList.size()); }

  engine::RoutineStatePtr routine_;
};

}  // namespace quib
