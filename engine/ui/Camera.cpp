/*
 * Maps the world to target pixels for a camera and finds the main one. The pixel size comes from
 * the target texture when set, else from the screen.
 */
#include "engine/ui/Camera.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"

namespace engine {

void Camera::Fields(FieldVisitor& v) {
  Field(v, "clearFlags", clearFlags);
  Field(v, "backgroundColor", backgroundColor);
  Field(v, "orthographic", orthographic);
  Field(v, "orthographicSize", orthographicSize);
  Field(v, "depth", depth);
  Field(v, "cullingMask", cullingMask);
  Field(v, "targetTexture", targetTexture);
}

Affine2D Camera::WorldToTarget(int width, int height) const {
  const Affine2D world = transform().WorldMatrix();
  // Only the camera's place and turn matter; its scale does not zoom.
  const double angle = std::atan2(world.yx, world.xx) * 180.0 / 3.14159265358979323846;
  const Affine2D view = (Affine2D::Translate(world.x0, world.y0) * Affine2D::Rotate(angle)).Inverse();
  // Pixels per world unit: a target 1000 px high at size 5 gives 100. A size of 0 or less falls
  // back to 1.
  const double s = orthographicSize > 0 ? height / (2.0 * orthographicSize) : 1;
  // Applied right to left: into view space, scaled with y flipped because pixel rows run
  // downwards, then centred on the target.
  return Affine2D::Translate(width / 2.0, height / 2.0) * Affine2D::Scale(s, -s) * view;
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

Camera* Camera::main() {
  for (auto* root : Engine::Get().Roots())
    for (auto* c : root->GetComponentsInChildren<Camera>())
      if (c->enabled() && c->gameObject().tag == "MainCamera") return c;
  return nullptr;
}

}  // namespace engine
