#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <hb.h>
#include <pango/pangocairo.h>

#include "engine/text/TextFonts.h"
#include "engine/text/TextLanguage.h"

namespace engine {
namespace {

constexpr int kMaxImageSide = 8192;
constexpr gunichar kDottedCircle = 0x25CC;

float FromPango(int units) { return static_cast<float>(units) / PANGO_SCALE; }

PangoAlignment ToPango(TextAlign a, bool rightToLeft) {
  // Pango aligns relative to the paragraph's direction; the style means the
  // box's own left and right.
  switch (a) {
    case TextAlign::Left: return rightToLeft ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
    case TextAlign::Center: return PANGO_ALIGN_CENTER;
    case TextAlign::Right: return rightToLeft ? PANGO_ALIGN_LEFT : PANGO_ALIGN_RIGHT;
  }
  return PANGO_ALIGN_LEFT;
}

// Characters that legitimately shape to no glyph at all.
bool DrawsNothing(gunichar c) {
  if (g_unichar_iszerowidth(c) || g_unichar_isspace(c)) return true;
  switch (g_unichar_type(c)) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR: return true;
    default: return false;
  }
}

template <typename Fn>
void ForEachRun(PangoLayout* layout, Fn&& fn) {
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    if (PangoLayoutRun* run = pango_layout_iter_get_run(iter)) fn(run);
  } while (pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
}

// Pango lines up a line's runs on the baseline its first run's script uses:
// after a Chinese, Japanese or Korean start the ideographic one, which fonts
// without a baseline table (Arabic, among others) put far from their
// letters, so such a run sat raised by half a line. Every run sits on the
// alphabetic baseline instead, as in a line that starts with a Latin letter.
// Done once the layout has its final settings: any later change lays it out again.
void OnOneBaseline(PangoLayout* layout) {
  for (GSList* line = pango_layout_get_lines(layout); line; line = line->next)
    for (GSList* run = static_cast<PangoLayoutLine*>(line->data)->runs; run; run = run->next)
      static_cast<PangoLayoutRun*>(run->data)->y_offset = 0;
}

void SetSource(cairo_t* cr, const TextColor& c, float alphaScale = 1) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alphaScale);
}

}  // namespace

bool TextLayout::SameLayout(const TextStyle& a, const TextStyle& b) {
  return a.fontFamily == b.fontFamily && a.fontSize == b.fontSize && a.bold == b.bold && a.italic == b.italic &&
         a.align == b.align && a.verticalAlign == b.verticalAlign && a.width == b.width && a.height == b.height &&
         a.wrap == b.wrap && a.truncate == b.truncate && a.minFontSize == b.minFontSize &&
         a.fontSizeStep == b.fontSizeStep && a.lineSpacing == b.lineSpacing && a.language == b.language;
}

TextLayout::TextLayout(std::string text, const TextStyle& style) : text_(std::move(text)), style_(style) {
  // Invalid UTF-8 would make Pango warn and guess; replace it up front.
  if (!g_utf8_validate(text_.data(), static_cast<gssize>(text_.size()), nullptr)) {
    gchar* fixed = g_utf8_make_valid(text_.data(), static_cast<gssize>(text_.size()));
    text_ = fixed;
    g_free(fixed);
  }
  if (const glong chars = g_utf8_strlen(text_.data(), static_cast<gssize>(text_.size())); chars > kMaxCharacters) {
    // Cut before a character, never between a letter and its marks.
    const char* end = g_utf8_offset_to_pointer(text_.data(), kMaxCharacters);
    while (end > text_.data() && g_unichar_ismark(g_utf8_get_char(end))) end = g_utf8_prev_char(end);
    text_.resize(static_cast<size_t>(end - text_.data()));
    cutFrom_ = static_cast<int>(std::min<glong>(chars, INT32_MAX));
  }
  language_ = TextLanguage::Resolve(style_.language, text_);

  auto lock = TextFonts::Shared().Lock();
  float size = style_.fontSize;
  if (style_.minFontSize > 0 && (style_.width > 0 || style_.height > 0)) size = BestFitSize();
  Build(size);
  if (style_.truncate && style_.height > 0) Truncate(size);
  metrics_.fontSize = size;

  PangoRectangle ink, logical;
  pango_layout_get_extents(layout_, &ink, &logical);
  metrics_.width = FromPango(logical.width);
  metrics_.height = FromPango(logical.height);
  metrics_.inkX = FromPango(ink.x);
  metrics_.inkY = FromPango(ink.y);
  metrics_.inkWidth = FromPango(ink.width);
  metrics_.inkHeight = FromPango(ink.height);

  // Where the layout sits in its box. Wrapped text is aligned by Pango inside
  // the box width; unwrapped text is as wide as its longest line and placed
  // here. Whole pixels keep cached images identical wherever they are drawn.
  if (style_.width > 0 && !style_.wrap) {
    const float slack = style_.width - metrics_.width;
    if (style_.align == TextAlign::Center) originX_ = slack / 2;
    if (style_.align == TextAlign::Right) originX_ = slack;
    originX_ = std::round(originX_);
  }
  if (style_.height > 0) {
    const float slack = style_.height - metrics_.height;
    if (style_.verticalAlign == TextVerticalAlign::Middle) originY_ = slack / 2;
    if (style_.verticalAlign == TextVerticalAlign::Bottom) originY_ = slack;
    originY_ = std::round(originY_);
  }
  metrics_.lines = pango_layout_get_line_count(layout_);

  int nAttrs = 0;
  const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout_, &nAttrs);
  const char* p = text_.c_str();
  for (int i = 0; i + 1 < nAttrs && *p; ++i, p = g_utf8_next_char(p))
    if (attrs[i].is_cursor_position) clusterStarts_.push_back(static_cast<int>(p - text_.c_str()));
  metrics_.clusters = static_cast<int>(clusterStarts_.size());
}

void TextLayout::Build(float size) {
  if (layout_) g_object_unref(layout_);
  layout_ = pango_layout_new(TextFonts::Shared().Context());

  PangoFontDescription* desc = pango_font_description_new();
  const std::string families = TextFonts::FamilyList(style_.fontFamily);
  pango_font_description_set_family(desc, families.c_str());
  pango_font_description_set_absolute_size(desc, std::max(1.0f, size) * PANGO_SCALE);
  pango_font_description_set_weight(desc, style_.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, style_.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout_, desc);
  pango_font_description_free(desc);

  if (!language_.empty()) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_language_new(pango_language_from_string(language_.c_str())));
    pango_layout_set_attributes(layout_, attrs);
    pango_attr_list_unref(attrs);
  }
  if (style_.width > 0 && style_.wrap) {
    pango_layout_set_width(layout_, static_cast<int>(style_.width * PANGO_SCALE));
    pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
  }
  pango_layout_set_text(layout_, text_.data(), static_cast<int>(text_.size()));

  PangoLayoutLine* first = pango_layout_get_line_readonly(layout_, 0);
  const bool rtl = first && pango_layout_line_get_resolved_direction(first) == PANGO_DIRECTION_RTL;
  pango_layout_set_alignment(layout_, ToPango(style_.align, rtl));
  OnOneBaseline(layout_);

  if (style_.lineSpacing > 0 && style_.lineSpacing != 1 && pango_layout_get_line_count(layout_) > 1) {
    // Pango's own factor scales the font size, not the line; scale the
    // distance between baselines the text already has.
    // Fetched again: changing the alignment above dropped the old lines.
    PangoRectangle lineRect;
    pango_layout_line_get_extents(pango_layout_get_line_readonly(layout_, 0), nullptr, &lineRect);
    pango_layout_set_spacing(layout_, static_cast<int>(std::lround((style_.lineSpacing - 1) * lineRect.height)));
    OnOneBaseline(layout_);
  }
}

bool TextLayout::Fits() const {
  PangoRectangle logical;
  pango_layout_get_extents(layout_, nullptr, &logical);
  constexpr float kSlack = 0.01f;  // px: a text exactly as tall as its box fits
  if (style_.height > 0 && FromPango(logical.height) > style_.height + kSlack) return false;
  if (style_.width > 0 && FromPango(logical.width) > style_.width + kSlack) return false;
  if (style_.width > 0 && style_.wrap) {
    // A line that starts where no line may break was cut inside a word.
    int nAttrs = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout_, &nAttrs);
    const int lines = pango_layout_get_line_count(layout_);
    for (int i = 1; i < lines; ++i) {
      const PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, i);
      const glong at = g_utf8_pointer_to_offset(text_.c_str(), text_.c_str() + line->start_index);
      if (at < nAttrs && !attrs[at].is_line_break) return false;
    }
  }
  return true;
}

float TextLayout::BestFitSize() {
  const float step = style_.fontSizeStep > 0 ? style_.fontSizeStep : 1;
  const float min = std::min(style_.minFontSize, style_.fontSize);
  const int steps = static_cast<int>(std::floor((style_.fontSize - min) / step + 1e-4f));
  // The largest fitting step, found by halving: smaller text never fits worse.
  int lo = 0, hi = steps;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    Build(min + mid * step);
    if (Fits())
      lo = mid;
    else
      hi = mid - 1;
  }
  return min + lo * step;
}

void TextLayout::Truncate(float size) {
  const int limit = static_cast<int>(std::floor((style_.height + 0.01f) * PANGO_SCALE));
  // The first line always stays: our fonts' lines may be a little taller than
  // the ones a box was sized for, and a lyric must not vanish for that.
  int cut = -1;
  PangoLayoutIter* iter = pango_layout_get_iter(layout_);
  while (pango_layout_iter_next_line(iter)) {
    PangoRectangle line;
    pango_layout_iter_get_line_extents(iter, nullptr, &line);
    if (line.y + line.height > limit) {
      cut = pango_layout_iter_get_line_readonly(iter)->start_index;
      break;
    }
  }
  pango_layout_iter_free(iter);
  if (cut < 0) return;
  // The kept lines end where the dropped ones began, less the break between
  // them (a trailing newline would start one more, empty, line).
  text_.resize(static_cast<size_t>(cut));
  while (!text_.empty() && std::strchr(" \t\r\n", text_.back())) text_.pop_back();
  Build(size);
}

TextLayout::~TextLayout() {
  if (layout_) {
    auto lock = TextFonts::Shared().Lock();
    g_object_unref(layout_);
  }
}

int TextLayout::CutoffByte(int visibleClusters) const {
  if (visibleClusters < 0 || visibleClusters >= static_cast<int>(clusterStarts_.size()))
    return static_cast<int>(text_.size());
  return clusterStarts_[static_cast<size_t>(visibleClusters)];
}

// Coverage (A8) of the shadow's silhouette, the outline's stroke and the
// glyphs, on the text's image, for one outline width, shadow offset and
// reveal: what drawing needs beyond the colours.
struct TextLayout::Coverage {
  bool outline = false, shadow = false, coverBox = false;
  float outlineWidth = 0, shadowX = 0, shadowY = 0;
  int visible = -1;
  int width = 0, height = 0, offsetX = 0, offsetY = 0;
  float boxWidth = 0, boxHeight = 0;
  bool hasInk = false;
  std::vector<uint8_t> shadowMask, outlineMask, glyphMask;
  int stride = 0;

  bool Fits(const TextStyle& paint, int visibleClusters) const {
    const bool o = paint.outline.enabled && paint.outline.width > 0;
    return o == outline && (!o || paint.outline.width == outlineWidth) && paint.shadow.enabled == shadow &&
           (!shadow || (paint.shadow.offsetX == shadowX && paint.shadow.offsetY == shadowY)) &&
           visibleClusters == visible && paint.coverBox == coverBox;
  }
};

namespace {

struct A8Surface {
  cairo_surface_t* surface;
  cairo_t* cr;
  A8Surface(std::vector<uint8_t>& mask, int w, int h, int stride, float x, float y) {
    mask.assign(static_cast<size_t>(stride) * h, 0);
    surface = cairo_image_surface_create_for_data(mask.data(), CAIRO_FORMAT_A8, w, h, stride);
    cr = cairo_create(surface);
    cairo_translate(cr, x, y);
    cairo_set_source_rgb(cr, 1, 1, 1);
  }
  ~A8Surface() {
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
  }
};

}  // namespace

const TextLayout::Coverage& TextLayout::CoverageFor(const TextStyle& paint, int visibleClusters) const {
  if (coverage_ && coverage_->Fits(paint, visibleClusters)) return *coverage_;
  auto c = std::make_shared<Coverage>();
  c->outline = paint.outline.enabled && paint.outline.width > 0;
  c->outlineWidth = paint.outline.width;
  c->shadow = paint.shadow.enabled;
  c->shadowX = paint.shadow.offsetX;
  c->shadowY = paint.shadow.offsetY;
  c->visible = visibleClusters;
  c->coverBox = paint.coverBox;
  c->boxWidth = style_.width > 0 ? style_.width : metrics_.width;
  c->boxHeight = style_.height > 0 ? style_.height : metrics_.height;

  const float x0 = originX_, y0 = originY_;
  // Everything that may receive paint, in box coordinates.
  c->hasInk = metrics_.inkWidth > 0 && metrics_.inkHeight > 0;
  if (!c->hasInk) {
    coverage_ = c;
    return *c;
  }
  // Pango's ink extents fall short of the drawn glyphs by up to a pixel
  // (Devanagari's headline lies on the row above them): two to spare.
  const float grow = (paint.outline.enabled ? std::max(0.0f, paint.outline.width) : 0.0f) + 2.0f;
  float left = metrics_.inkX + x0 - grow, top = metrics_.inkY + y0 - grow;
  float right = metrics_.inkX + x0 + metrics_.inkWidth + grow, bottom = metrics_.inkY + y0 + metrics_.inkHeight + grow;
  if (paint.shadow.enabled) {
    left = std::min(left, left + paint.shadow.offsetX);
    right = std::max(right, right + paint.shadow.offsetX);
    top = std::min(top, top + paint.shadow.offsetY);
    bottom = std::max(bottom, bottom + paint.shadow.offsetY);
  }
  // Unless asked for, the picture ends there, not at the box: a lyric's box
  // is about twice its ink, and every pixel of the picture is painted, drawn
  // and kept.
  if (paint.coverBox) {
    left = std::min(left, 0.0f);
    top = std::min(top, 0.0f);
    right = std::max(right, c->boxWidth);
    bottom = std::max(bottom, c->boxHeight);
  }
  const int ix = static_cast<int>(std::floor(left));
  const int iy = static_cast<int>(std::floor(top));
  const int w = std::min(kMaxImageSide, static_cast<int>(std::ceil(right)) - ix);
  const int h = std::min(kMaxImageSide, static_cast<int>(std::ceil(bottom)) - iy);
  c->width = w;
  c->height = h;
  c->offsetX = ix;
  c->offsetY = iy;
  c->stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);

  // Hide the glyphs of clusters not yet revealed; their advances stay, so the
  // revealed ones keep their places. Restored below: the layout is reused.
  struct Hidden {
    PangoGlyphInfo* info;
    PangoGlyph glyph;
  };
  std::vector<Hidden> hidden;
  const int cutoff = CutoffByte(visibleClusters);
  if (cutoff < static_cast<int>(text_.size())) {
    ForEachRun(layout_, [&](PangoLayoutRun* run) {
      for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
        if (run->item->offset + run->glyphs->log_clusters[i] >= cutoff) {
          PangoGlyphInfo* g = &run->glyphs->glyphs[i];
          hidden.push_back({g, g->glyph});
          g->glyph = PANGO_GLYPH_EMPTY;
        }
      }
    });
  }
  auto stroked = [&](cairo_t* cr) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, paint.outline.width * 2);  // half the stroke lies inside the glyph
  };
  if (c->shadow) {
    // The silhouette of text and outline as one, so overlapping strokes do
    // not darken the shadow.
    A8Surface m(c->shadowMask, w, h, c->stride, x0 - ix + paint.shadow.offsetX, y0 - iy + paint.shadow.offsetY);
    stroked(m.cr);
    cairo_move_to(m.cr, 0, 0);
    pango_cairo_layout_path(m.cr, layout_);
    if (c->outline) cairo_stroke_preserve(m.cr);
    cairo_fill(m.cr);
  }
  if (c->outline) {
    A8Surface m(c->outlineMask, w, h, c->stride, x0 - ix, y0 - iy);
    stroked(m.cr);
    cairo_move_to(m.cr, 0, 0);
    pango_cairo_layout_path(m.cr, layout_);
    cairo_stroke(m.cr);
  }
  {
    A8Surface m(c->glyphMask, w, h, c->stride, x0 - ix, y0 - iy);
    cairo_move_to(m.cr, 0, 0);
    pango_cairo_show_layout(m.cr, layout_);
  }
  for (const Hidden& h2 : hidden) h2.info->glyph = h2.glyph;
  coverage_ = c;
  return *c;
}

RenderedText TextLayout::Draw(const TextStyle& paint, int visibleClusters) const {
  auto lock = TextFonts::Shared().Lock();
  const Coverage& c = CoverageFor(paint, visibleClusters);
  RenderedText out;
  out.boxWidth = c.boxWidth;
  out.boxHeight = c.boxHeight;
  if (!c.hasInk) {
    out.image = std::make_shared<const Image>();
    return out;
  }
  out.offsetX = c.offsetX;
  out.offsetY = c.offsetY;
  auto image = std::make_shared<Image>(c.width, c.height);
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(image->pixels.data(), CAIRO_FORMAT_ARGB32, c.width, c.height, image->stride);
  cairo_t* cr = cairo_create(surface);
  // Each layer's colour through its coverage, in drawing order.
  auto layer = [&](const std::vector<uint8_t>& mask, const TextColor& colour) {
    if (mask.empty() || colour.a <= 0) return;
    cairo_surface_t* m = cairo_image_surface_create_for_data(const_cast<uint8_t*>(mask.data()), CAIRO_FORMAT_A8,
                                                             c.width, c.height, c.stride);
    SetSource(cr, colour);
    cairo_mask_surface(cr, m, 0, 0);
    cairo_surface_destroy(m);
  };
  if (c.shadow) layer(c.shadowMask, paint.shadow.color);
  if (c.outline) layer(c.outlineMask, paint.outline.color);
  layer(c.glyphMask, paint.color);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  out.image = std::move(image);
  return out;
}

std::vector<ShapedRun> TextLayout::Runs() const {
  auto lock = TextFonts::Shared().Lock();
  std::vector<ShapedRun> runs;
  ForEachRun(layout_, [&](PangoLayoutRun* run) {
    ShapedRun r;
    const PangoItem* item = run->item;
    r.text.assign(text_, static_cast<size_t>(item->offset), static_cast<size_t>(item->length));
    r.bidiLevel = item->analysis.level;
    if (item->analysis.language) r.language = pango_language_to_string(item->analysis.language);
    hb_codepoint_t dotted = 0;
    bool hasDotted = false;
    if (PangoFont* font = item->analysis.font) {
      PangoFontDescription* d = pango_font_describe(font);
      if (const char* family = pango_font_description_get_family(d)) r.fontFamily = family;
      pango_font_description_free(d);
      if (hb_font_t* hb = pango_font_get_hb_font(font)) hasDotted = hb_font_get_nominal_glyph(hb, kDottedCircle, &dotted);
    }
    // A dotted circle the text asked for is not a broken cluster.
    const bool textHasDotted = r.text.find("\xE2\x97\x8C") != std::string::npos;
    for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
      ShapedGlyph g;
      g.glyph = run->glyphs->glyphs[i].glyph;
      g.byteOffset = item->offset + run->glyphs->log_clusters[i];
      const gunichar c = g_utf8_get_char(text_.c_str() + g.byteOffset);
      g.missing = (g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0 || g.glyph == 0 ||
                  (g.glyph == PANGO_GLYPH_EMPTY && !DrawsNothing(c));
      g.dottedCircle = hasDotted && !textHasDotted && g.glyph == dotted;
      r.glyphs.push_back(g);
    }
    runs.push_back(std::move(r));
  });
  return runs;
}

}  // namespace engine
