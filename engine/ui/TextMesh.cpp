/*
 * Draws text in the world without a rectangle, so the text's own measured size decides where its
 * box goes. The block is therefore given its text and scaled style and measured before the
 * placement is complete, and drawn after that.
 */
#include "engine/ui/TextMesh.h"

#include "engine/core/Transform.h"
#include "engine/ui/TextDrawing.h"

namespace engine {

void TextMesh::Fields(FieldVisitor& v) {
  Field(v, "text", text);
  Field(v, "font", font);
  Field(v, "fontSize", fontSize);
  Field(v, "fontStyle", fontStyle);
  Field(v, "characterSize", characterSize);
  Field(v, "lineSpacing", lineSpacing);
  Field(v, "anchor", anchor);
  Field(v, "alignment", alignment);
  Field(v, "color", color);
  Field(v, "language", language);
}

void TextMesh::Draw(DrawContext& ctx) {
  if (text.empty() || characterSize <= 0) return;
  TextStyle s;
  s.fontFamily = font;
  s.fontSize = static_cast<float>(fontSize > 0 ? fontSize : 13);
  s.color = {color.r, color.g, color.b, 1};
  s.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  s.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
  s.align = alignment == TextAlignment::Left ? TextAlign::Left
            : alignment == TextAlignment::Right ? TextAlign::Right
                                                : TextAlign::Center;
  // There is no box width to wrap at.
  s.wrap = false;
  s.lineSpacing = lineSpacing;
  s.language = language;
  TextPlacement at;
  at.toTarget = ctx.worldToTarget * transform().WorldMatrix();
  at.unitsPerPixel = characterSize / 10;
  at.alpha = color.a;
  const float scale = TextRenderScale(at.toTarget, at.unitsPerPixel);
  block_.SetText(text);
  block_.SetStyle(ScaledTextStyle(s, scale));
  const TextMetrics& m = block_.Measure();
  // Converts measured pixels, which are at render scale, back to world units.
  const float toUnits = at.unitsPerPixel / scale;
  const float w = m.width * toUnits, h = m.height * toUnits;
  // Moves the box so the anchor lands on the object's origin: MiddleCenter puts the top-left at
  // (-w/2, h/2).
  at.boxTopLeft = {-AnchorColumn(anchor) * w, AnchorRow(anchor) * h};
  DrawOptions o;
  o.alpha = ctx.alpha;
  // Takes the unscaled style, since DrawTextBlock scales it itself; passing the scaled one would
  // enlarge it twice.
  DrawTextBlock(block_, s, scale, at, ctx.painter, o);
  ReportCutText(block_, *this);
}

}  // namespace engine
