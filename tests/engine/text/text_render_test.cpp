/*
 * Draws text through TextBlock and TextLayout and checks the result by its pixels and metrics. The
 * helpers at the top turn a picture into numbers: InkOf gives the bounds and count of visible
 * pixels, CountPixels tallies a colour, and Composite lays pictures on one canvas for the golden
 * comparison. Most expectations compare two renders or leave a small tolerance, so they don't hang
 * on exact glyph shapes. The TextBlock tests at the end count layouts and draws to pin down what
 * is reused after a change.
 */
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>

#include "engine/text/TextBlock.h"
#include "engine/text/TextLayout.h"
#include "tests/engine/text/LyricLines.h"
#include "tests/support/Golden.h"

namespace engine {
namespace {

using fixtures::kLyricLines;

// Bounds of the pixels with any alpha, in box coordinates.
struct Ink {
  // The bounds start inverted so that the first pixel sets all four. They mean nothing while
  // Empty() is true. The extremes stay at 2^30 so that adding a small margin to them can't
  // overflow an int.
  int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
  long pixels = 0;
  bool Empty() const { return pixels == 0; }
};

// Adding the picture's offset turns its columns and rows into box coordinates, and right and
// bottom lie one past the last pixel. With offsetX -3, a lone pixel in column 5 gives left 2 and
// right 3. A higher minAlpha leaves out faint antialiased edges, which would otherwise widen the
// bounds by a pixel.
Ink InkOf(const RenderedText& r, uint32_t minAlpha = 1) {
  Ink ink;
  const Image& img = *r.image;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if ((img.At(x, y) >> 24) >= minAlpha) {
        ink.left = std::min(ink.left, x + r.offsetX);
        ink.right = std::max(ink.right, x + r.offsetX + 1);
        ink.top = std::min(ink.top, y + r.offsetY);
        ink.bottom = std::max(ink.bottom, y + r.offsetY + 1);
        ++ink.pixels;
      }
  return ink;
}

// The predicate is a plain function pointer, so a lambda passed here can't capture anything.
long CountPixels(const Image& img, bool (*pred)(uint32_t)) {
  long n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) n += pred(img.At(x, y));
  return n;
}

// Paints the picture over the canvas with the box's top left corner at (x, y). Cairo works
// directly in the canvas's own pixel buffer, so nothing has to be copied back.
void Composite(Image& canvas, const RenderedText& r, int x, int y) {
  if (r.image->Empty()) return;
  cairo_surface_t* dst =
      cairo_image_surface_create_for_data(canvas.pixels.data(), CAIRO_FORMAT_ARGB32, canvas.width, canvas.height,
                                          canvas.stride);
  // Cairo takes only a mutable pointer, even for a surface that is just read as a source.
  cairo_surface_t* src = cairo_image_surface_create_for_data(const_cast<uint8_t*>(r.image->pixels.data()),
                                                             CAIRO_FORMAT_ARGB32, r.image->width, r.image->height,
                                                             r.image->stride);
  cairo_t* cr = cairo_create(dst);
  cairo_set_source_surface(cr, src, x + r.offsetX, y + r.offsetY);
  cairo_paint(cr);
  // Both surfaces borrow their pixels, so they have to be released while the two images are still
  // alive.
  cairo_destroy(cr);
  cairo_surface_destroy(src);
  cairo_surface_destroy(dst);
}

// The look shared by several tests: a fill, an outline and a shadow in distinct colours. Height is
// not set here, so a test that needs vertical alignment sets its own.
TextStyle LyricStyle() {
  TextStyle s;
  s.fontSize = 38;
  s.width = 680;
  s.align = TextAlign::Center;
  s.color = {1, 0.95f, 0.6f, 1};
  s.outline = {true, {0.1f, 0.05f, 0.2f, 1}, 2.5f};
  s.shadow = {true, {0, 0, 0, 0.6f}, 3, 4};
  return s;
}

TEST(TextRender, TenScriptsGolden) {
  constexpr int kRow = 84;
  // Ten rows of 84 plus 20 make 860 pixels; starting at y = 10 leaves a margin of 10 above and
  // below. The 680 wide boxes drawn at x = 20 leave 20 on either side. An eleventh line in the
  // table would need a taller canvas and a new golden picture.
  Image canvas(720, kRow * 10 + 20);
  // An opaque background lets the translucent shadow blend into a definite colour.
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width; ++x) canvas.Row(y)[x] = 0xff203048u;
  int y = 10;
  for (const auto& line : kLyricLines) {
    TextStyle style = LyricStyle();
    style.language = line.language;
    style.height = kRow;
    style.verticalAlign = TextVerticalAlign::Middle;
    TextBlock block(line.text, style);
    Composite(canvas, block.Render(), 20, y);
    y += kRow;
  }
  EXPECT_TRUE(quib::test::MatchesGolden(canvas, "tests/fixtures/text/lyrics_ten_scripts.png", {32, 0.001}));
}

TEST(TextRender, PixelsArePremultiplied) {
  TextBlock block("Premultiplied ग", LyricStyle());
  const Image& img = *block.Render().image;
  ASSERT_FALSE(img.Empty());
  // In premultiplied form no colour channel can exceed alpha: 0x80808080 is half-transparent
  // white, while 0x80ffffff can't occur. Antialiased edges and the 0.6 alpha shadow supply the
  // partly transparent pixels that make this check worthwhile.
  const long bad = CountPixels(img, [](uint32_t p) {
    const uint32_t a = p >> 24;
    return ((p >> 16) & 0xff) > a || ((p >> 8) & 0xff) > a || (p & 0xff) > a;
  });
  EXPECT_EQ(bad, 0);
}

TEST(TextRender, OutlineAndShadowShowAroundTheGlyphs) {
  TextStyle plain;
  plain.fontSize = 48;
  plain.color = {1, 1, 1, 1};
  TextStyle outlined = plain;
  outlined.outline = {true, {0, 0, 1, 1}, 3};
  TextStyle shadowed = plain;
  shadowed.shadow = {true, {1, 0, 0, 1}, 8, 6};

  // The glyphs are white, which is high in red and blue alike. Requiring the opposite channel to
  // stay below 40 keeps the fill from being counted as outline or shadow.
  auto blue = [](uint32_t p) { return (p >> 24) > 200 && (p & 0xff) > 200 && ((p >> 16) & 0xff) < 40; };
  auto red = [](uint32_t p) { return (p >> 24) > 200 && ((p >> 16) & 0xff) > 200 && (p & 0xff) < 40; };

  for (const char* text : {"Outline", "संगीत", "موسيقى"}) {
    TextBlock a(text, plain), b(text, outlined), c(text, shadowed);
    const RenderedText& ra = a.Render();
    const RenderedText& rb = b.Render();
    const RenderedText& rc = c.Render();
    EXPECT_EQ(CountPixels(*ra.image, blue), 0) << text;
    EXPECT_GT(CountPixels(*rb.image, blue), 200) << text << ": outline not drawn";
    EXPECT_GT(CountPixels(*rc.image, red), 200) << text << ": shadow not drawn";

    const Ink inkA = InkOf(ra), inkB = InkOf(rb), inkC = InkOf(rc);
    // The outline is 3 wide, but only 2 pixels of growth are required, as the outermost one may be
    // faint or rounded away. The shadow checks below give up one pixel of the offsets 8 and 6 in
    // the same way.
    EXPECT_LE(inkB.left, inkA.left - 2) << text << ": outline grows the ink on every side";
    EXPECT_GE(inkB.right, inkA.right + 2) << text;
    EXPECT_GE(inkC.right, inkA.right + 7) << text << ": shadow reaches its offset";
    EXPECT_GE(inkC.bottom, inkA.bottom + 5) << text;
    // The shadow falls to the right and down, so the left edge still belongs to the glyphs.
    EXPECT_EQ(inkC.left, inkA.left) << text << ": the glyphs themselves stay put";
  }
}

// The picture ends at the ink, not the box: no pixel of it may lie on its
// border, or the text would be cut there and a scaled draw, which repeats the
// edge pixels, would smear it.
TEST(TextRender, ThePictureHoldsAllTheInkWithAnEmptyBorder) {
  TextStyle plain;
  plain.fontSize = 44;
  plain.width = 680;
  plain.height = 200;
  plain.align = TextAlign::Center;
  plain.verticalAlign = TextVerticalAlign::Middle;
  // Presses on the edges from other directions: bold and slanted glyphs, a wider outline, and a
  // shadow thrown up and to the left instead of down and to the right.
  TextStyle heavy = LyricStyle();
  heavy.bold = true;
  heavy.italic = true;
  heavy.outline.width = 4.5f;
  heavy.shadow.offsetX = -5;
  heavy.shadow.offsetY = -3;
  TextStyle scaled = LyricStyle();  // as a canvas 1.125 times larger lays it out
  // The factor yields fractional values, such as a font size of 42.75 and a shadow offset of
  // 3.375, so a border that is rounded the wrong way shows up.
  scaled.fontSize *= 1.125f;
  scaled.width *= 1.125f;
  scaled.outline.width *= 1.125f;
  scaled.shadow.offsetX *= 1.125f;
  scaled.shadow.offsetY *= 1.125f;
  // Counts any non-zero pixel on the four edges, however faint. Corners are counted twice, which
  // doesn't matter because the expected total is 0.
  auto borderInk = [](const Image& img) {
    long n = 0;
    for (int x = 0; x < img.width; ++x) n += (img.At(x, 0) != 0) + (img.At(x, img.height - 1) != 0);
    for (int y = 0; y < img.height; ++y) n += (img.At(0, y) != 0) + (img.At(img.width - 1, y) != 0);
    return n;
  };
  for (const auto& line : kLyricLines)
    for (const char* text : {line.text, line.hardWords})
      for (const TextStyle* style : {&plain, &heavy, &scaled}) {
        TextStyle st = *style;
        st.language = line.language;
        TextBlock block(text, st);
        const RenderedText& r = block.Render();
        // An empty picture would pass the border check without testing anything.
        ASSERT_FALSE(r.image->Empty()) << text;
        EXPECT_EQ(borderInk(*r.image), 0) << line.language << ": " << text << ", style " << (style - &plain);
        EXPECT_LT(r.image->width, st.width) << text << ": a short line's picture is narrower than its box";
        // A style without a height has no box to compare with, so the limit becomes 2^30.
        EXPECT_LT(r.image->height, st.height > 0 ? st.height : 1 << 30) << text;
      }
  // Asked to, it spans the box as well (a gradient runs over the box).
  plain.coverBox = true;
  TextBlock boxed(kLyricLines[0].text, plain);
  const RenderedText& r = boxed.Render();
  EXPECT_GE(r.image->width, plain.width);
  EXPECT_GE(r.image->height, plain.height);
  // Spanning the box also means starting no later than its corner, hence offsets of 0 or less.
  EXPECT_LE(r.offsetX, 0);
  EXPECT_LE(r.offsetY, 0);
}

// A layout keeps the coverage of its last outline, shadow and reveal and
// paints colours through it: whatever was drawn before, each draw must match
// the same look drawn by a fresh layout.
TEST(TextRender, RedrawsMatchAFreshDrawAfterAnyChange) {
  TextStyle base;
  base.fontSize = 40;
  base.outline = {true, {0, 0, 0.3f, 1}, 3};
  base.shadow = {true, {0, 0, 0, 0.5f}, 4, 3};
  TextStyle recoloured = base;
  recoloured.color = {1, 0.2f, 0.1f, 0.8f};
  recoloured.outline.color = {1, 1, 0, 1};
  TextStyle thicker = recoloured;
  thicker.outline.width = 5;
  TextStyle moved = thicker;
  moved.shadow.offsetX = -6;
  struct Step {
    const TextStyle* style;
    int visible;
  };
  // Each step changes one kind of thing: the colours, then the outline width, the shadow offset,
  // the reveal, and finally everything back to the first look. Coverage wrongly kept from the step
  // before therefore appears as a pixel difference in the step that should have replaced it.
  const Step steps[] = {{&base, -1}, {&recoloured, -1}, {&thicker, -1}, {&moved, -1}, {&moved, 3}, {&base, -1}};
  // The styles in the steps share the font size and other layout settings of base, since Draw is
  // given a new look and not a new layout.
  TextLayout reused("Beat दिल", base);
  for (const Step& step : steps) {
    const RenderedText again = reused.Draw(*step.style, step.visible);
    // Built anew in each step, so it has no earlier draw to carry over.
    const RenderedText fresh = TextLayout("Beat दिल", base).Draw(*step.style, step.visible);
    ASSERT_EQ(again.image->width, fresh.image->width);
    ASSERT_EQ(again.image->height, fresh.image->height);
    EXPECT_EQ(again.offsetX, fresh.offsetX);
    EXPECT_EQ(again.offsetY, fresh.offsetY);
    EXPECT_EQ(again.image->pixels, fresh.image->pixels) << "outline " << step.style->outline.width << ", shadow x "
                                                        << step.style->shadow.offsetX << ", visible " << step.visible;
  }
}

TEST(TextRender, AlignsInsideTheBox) {
  struct Case {
    TextAlign h;
    TextVerticalAlign v;
    const char* text;
    const char* expect;  // which edges the ink must hug: l/c/r then t/m/b
  };
  const Case cases[] = {
      {TextAlign::Left, TextVerticalAlign::Top, "Hi", "lt"},
      {TextAlign::Center, TextVerticalAlign::Middle, "Hi", "cm"},
      {TextAlign::Right, TextVerticalAlign::Bottom, "Hi", "rb"},
      {TextAlign::Left, TextVerticalAlign::Middle, "حب", "lm"},   // left means left, in Arabic too
      {TextAlign::Right, TextVerticalAlign::Top, "حب", "rt"},
      {TextAlign::Center, TextVerticalAlign::Bottom, "இசை", "cb"},
  };
  constexpr int kW = 400, kH = 200;
  for (const Case& c : cases) {
    TextStyle s;
    s.fontSize = 40;
    s.width = kW;
    s.height = kH;
    s.align = c.h;
    s.verticalAlign = c.v;
    TextBlock block(c.text, s);
    const RenderedText& r = block.Render();
    EXPECT_EQ(r.boxWidth, kW);
    EXPECT_EQ(r.boxHeight, kH);
    // Only pixels with alpha 64 or more count, so the soft rim of a glyph doesn't shift the edges
    // being compared.
    const Ink ink = InkOf(r, 64);
    const std::string what = std::string(c.text) + " " + c.expect;
    const int cx = (ink.left + ink.right) / 2, cy = (ink.top + ink.bottom) / 2;
    switch (c.expect[0]) {
      case 'l': EXPECT_LT(ink.left, 12) << what; break;
      case 'c': EXPECT_NEAR(cx, kW / 2, 6) << what; break;
      case 'r': EXPECT_GT(ink.right, kW - 12) << what; break;
    }
    switch (c.expect[1]) {
      // Vertical limits are looser than horizontal ones because ink doesn't fill the height of its
      // line. In a box 200 high, top-aligned ink must start above row 60 and bottom-aligned ink
      // must end below row 140.
      case 't': EXPECT_LT(ink.top, kH * 3 / 10) << what; break;
      case 'm': EXPECT_NEAR(cy, kH / 2, 12) << what; break;
      case 'b': EXPECT_GT(ink.bottom, kH * 7 / 10) << what; break;
    }
    EXPECT_GE(ink.left, 0) << what;
    EXPECT_LE(ink.right, kW) << what;
  }
}

// The ink of each word in the image's rows from `fromRow` down, right to
// left; words are split by at least `gap` blank columns.
std::vector<Ink> WordsFromTheRight(const Image& img, int fromRow, int gap) {
  std::vector<Ink> words;
  // Starts as if a full gap had been seen, so the first inked column opens a word even at the very
  // edge. That also guarantees that words.back() below has something to return.
  int blank = gap;
  for (int x = img.width - 1; x >= 0; --x) {
    // Only the top, bottom and pixel count of this column are filled in; left and right keep their
    // starting values and aren't read.
    Ink column;
    for (int y = fromRow; y < img.height; ++y)
      if ((img.At(x, y) >> 24) >= 64) {
        column.top = std::min(column.top, y);
        column.bottom = std::max(column.bottom, y + 1);
        ++column.pixels;
      }
    if (column.Empty()) {
      ++blank;
      continue;
    }
    // Narrower gaps count as spacing between letters. With a gap of 10, 3 blank columns stay
    // inside a word and 12 begin the next one.
    if (blank >= gap) words.emplace_back();
    blank = 0;
    Ink& w = words.back();
    // The scan moves left, so the current column is always the word's leftmost so far and needs no
    // min.
    w.left = x;
    w.right = std::max(w.right, x + 1);
    w.top = std::min(w.top, column.top);
    w.bottom = std::max(w.bottom, column.bottom);
    w.pixels += column.pixels;
  }
  return words;
}

// A line that starts in Chinese keeps its Arabic where a line that starts in
// Latin has it: Pango would line the runs up on the ideographic baseline,
// where the Arabic face, which has no baseline table, sits half a line up.
TEST(TextRender, EveryRunOfALineSitsOnOneBaseline) {
  TextStyle s;
  s.fontSize = 48;
  // How far the Arabic word's ink lies below the Chinese word's, top and bottom.
  auto arabicBelowChinese = [&](const std::string& text, bool secondLine) {
    TextBlock block(text, s);
    const Image& img = *block.Render().image;
    // These lines run left to right and end in Arabic, so words[0] is the Arabic word and words[1]
    // the Chinese one beside it. For two-line text the scan starts halfway down, which skips the
    // "x" above.
    const std::vector<Ink> words = WordsFromTheRight(img, secondLine ? img.height / 2 : 0, 10);
    EXPECT_GE(words.size(), 2u) << text;
    // EXPECT_GE records the failure but carries on, so this return keeps the indexing below in
    // range.
    if (words.size() < 2) return std::pair{0, 0};
    // The distance between the two words is compared, not their rows, because a picture is cropped
    // to its ink and its first row differs from text to text.
    return std::pair{words[0].top - words[1].top, words[0].bottom - words[1].bottom};
  };
  // The line that starts in Latin is the reference for the others.
  const auto [top, bottom] = arabicBelowChinese("abc 你好 مرحبا", false);
  const auto chineseFirst = arabicBelowChinese("你好 مرحبا", false);
  EXPECT_NEAR(chineseFirst.first, top, 1);
  EXPECT_NEAR(chineseFirst.second, bottom, 1);
  // The lambda captures s by reference, so its next block picks up this spacing.
  s.lineSpacing = 1.3f;  // lays the text out once more
  const auto secondLine = arabicBelowChinese("x\n你好 مرحبا", true);
  EXPECT_NEAR(secondLine.first, top, 1);
  EXPECT_NEAR(secondLine.second, bottom, 1);
}

TEST(TextRender, WrapsInsideTheWidthAndSpacesLines) {
  const std::string text = "every word of this lyric line has to stay inside the box";
  TextStyle s;
  s.fontSize = 30;
  TextBlock single(text, s);
  EXPECT_EQ(single.Measure().lines, 1);

  s.width = 220;
  TextBlock wrapped(text, s);
  const TextMetrics m = wrapped.Measure();
  EXPECT_GT(m.lines, 2);
  // Half a pixel of slack for rounding in the measured width.
  EXPECT_LE(m.width, 220.5f);
  const Ink ink = InkOf(wrapped.Render());
  EXPECT_GE(ink.left, -1);
  EXPECT_LE(ink.right, 221);

  s.lineSpacing = 2;
  TextBlock spaced(text, s);
  EXPECT_EQ(spaced.Measure().lines, m.lines);
  // Twice the distance between baselines: each gap grows by one line.
  const float line = m.height / m.lines;
  // With 4 lines of 36 each, the height of 144 grows by 3 gaps of 36 to 252. The first line has no
  // gap above it, hence lines - 1.
  EXPECT_NEAR(spaced.Measure().height, m.height + (m.lines - 1) * line, 1.0f);

  s.lineSpacing = 1;
  s.wrap = false;
  s.align = TextAlign::Right;
  TextBlock unwrapped(text, s);
  EXPECT_EQ(unwrapped.Measure().lines, 1);
  EXPECT_GT(unwrapped.Measure().width, 220) << "runs past the box";
  // The right end stays near 220, so ink left of -100 means the line is over 320 wide.
  EXPECT_LT(InkOf(unwrapped.Render()).left, -100) << "right-aligned, so it runs out on the left";
}

TEST(TextRender, LongTextIsCutAndWordsWiderThanTheBoxWrapByCharacters) {
  TextStyle s;
  s.fontSize = 30;
  s.width = 300;
  // A megabyte without one break opportunity: it used to shape for minutes.
  TextLayout huge(std::string(1 << 20, 'w'), s);
  // CutFrom gives the length before the cut, and 0 when nothing was cut, as checked for the short
  // text below.
  EXPECT_EQ(huge.CutFrom(), 1 << 20);
  // Each w forms a cluster of its own, so the cluster count equals the number of characters kept.
  EXPECT_EQ(huge.Metrics().clusters, TextLayout::kMaxCharacters);
  EXPECT_GT(huge.Metrics().lines, 100);
  EXPECT_LE(huge.Metrics().width, 300.5f);

  // Cut before a letter, never between a letter and its accent.
  std::string accented = "x";
  // Adds an e and a combining acute accent: two characters, three bytes, one visible letter.
  for (int i = 0; i < 3000; ++i) accented += "e\xCC\x81";
  TextLayout cut(accented, s);
  // Counted in characters and not bytes: 1 + 3000 * 2 = 6001, while the string is 9001 bytes long.
  EXPECT_EQ(cut.CutFrom(), 6001);
  // The x and 2047 whole letters are kept, which is 4095 characters in 6142 bytes. One character
  // more would be an e parted from its accent.
  EXPECT_EQ(cut.Text().size(), 1 + 2047 * 3u);

  TextLayout fits("short words fit", s);
  EXPECT_EQ(fits.CutFrom(), 0);

  // One word wider than the box among ordinary ones: only it is broken.
  TextLayout mixed("sing " + std::string(60, 'o') + " along", s);
  // The long word can't share its first line with "sing" and needs more than one line itself.
  EXPECT_GE(mixed.Metrics().lines, 3);
  EXPECT_LE(mixed.Metrics().width, 300.5f);
}

// True when `text` laid out at `size` in the box of `box` (no best fit) has
// every line inside the box and no word wider than the box, so none broken.
bool FitsAt(const std::string& text, TextStyle box, float size) {
  // The style is a copy, so these changes don't reach the caller. A minimum of 0 switches best fit
  // off and makes the layout use exactly the given size.
  box.minFontSize = 0;
  box.fontSize = size;
  TextLayout l(text, box);
  if (l.Metrics().height > box.height + 0.01f || l.Metrics().width > box.width + 0.01f) return false;
  // Without wrapping no word can be broken, so the size of the whole text settles it.
  if (!box.wrap) return true;
  TextStyle alone = box;
  // Measured without a box, a word shows its natural width. Inside the box an overlong word would
  // be split between characters, and the split lines would pass the width check above.
  alone.width = alone.height = 0;
  std::istringstream words(text);
  for (std::string w; words >> w;)
    if (TextLayout(w, alone).Metrics().width > box.width + 0.01f) return false;
  return true;
}

TEST(TextRender, BestFitTakesTheLargestSizeThatFits) {
  struct Case {
    const char* what;
    std::string text;
    float width, height;
    bool wrap;
    float expect;  // < 0: strictly between the bounds, checked to be the largest fitting
  };
  const std::string longLine = "every word of this long lyric line has to stay inside the box somehow";
  const Case cases[] = {
      {"short text keeps the largest", "la la", 600, 120, true, 60},
      {"a long line shrinks and wraps", longLine, 600, 120, true, -1},
      {"unwrapped shrinks to the width", longLine, 600, 120, false, -1},
      {"one long word is not broken", "Supercalifragilisticexpialidocious", 300, 200, true, -1},
      {"never fits: the smallest", std::string(400, 'w') + " " + longLine, 200, 40, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextStyle s;
    s.fontSize = 60;
    s.minFontSize = 10;
    s.width = c.width;
    s.height = c.height;
    s.wrap = c.wrap;
    TextLayout fit(c.text, s);
    // The metrics report the size that was chosen, not the one the style asked for.
    const float used = fit.Metrics().fontSize;
    // The ends of the range are known exactly: 60 when the text fits at once, and 10 when nothing
    // fits, even though the text then overflows its box. The other cases depend on the font, so
    // they are checked by their properties below.
    if (c.expect > 0) {
      EXPECT_EQ(used, c.expect);
      continue;
    }
    EXPECT_GT(used, 10);
    EXPECT_LT(used, 60);
    EXPECT_EQ(used, std::round(used)) << "whole steps from the minimum";
    EXPECT_TRUE(FitsAt(c.text, s, used));
    // Together with the line above this proves the size is the largest: it fits, and the next
    // whole step no longer does.
    EXPECT_FALSE(FitsAt(c.text, s, used + 1));
    EXPECT_LE(fit.Metrics().height, c.height + 0.01f);
    EXPECT_LE(fit.Metrics().width, c.width + 0.01f);
  }

  // Steps follow the style's, so a text drawn at twice the scale picks twice the size.
  TextStyle s;
  s.fontSize = 60;
  s.minFontSize = 10;
  s.width = 600;
  s.height = 120;
  const float once = TextLayout(longLine, s).Metrics().fontSize;
  s.fontSize *= 2;
  s.minFontSize *= 2;
  s.fontSizeStep = 2;
  s.width *= 2;
  s.height *= 2;
  // Sizes now run from 20 to 120 in steps of 2, so a former pick of 27 should become 54. The
  // tolerance lets the result land one step away, as glyph widths needn't scale exactly.
  EXPECT_NEAR(TextLayout(longLine, s).Metrics().fontSize, 2 * once, 2.01f);
}

TEST(TextRender, TruncateDropsLinesPastTheBoxButNeverTheFirst) {
  TextStyle s;
  s.fontSize = 30;
  s.width = 400;
  s.verticalAlign = TextVerticalAlign::Middle;
  const std::string text = "first line\nsecond line\nthird line\nfourth line";
  // Box heights are given as multiples of a measured line, so the cases hold whatever line height
  // the font has.
  const float line = TextLayout("first line", s).Metrics().height;
  struct Case {
    float height;
    bool truncate;
    int lines;
    const char* starts;  // the text kept
  };
  const Case cases[] = {
      {line * 4 + 1, true, 4, "first line\nsecond line\nthird line\nfourth line"},
      {line * 2.5f, true, 2, "first line\nsecond line"},
      {line * 2.5f, false, 4, "first line\nsecond line\nthird line\nfourth line"},
      {line / 2, true, 1, "first line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    s.height = c.height;
    s.truncate = c.truncate;
    TextBlock block(text, s);
    EXPECT_EQ(block.Measure().lines, c.lines);
    // The text is plain ASCII with one cluster per byte, line breaks included: "first line\nsecond
    // line" gives 10 + 1 + 11 = 22.
    EXPECT_EQ(block.Measure().clusters, static_cast<int>(std::string(c.starts).size()));
    // Left out are the cases whose text is taller than the box by design: the one without
    // truncation and the single line in half its height.
    if (c.truncate && c.lines > 1) {
      // What is kept sits inside the box, centred as a whole.
      const Ink ink = InkOf(block.Render(), 64);
      EXPECT_GE(ink.top, 0);
      EXPECT_LE(ink.bottom, c.height);
      // A third of a line is allowed because ascenders and descenders don't balance around the
      // middle of a line.
      EXPECT_NEAR((ink.top + ink.bottom) / 2.0, c.height / 2, line / 3);
    }
  }
}

TEST(TextRender, BoldAndItalicChangeTheGlyphsInEveryScript) {
  for (const char* text : {"music", "संगीत", "இசை", "موسيقى"}) {
    TextStyle s;
    s.fontSize = 40;
    TextBlock regular(text, s);
    s.bold = true;
    TextBlock bold(text, s);
    s.bold = false;
    s.italic = true;
    TextBlock italic(text, s);
    // Counting only pixels that are at least half opaque measures the weight of the strokes rather
    // than their soft edges.
    const Ink r = InkOf(regular.Render(), 128), b = InkOf(bold.Render(), 128);
    // Bold must add more than a tenth: 1000 pixels in the regular face call for over 1100.
    EXPECT_GT(b.pixels, r.pixels * 11 / 10) << text << ": bold is heavier";
    EXPECT_NE(italic.Render().image->pixels, regular.Render().image->pixels) << text << ": italic is slanted";
  }
}

TEST(TextRender, RevealsClustersInReadingOrderWithoutMovingThem) {
  struct Case {
    const char* text;
    bool fromRight;
  };
  for (const Case& c : {Case{"HELLO world", false}, Case{"संगीत से प्यार", false}, Case{"أنا أحب", true}}) {
    TextStyle s;
    s.fontSize = 40;
    TextBlock full(c.text, s);
    const RenderedText whole = full.Render();
    const int clusters = full.ClusterCount();
    ASSERT_GT(clusters, 3) << c.text;

    TextBlock partial(c.text, s);
    partial.SetVisibleClusters(0);
    EXPECT_TRUE(InkOf(partial.Render()).Empty()) << c.text << ": nothing shown yet";
    // Size stays fixed through the reveal, so text shown bit by bit doesn't jump, and pixels can
    // be compared by position below.
    EXPECT_EQ(partial.Render().image->width, whole.image->width) << c.text << ": the box does not change";

    long previous = 0;
    for (int n = 1; n <= clusters; ++n) {
      partial.SetVisibleClusters(n);
      const RenderedText& r = partial.Render();
      const Ink ink = InkOf(r);
      // Showing one more cluster may leave the count unchanged but must never take ink away.
      EXPECT_GE(ink.pixels, previous) << c.text << " n=" << n;
      previous = ink.pixels;
      // A revealed pixel is the same pixel the whole text has there.
      ASSERT_EQ(r.image->width, whole.image->width);
      ASSERT_EQ(r.image->height, whole.image->height);
      long differing = 0;
      for (int y = 0; y < r.image->height; ++y)
        for (int x = 0; x < r.image->width; ++x) {
          const uint32_t p = r.image->At(x, y);
          // Only nearly opaque pixels are compared. A fainter one on a glyph's edge may still gain
          // coverage from a neighbour that isn't shown yet.
          if ((p >> 24) > 250 && p != whole.image->At(x, y)) ++differing;
        }
      EXPECT_EQ(differing, 0) << c.text << " n=" << n;
    }
    // Goes back from all clusters to one, so the reveal is also checked in the shrinking
    // direction.
    const Ink first = [&] {
      partial.SetVisibleClusters(1);
      return InkOf(partial.Render());
    }();
    const Ink all = InkOf(whole);
    if (c.fromRight) {
      EXPECT_GT(first.left, (all.left + all.right) / 2) << c.text << ": Arabic starts on the right";
    } else {
      EXPECT_LT(first.right, (all.left + all.right) / 2) << c.text << ": starts on the left";
    }
    // A count past the end shows the whole text.
    partial.SetVisibleClusters(clusters + 5);
    EXPECT_EQ(partial.Render().image->pixels, whole.image->pixels) << c.text;
  }
}

TEST(TextBlock, LaysOutAndDrawsOnlyWhenSomethingChanged) {
  TextStyle s;
  s.fontSize = 30;
  TextBlock block("मुझे संगीत से प्यार है", s);
  const ImagePtr first = block.Render().image;
  // Compares pointers, not pixels: the block must hand out the very same picture.
  EXPECT_EQ(block.Render().image, first) << "unchanged text is not drawn again";
  // Setting equal text or an equal style doesn't count as a change.
  block.SetText("मुझे संगीत से प्यार है");
  block.SetStyle(s);
  EXPECT_EQ(block.Render().image, first);
  EXPECT_EQ(block.LayoutCount(), 1);
  EXPECT_EQ(block.DrawCount(), 1);

  struct Step {
    const char* what;
    void (*change)(TextBlock&);
    int layouts, draws;  // totals after the step
  };
  // The totals build on each other, so adding or moving a step changes the numbers after it.
  // Colour, outline and reveal cost a draw but no layout. The sizes show that the current layout
  // and the one before are kept: 30 and 40 alternate for free, 50 pushes out 30, and returning to
  // 30 lays out again. Size 50 is still kept when the text changes, and asking for it then must
  // not bring back the old words.
  const Step steps[] = {
      {"colour", [](TextBlock& b) { auto st = b.Style(); st.color = {1, 0, 0, 1}; b.SetStyle(st); }, 1, 2},
      {"outline", [](TextBlock& b) { auto st = b.Style(); st.outline.enabled = true; b.SetStyle(st); }, 1, 3},
      {"reveal", [](TextBlock& b) { b.SetVisibleClusters(3); }, 1, 4},
      {"same reveal", [](TextBlock& b) { b.SetVisibleClusters(3); }, 1, 4},
      {"size", [](TextBlock& b) { auto st = b.Style(); st.fontSize = 40; b.SetStyle(st); }, 2, 5},
      // Back and forth, as text pulsing across a render-scale step does.
      {"size before", [](TextBlock& b) { auto st = b.Style(); st.fontSize = 30; b.SetStyle(st); }, 2, 5},
      {"size again", [](TextBlock& b) { auto st = b.Style(); st.fontSize = 40; b.SetStyle(st); }, 2, 5},
      {"a third size", [](TextBlock& b) { auto st = b.Style(); st.fontSize = 50; b.SetStyle(st); }, 3, 6},
      {"the first size", [](TextBlock& b) { auto st = b.Style(); st.fontSize = 30; b.SetStyle(st); }, 4, 7},
      {"text", [](TextBlock& b) { b.SetText("I love music"); }, 5, 8},
      {"a size the old text had", [](TextBlock& b) { auto st = b.Style(); st.fontSize = 50; b.SetStyle(st); }, 6, 9},
      {"language", [](TextBlock& b) { auto st = b.Style(); st.language = "Marathi"; b.SetStyle(st); }, 7, 10},
  };
  for (const Step& step : steps) {
    step.change(block);
    block.Render();
    // The second call must cost nothing, or the draw count would be one too high.
    block.Render();
    EXPECT_EQ(block.LayoutCount(), step.layouts) << step.what;
    EXPECT_EQ(block.DrawCount(), step.draws) << step.what;
  }
}

TEST(TextBlock, GoingBackToTheSizeBeforeGivesItsPictureAgain) {
  TextStyle s;
  s.fontSize = 30;
  s.outline.enabled = true;
  TextBlock block("Sing along tonight", s);
  const ImagePtr small = block.Render().image;
  s.fontSize = 34;
  block.SetStyle(s);
  const ImagePtr large = block.Render().image;
  // Makes sure the two sizes really give different pictures, so that getting the first one back
  // means something.
  ASSERT_NE(large->width, small->width);
  s.fontSize = 30;
  block.SetStyle(s);
  EXPECT_EQ(block.Render().image, small);
  // Metrics have to return along with the picture, not stay at those of size 34.
  EXPECT_EQ(block.Measure().fontSize, 30);
  s.color = {0, 1, 0, 1};  // drawn again in its new colour, on the kept layout
  block.SetStyle(s);
  const RenderedText& green = block.Render();
  EXPECT_EQ(green.image->width, small->width);
  EXPECT_NE(green.image->pixels, small->pixels);
  // One layout for size 30 and one for 34; neither the return nor the new colour adds another.
  EXPECT_EQ(block.LayoutCount(), 2);
}

TEST(TextBlock, MeasuresTextAndHandlesEmptyText) {
  TextStyle s;
  s.fontSize = 20;
  TextBlock small("music", s);
  s.fontSize = 40;
  TextBlock large("music", s);
  EXPECT_GT(small.Measure().width, 10);
  // Twice the font size gives twice the width, within a pixel for rounding.
  EXPECT_NEAR(large.Measure().width, 2 * small.Measure().width, 1.0f);
  EXPECT_EQ(small.ClusterCount(), 5);

  TextBlock empty("", s);
  EXPECT_EQ(empty.ClusterCount(), 0);
  EXPECT_TRUE(empty.Render().image->Empty());

  TextBlock spaces("   ", s);
  // Spaces do form a text, so what is checked is the absence of ink and not an empty picture.
  EXPECT_TRUE(InkOf(spaces.Render()).Empty());

  // The bytes 0xFF and 0xFE never occur in UTF-8, and the readable text around them must still be
  // drawn.
  TextBlock broken(std::string("ok \xFF\xFE bytes"), s);  // not UTF-8
  EXPECT_FALSE(broken.Render().image->Empty());
}

}  // namespace
}  // namespace engine
