#pragma once
// One string laid out (shaped, wrapped, aligned) in one style, ready to be
// measured, drawn any number of times, and inspected. Drawing produces a
// premultiplied engine::Image; the caller places it with its own transform.
// Laying out is the expensive part; TextBlock keeps a layout for as long as
// the string and the style's layout fields stay the same.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/text/TextStyle.h"

typedef struct _PangoLayout PangoLayout;

namespace engine {

struct TextMetrics {
  float width = 0;   // logical size of the laid-out text, px
  float height = 0;
  float inkX = 0, inkY = 0, inkWidth = 0, inkHeight = 0;  // pixels touched, relative to the layout origin
  int lines = 0;
  int clusters = 0;  // user-perceived characters (grapheme clusters)
  float fontSize = 0;  // px laid out at: the style's, or best fit's choice
};

// The drawn text. The image covers what the glyphs, outline and shadow of
// the whole text reach, with a pixel to spare (the same for any reveal), and
// the box too when the style's coverBox asks for it;
// (offsetX, offsetY) is the image's top-left relative to the box's top-left,
// so it is drawn at box position + offset.
struct RenderedText {
  ImagePtr image;  // empty (0 x 0) for text with nothing to draw
  int offsetX = 0;
  int offsetY = 0;
  float boxWidth = 0;
  float boxHeight = 0;
};

struct ShapedGlyph {
  uint32_t glyph = 0;
  int byteOffset = 0;         // start of its cluster in the text
  bool missing = false;       // no glyph for the character in any font
  bool dottedCircle = false;  // the shaper's stand-in for a broken cluster
};

// One run of the shaped text: a stretch in one font, script and direction.
struct ShapedRun {
  std::string text;
  std::string fontFamily;
  std::string language;
  int bidiLevel = 0;  // odd for right-to-left
  std::vector<ShapedGlyph> glyphs;
  bool RightToLeft() const { return (bidiLevel & 1) != 0; }
};

class TextLayout {
 public:
  // Longer text is cut here: lyric lines are short, and Pango's wrapping of
  // a long stretch without break opportunities takes quadratic time.
  static constexpr int kMaxCharacters = 4096;

  TextLayout(std::string text, const TextStyle& style);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  const std::string& Text() const { return text_; }
  const TextStyle& Style() const { return style_; }
  const std::string& LanguageTag() const { return language_; }
  const TextMetrics& Metrics() const { return metrics_; }
  // The length in characters of the text given, when it was cut; else 0.
  int CutFrom() const { return cutFrom_; }

  // Draws with the colour, outline, shadow and coverBox of `paint` (its
  // other fields are the layout's business and ignored here). visibleClusters < 0 draws
  // everything; otherwise only the first that many clusters in reading
  // order, each where it sits in the whole text, so a revealed letter never
  // moves as more appear. The coverage of glyphs, outline and shadow is kept
  // for the last outline, shadow offset and reveal, so a colour change only
  // paints the colours through it.
  RenderedText Draw(const TextStyle& paint, int visibleClusters = -1) const;

  std::vector<ShapedRun> Runs() const;

  // True when both styles lay out text the same way (only colours, outline
  // or shadow differ).
  static bool SameLayout(const TextStyle& a, const TextStyle& b);

 private:
  // Called with the fonts locked.
  void Build(float size);
  bool Fits() const;
  float BestFitSize();
  void Truncate(float size);
  int CutoffByte(int visibleClusters) const;
  struct Coverage;
  const Coverage& CoverageFor(const TextStyle& paint, int visibleClusters) const;

  std::string text_;
  TextStyle style_;
  std::string language_;
  PangoLayout* layout_ = nullptr;
  TextMetrics metrics_;
  float originX_ = 0;  // layout origin inside the box
  float originY_ = 0;
  std::vector<int> clusterStarts_;  // byte offset of every cluster
  int cutFrom_ = 0;
  mutable std::shared_ptr<const Coverage> coverage_;
};

}  // namespace engine
