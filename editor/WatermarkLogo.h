#pragma once
// Places the app's watermark in the export's watermark panel: at one of the
// top places chosen at random, top left or top right, as the lyric template
// on show asks, and fades it in.

#include <string>
#include <vector>

#include "beat/TemplateDataD.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace quib {

class WatermarkLogo : public engine::Component {
  QUIB_COMPONENT(WatermarkLogo)

 public:
  static engine::Ref<WatermarkLogo> instance;

  // Each place carries a canvas group that the fades drive.
  std::vector<engine::Ref<engine::GameObject>> topSide;
  std::vector<engine::Ref<engine::GameObject>> allWatermark;
  engine::Ref<engine::GameObject> topLeft;
  engine::Ref<engine::GameObject> topRight;

  void Fields(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& t) override;
  void Awake() override { instance = this; }
  void Start() override;
  bool WantsUpdate() const override { return false; }

  void DoAlphaToOne(engine::GameObject& go);
  void DoAlphaTZero(engine::GameObject& go);
  void ChangeWatermarkPosition();
  void ChangeWatermark();

  const std::string& positionName() const { return text; }

  // The descriptor of the template the export shows: the bundle's template
  // object when the template comes from a bundle, else the built-in one.
  static const TemplateDataD* TemplateOnShow();

 private:
  std::string text;
  int32_t watermarkIndex = 0;
};

}  // namespace quib
