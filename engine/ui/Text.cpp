/*
 * Turns the component's settings into a TextStyle and draws the text block inside the object's
 * rectangle. Draw sets the string and visible clusters first, then DrawTextBlock applies the
 * scaled style and renders; only after that are the used font size and any cut notice read back
 * from the block. Outline and Shadow are looked up on the same object at each call of Style.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/TextDrawing.h"
#include "engine/ui/TextEffects.h"

namespace engine {

void Text::Fields(FieldVisitor& v) {
  Field(v, "text", text);
  Field(v, "font", font);
  Field(v, "fontSize", fontSize);
  Field(v, "fontStyle", fontStyle);
  Field(v, "lineSpacing", lineSpacing);
  Field(v, "alignment", alignment);
  Field(v, "horizontalOverflow", horizontalOverflow);
  Field(v, "verticalOverflow", verticalOverflow);
  Field(v, "resizeTextForBestFit", resizeTextForBestFit);
  Field(v, "resizeTextMinSize", resizeTextMinSize);
  Field(v, "resizeTextMaxSize", resizeTextMaxSize);
  Field(v, "language", language);
  Graphic::Fields(v);
}

namespace {
TextColor Opaque(Color c) { return {c.r, c.g, c.b, 1}; }
TextColor Straight(Color c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

TextStyle Text::Style() const {
  TextStyle s;
  s.fontFamily = font;
  // A size of zero or less falls back to 14.
  s.fontSize = static_cast<float>(fontSize > 0 ? fontSize : 14);
  if (resizeTextForBestFit) {
    // The maximum is raised to at least 1 and the minimum held between 1 and it, so the range is
    // never inverted: a minimum of 50 with a maximum of 40 gives 40 for both.
    const int32_t most = std::max<int32_t>(1, resizeTextMaxSize);
    s.fontSize = static_cast<float>(most);
    s.minFontSize = static_cast<float>(std::clamp<int32_t>(resizeTextMinSize, 1, most));
  }
  // Drawn opaque; the colour's alpha is applied when placing the picture.
  s.color = Opaque(color);
  s.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  s.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
  const float column = AnchorColumn(alignment), row = AnchorRow(alignment);
  // Exact comparison is fine here, since AnchorColumn and AnchorRow yield just 0, 0.5 and 1, which
  // floats hold exactly.
  s.align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Right : TextAlign::Center;
  s.verticalAlign = row == 0 ? TextVerticalAlign::Top : row == 1 ? TextVerticalAlign::Bottom : TextVerticalAlign::Middle;
  if (auto* rt = rectTransform()) {
    Rect r = rt->rect();
    s.width = r.width > 0 ? r.width : 0;
    s.height = r.height > 0 ? r.height : 0;
  }
  s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  s.truncate = verticalOverflow == VerticalWrapMode::Truncate;
  s.lineSpacing = lineSpacing;
  s.language = language;
  if (auto* o = GetComponent<Outline>(); o && o->enabled()) {
    s.outline.enabled = true;
    s.outline.color = Straight(o->effectColor);
    s.outline.width = o->Width();
  }
  if (auto* sh = GetComponent<Shadow>(); sh && sh->enabled()) {
    s.shadow.enabled = true;
    s.shadow.color = Straight(sh->effectColor);
    s.shadow.offsetX = sh->effectDistance.x;
    // effectDistance counts y upwards while the style's offset counts downwards, so the default -1
    // becomes 1, below the text.
    s.shadow.offsetY = -sh->effectDistance.y;
  }
  return s;
}

void Text::Draw(DrawContext& ctx) {
  if (text.empty()) return;
  auto* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  block_.SetText(text);
  block_.SetVisibleClusters(VisibleClusters());
  TextPlacement at;
  at.toTarget = ctx.worldToTarget * rt->WorldMatrix();
  at.unitsPerPixel = 1;
  // The rectangle's y is its bottom edge, so the height is added to reach the top.
  at.boxTopLeft = {r.x, r.y + r.height};
  at.alpha = color.a;
  const float scale = TextRenderScale(at.toTarget, at.unitsPerPixel);
  // The style goes in unscaled because DrawTextBlock multiplies it by the scale. The options get
  // white, as the glyphs already carry the colour.
  DrawTextBlock(block_, Style(), scale, at, ctx.painter, Options(ctx, Color::White()));
  // Measured at render scale, so it is divided back: 28 at scale 2 is 14 canvas units.
  fontSizeUsed_ = block_.Measure().fontSize / scale;
  ReportCutText(block_, *this);
}

void Text::RuntimeState(FieldVisitor& v) {
  // The visitor gets a copy, so it cannot change the member.
  float used = fontSizeUsed_;
  Field(v, "fontSizeUsed", used);
}

}  // namespace engine
