#pragma once
// The text of one text component, kept between frames: it lays the string
// out again only when the string or a layout field of the style changes, and
// draws again only when something visible changes (colour, outline, shadow,
// how many letters are revealed). Asking for the image of an unchanged text
// is a pointer copy. The layout before the current one is kept too: text
// pulsing on the beat crosses a render-scale step and back every beat, and
// each crossing would lay out and stroke the text again.

#include <memory>
#include <string>
#include <vector>

#include "engine/text/TextLayout.h"
#include "engine/text/TextStyle.h"

namespace engine {

class TextBlock {
 public:
  TextBlock() = default;
  TextBlock(std::string text, TextStyle style) : text_(std::move(text)), style_(std::move(style)) {}

  void SetText(const std::string& text);
  void SetStyle(const TextStyle& style);
  // How many grapheme clusters to draw, in reading order; < 0 for all. For
  // per-letter animation: reveal 0, 1, 2 ... up to ClusterCount().
  void SetVisibleClusters(int count);

  const std::string& Text() const { return text_; }
  const TextStyle& Style() const { return style_; }
  int VisibleClusters() const { return visible_; }

  const RenderedText& Render();
  const TextMetrics& Measure();
  int ClusterCount() { return Measure().clusters; }
  // The length in characters of a text that was cut for being too long, the
  // first time it is asked for that text; else 0. For one warning per text.
  int TakeCutNotice();
  std::vector<ShapedRun> Runs();

  // How often this block has laid out and drawn, for tests and profiling.
  int LayoutCount() const { return layouts_; }
  int DrawCount() const { return draws_; }

 private:
  const TextLayout& Layout();

  std::string text_;
  TextStyle style_;
  int visible_ = -1;

  // One layout with its last drawing.
  struct Laid {
    std::unique_ptr<TextLayout> layout;
    bool drawn = false;
    TextStyle drawnStyle;
    int drawnVisible = -1;
    RenderedText rendered;
  };
  Laid current_;
  Laid previous_;
  bool cutNoticed_ = false;
  int layouts_ = 0;
  int draws_ = 0;
};

}  // namespace engine
