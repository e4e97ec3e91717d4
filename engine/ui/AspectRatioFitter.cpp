/*
 * Rewrites the rectangle's sizeDelta, and in the two parent modes its anchors and position too, so
 * that width / height matches aspectRatio. ApplyLayout first refreshes the ratio from
 * PictureAspect when matchPicture is set, then measures the parent and solves for the mode.
 * Without a RectTransform parent the root size stands in.
 */
#include "engine/ui/AspectRatioFitter.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiImage.h"

namespace engine {

float AspectRatioFitter::PictureAspect() const {
  if (auto* image = GetComponent<UiImage>(); image && image->sprite) {
    const auto& r = image->sprite->sprite().rect;
    return r.height > 0 ? r.width / r.height : 0;
  }
  if (auto* raw = GetComponent<RawImage>(); raw && raw->texture) {
    // The uv rectangle scales the texture's size, so a 400 x 200 texture showing half its width
    // counts as 1, not 2.
    const float w = raw->texture->width() * raw->uvRect.width, h = raw->texture->height() * raw->uvRect.height;
    return h > 0 ? w / h : 0;
  }
  return 0;
}

void AspectRatioFitter::ApplyLayout() {
  auto* rt = gameObject().rectTransform();
  if (!rt || aspectMode == AspectMode::None) return;
  if (matchPicture)
    if (const float a = PictureAspect(); a > 0) aspectRatio = a;
  // Written as a negation so that NaN stops here too, before the divisions below.
  if (!(aspectRatio > 0)) return;
  const Rect parent = [&] {
    auto* p = rt->parent() ? dynamic_cast<RectTransform*>(rt->parent()) : nullptr;
    if (p) return p->rect();
    const Vec2 s = RectTransform::RootSize();
    return Rect{0, 0, s.x, s.y};
  }();
  switch (aspectMode) {
    case AspectMode::WidthControlsHeight:
      // sizeDelta comes on top of the anchors' stretch, so that share of the parent is taken off.
      rt->sizeDelta.y = rt->rect().width / aspectRatio - (rt->anchorMax.y - rt->anchorMin.y) * parent.height;
      return;
    case AspectMode::HeightControlsWidth:
      rt->sizeDelta.x = rt->rect().height * aspectRatio - (rt->anchorMax.x - rt->anchorMin.x) * parent.width;
      return;
    default: break;
  }
  if (parent.width <= 0 || parent.height <= 0) return;
  const bool parentWider = parent.width / parent.height > aspectRatio;
  // Fit: the parent's tighter side; cover: its looser side.
  const bool byHeight = (aspectMode == AspectMode::FitInParent) == parentWider;
  // In a 200 x 100 parent at ratio 1, fit gives 100 x 100 and cover 200 x 200.
  const Vec2 size = byHeight ? Vec2{parent.height * aspectRatio, parent.height} : Vec2{parent.width, parent.width / aspectRatio};
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {size.x - parent.width, size.y - parent.height};
  // Centred in the parent whatever the pivot.
  rt->anchoredPosition = {(rt->pivot.x - 0.5f) * rt->sizeDelta.x, (rt->pivot.y - 0.5f) * rt->sizeDelta.y};
}

}  // namespace engine
