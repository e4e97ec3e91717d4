#pragma once
// Makes the preview render texture at a portrait size chosen from the screen
// width, points the preview camera at it and shows it in the preview and in
// the template and transition unlock pop-ups. Placed templates point their
// cameras at the same texture.

#include "engine/assets/RenderTexture.h"
#include "engine/core/Component.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RawImage.h"

namespace quib {

struct PreviewSize {
  int width, height;
};

// The texture size for width `w` (the stored width when the resolution was
// stored, else the screen's); outside the table the current screen size.
PreviewSize PreviewSizeFor(int w, int screenWidth, int screenHeight);

class Projector : public engine::Component {
  QUIB_COMPONENT(Projector)

 public:
  static engine::Ref<Projector> instance;

  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::RawImage> previewRaw;
  engine::Ref<engine::RawImage> unlockPanelRaw;
  engine::Ref<engine::RawImage> unlockTransactionRaw;
  // Never given the texture: they stay hidden so no empty frame shows.
  engine::Ref<engine::RawImage> unlockThemeRaw;
  engine::Ref<engine::RawImage> previewPanelRaw;
  // Made once per editor start, at Awake, so a template placed by any
  // start-up step already finds it.
  engine::AssetPtr<engine::RenderTexture> rednTexture;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace quib
