/*
 * Places the active children in a row by rewriting their anchors, size and position. One pass adds
 * up the preferred width, then spare room either widens every cell or shifts the start of the row,
 * and a second pass walks the cells from left to right.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

void HorizontalLayoutGroup::Fields(FieldVisitor& v) {
  Field(v, "padding", padding);
  Field(v, "spacing", spacing);
  Field(v, "childAlignment", childAlignment);
  Field(v, "childControlWidth", childControlWidth);
  Field(v, "childControlHeight", childControlHeight);
  Field(v, "childForceExpandWidth", childForceExpandWidth);
  Field(v, "childForceExpandHeight", childForceExpandHeight);
  Field(v, "reverseArrangement", reverseArrangement);
}

void HorizontalLayoutGroup::ApplyLayout() {
  auto* self = gameObject().rectTransform();
  if (!self) return;
  std::vector<RectTransform*> kids;
  for (auto& ch : gameObject().children())
    if (ch->activeSelf())
      if (auto* rt = ch->rectTransform()) kids.push_back(rt);
  if (kids.empty()) return;
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());

  const Rect r = self->rect();
  const float innerW = r.width - padding.left - padding.right;
  const float innerH = r.height - padding.top - padding.bottom;
  const float alignX = AnchorColumn(childAlignment), alignY = AnchorRow(childAlignment);

  // The early return on an empty list matters here, as size() - 1 is unsigned and would wrap.
  float preferred = spacing * (kids.size() - 1);
  for (auto* k : kids) preferred += k->sizeDelta.x;
  float extra = 0, pos = static_cast<float>(padding.left);
  // Width 300, spacing 15 and three children of 50 prefer 180, so each cell gains 40 and they
  // start at 0, 105 and 210. An overfull row has negative spare room, which the alignment shifts
  // left.
  if (childForceExpandWidth && innerW > preferred) extra = (innerW - preferred) / kids.size();
  else pos += (innerW - preferred) * alignX;

  for (auto* k : kids) {
    const float cell = k->sizeDelta.x + extra;
    float w = k->sizeDelta.x;
    float h = k->sizeDelta.y;
    if (childControlWidth) w = cell;
    if (childControlHeight && childForceExpandHeight) h = innerH;
    const float x = pos + (cell - w) * alignX;
    const float y = padding.top + (innerH - h) * alignY;
    // Anchored to the parent's top-left corner, as the rows are measured from there.
    k->anchorMin = k->anchorMax = {0, 1};
    k->sizeDelta = {w, h};
    // The position is that of the pivot, with y negated because it points up. A 40 x 20 child at
    // (10, 5) with a centred pivot gets (30, -15).
    k->anchoredPosition = {x + w * k->pivot.x, -(y + h * (1 - k->pivot.y))};
    pos += cell + spacing;
  }
}

}  // namespace engine
