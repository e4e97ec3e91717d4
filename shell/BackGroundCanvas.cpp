/*
 * Fits the splash to the screen once, at Awake, from the pixel size at that moment.
 */
#include "shell/BackGroundCanvas.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScaler.h"

namespace quib {

void BackGroundCanvas::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "img", img);
  engine::Field(v, "spSmallSplash", spSmallSplash);
  engine::Field(v, "spMediumSplash", spMediumSplash);
  engine::Field(v, "spLargeSplash", spLargeSplash);
}

void BackGroundCanvas::Awake() {
  // At exactly 1280 the scaler keeps the factor it was set up with.
  if (auto* scaler = GetComponent<engine::CanvasScaler>()) {
    if (engine::Screen::height() < 1280) scaler->matchWidthOrHeight = 0;
    else if (engine::Screen::height() > 1280) scaler->matchWidthOrHeight = 1;
  }
  int w = engine::Screen::width();
  // Widths up to 719 take the small picture, 720 to 1079 the medium, 1080 and up the large. Unlike
  // the scaler, img is not checked, so it must be assigned beforehand.
  img->sprite = w <= 719 ? spSmallSplash : w < 1080 ? spMediumSplash : spLargeSplash;
}

}  // namespace quib
