/*
 * Lays text out at the scale it takes on the target, then places the picture back in local units.
 * Callers get the scale from TextRenderScale and pass it with an unscaled style to DrawTextBlock.
 */
#include "engine/ui/TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

float TextRenderScale(const Affine& toTarget, float unitsPerPixel) {
  const double k = toTarget.MeanScale() * unitsPerPixel;
  // A scale of 1.3 gives 10.4, rounded to 10, so 1.25. The lower limit also keeps callers from
  // dividing by zero.
  return static_cast<float>(std::clamp(std::round(k * 8) / 8, 0.125, 16.0));
}

// Lengths are multiplied; lineSpacing is left as it is.
TextStyle ScaledTextStyle(TextStyle style, float scale) {
  style.fontSize *= scale;
  style.minFontSize *= scale;
  style.fontSizeStep *= scale;
  style.width *= scale;
  style.height *= scale;
  style.outline.width *= scale;
  style.shadow.offsetX *= scale;
  style.shadow.offsetY *= scale;
  return style;
}

void ReportCutText(TextBlock& block, const Component& owner) {
  if (const int from = block.TakeCutNotice())
    Log::Problem(owner.DebugName() + ": a text of " + std::to_string(from) + " characters is cut to the first " +
                 std::to_string(TextLayout::kMaxCharacters));
}

void DrawTextBlock(TextBlock& block, TextStyle style, float scale, const TextPlacement& at, Painter& painter,
                   const DrawOptions& options) {
  // A gradient spans the picture: the box's, as text is placed in its box.
  style.coverBox = options.gradient && options.gradient->enabled;
  block.SetStyle(ScaledTextStyle(std::move(style), scale));
  const RenderedText& rendered = block.Render();
  if (!rendered.image || rendered.image->Empty()) return;
  Quad q;
  q.size = {static_cast<float>(rendered.image->width), static_cast<float>(rendered.image->height)};
  q.pivot = {0, 1};
  q.yUp = true;
  const double px = at.unitsPerPixel / scale;  // local units per drawn pixel
  // Read from the right: shift by the picture's offset in drawn pixels, shrink to local units,
  // move to the box's corner, then go to the target. offsetY is negated because local y points up.
  q.transform = at.toTarget * Affine::Translate(at.boxTopLeft.x, at.boxTopLeft.y) * Affine::Scale(px, px) *
                Affine::Translate(rendered.offsetX, -rendered.offsetY);
  DrawOptions o = options;
  o.alpha *= at.alpha;
  painter.DrawImage(rendered.image, q, o);
}

}  // namespace engine
