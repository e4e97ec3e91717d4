#pragma once
// How a piece of text looks: font, size in pixels, colour, alignment inside
// its box, wrapping, line spacing, outline and drop shadow, and the language
// it is written in. Plain data, compared whole by the text cache.

#include <string>

namespace engine {

// Straight (not premultiplied) colour, each channel 0..1.
struct TextColor {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const TextColor&) const = default;
};

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextOutline {
  bool enabled = false;
  TextColor color{0, 0, 0, 1};
  float width = 2;  // px outside the glyph edge
  bool operator==(const TextOutline&) const = default;
};

struct TextShadow {
  bool enabled = false;
  TextColor color{0, 0, 0, 0.5f};
  float offsetX = 2;  // px, to the right
  float offsetY = 2;  // px, downwards
  bool operator==(const TextShadow&) const = default;
};

struct TextStyle {
  // Tried first; the fonts for every supported script follow it, so an
  // unknown or Latin-only family still shows Hindi or Tamil correctly.
  std::string fontFamily;
  float fontSize = 32;  // px
  TextColor color;
  bool bold = false;
  bool italic = false;
  TextAlign align = TextAlign::Left;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
  // The box. A width above 0 wraps lines at word boundaries inside it; a
  // height above 0 places the text vertically inside it. 0 means "as large as
  // the text". Text taller than the box is drawn beyond it unless truncated.
  float width = 0;
  float height = 0;
  bool wrap = true;
  // Lines after the first that do not fit the box's height whole are
  // dropped, the rest aligned as if they were all the text.
  bool truncate = false;
  // Above 0: best fit. The largest of minFontSize, minFontSize + step, ...
  // up to fontSize at which the text fits the box (no line past its height,
  // none wider than it, no word broken across lines) is used; minFontSize
  // when none does.
  float minFontSize = 0;
  float fontSizeStep = 1;
  float lineSpacing = 1;  // times the font's own line height
  TextOutline outline;
  TextShadow shadow;
  // The picture spans the whole box as well as the ink, for effects that
  // span the picture (a gradient runs from the box's top to its bottom).
  bool coverBox = false;
  // A language name as the app lists them ("Hindi", "Marathi", ...) or a
  // BCP-47 tag ("mr"); empty to tell from the script of the text.
  std::string language;

  bool operator==(const TextStyle&) const = default;
};

}  // namespace engine
