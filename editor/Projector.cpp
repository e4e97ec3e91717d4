/*
 * Awake picks a width, turns it into a size through PreviewSizeFor and hands one render texture of
 * that size to the camera and three raw images. PlayerPrefsHelper's instance must be set before
 * Awake runs.
 */
#include "editor/Projector.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "shell/PlayerPrefsHelper.h"

namespace quib {

engine::Ref<Projector> Projector::instance;

PreviewSize PreviewSizeFor(int w, int screenWidth, int screenHeight) {
  struct Row {
    int from, to;
    PreviewSize size;
  };
  static constexpr Row kRows[] = {
      {240, 400, {320, 570}},     {401, 600, {480, 854}},     {601, 960, {720, 1280}},
      {961, 1260, {1080, 1920}}, {1261, 1620, {1440, 2560}},
  };
  // The rows meet without gaps from 240 to 1620, both ends included. A width of 1080 falls in 961
  // to 1260 and gives 1080 by 1920; 239 or 1621 matches no row.
  for (const Row& r : kRows) {
    if (w >= r.from && w <= r.to) return r.size;
  }
  return {screenWidth, screenHeight};
}

void Projector::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "cam", cam);
  engine::Field(v, "previewRaw", previewRaw);
  engine::Field(v, "unlockPanelRaw", unlockPanelRaw);
  engine::Field(v, "unlockTransactionRaw", unlockTransactionRaw);
  engine::Field(v, "unlockThemeRaw", unlockThemeRaw);
  engine::Field(v, "previewPanelRaw", previewPanelRaw);
}

void Projector::Awake() {
  instance = this;
  auto& prefs = *PlayerPrefsHelper::instance;
  const int w = prefs.IsStoredResolution() ? prefs.GetWidth() : engine::Screen::width();
  const PreviewSize size = PreviewSizeFor(w, engine::Screen::width(), engine::Screen::height());
  rednTexture = std::make_shared<engine::RenderTexture>(size.width, size.height, 100);
  cam->targetTexture = rednTexture;
  for (auto* raw : {&previewRaw, &unlockPanelRaw, &unlockTransactionRaw}) (*raw)->texture = std::static_pointer_cast<engine::TextureAsset>(rednTexture.shared());
  // A raw image without a texture would draw as a white rectangle.
  for (auto* raw : {&unlockThemeRaw, &previewPanelRaw}) {
    // Both references may be empty, and an image that already has a texture stays visible.
    if (*raw && !(*raw)->texture) (*raw)->set_enabled(false);
  }
}

}  // namespace quib
