/*
 * Tests at run time whether the transform is a RectTransform, so callers use one Vec3 for both
 * kinds of object when reading, setting or tweening a place. Passing LocalPosition's result back
 * to SetLocalPosition leaves the object where it is.
 */
#include "editor/LocalPlace.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Transform.h"

namespace quib {

using engine::RectTransform;
using engine::Vec3;

Vec3 LocalPosition(const engine::GameObject& go) {
  auto& t = go.transform();
  if (auto* r = dynamic_cast<RectTransform*>(&t)) return {r->anchoredPosition.x, r->anchoredPosition.y, t.localPosition.z};
  return t.localPosition;
}

void SetLocalPosition(engine::GameObject& go, Vec3 p) {
  auto& t = go.transform();
  if (auto* r = dynamic_cast<RectTransform*>(&t)) {
    r->anchoredPosition = {p.x, p.y};
    t.localPosition.z = p.z;
    return;
  }
  t.localPosition = p;
}

engine::Tween LocalMoveUnscaled(engine::GameObject& go, Vec3 to, float seconds) {
  auto& t = go.transform();
  if (auto* r = dynamic_cast<RectTransform*>(&t)) {
    // x and y run as two tweens of equal length while z jumps at once. Stopping the returned y
    // tween early would leave x running.
    engine::Tweens::Float(*r, "anchoredPosition.x", to.x, seconds).SetUpdate(true);
    r->localPosition.z = to.z;
    auto y = engine::Tweens::Float(*r, "anchoredPosition.y", to.y, seconds);
    y.SetUpdate(true);
    return y;
  }
  auto m = engine::Tweens::LocalMove(t, to, seconds);
  m.SetUpdate(true);
  return m;
}

}  // namespace quib
