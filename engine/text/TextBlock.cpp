/*
 * Caches a text's layout and its last drawing. Setters only drop or exchange cached layouts; the
 * work happens when Layout or Render is next asked for a result.
 */
#include "engine/text/TextBlock.h"

#include <utility>

namespace engine {

void TextBlock::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  // Both layouts were built from the old string, so neither may survive.
  current_ = {};
  previous_ = {};
  cutNoticed_ = false;
}

int TextBlock::TakeCutNotice() {
  if (cutNoticed_) return 0;
  const int from = Layout().CutFrom();
  if (from > 0) cutNoticed_ = true;
  return from;
}

void TextBlock::SetStyle(const TextStyle& style) {
  if (style == style_) return;
  if (current_.layout && !TextLayout::SameLayout(style, style_)) {
    if (previous_.layout && TextLayout::SameLayout(style, previous_.layout->Style())) {
      // Going from size A to B and back to A swaps the first layout in again, along with its
      // drawing.
      std::swap(current_, previous_);
    } else {
      previous_ = std::move(current_);
      current_ = {};
    }
  }
  // Stored even when the layout is kept: Render compares it with drawnStyle to notice a change of
  // paint alone.
  style_ = style;
}

void TextBlock::SetVisibleClusters(int count) { visible_ = count < 0 ? -1 : count; }

const TextLayout& TextBlock::Layout() {
  if (!current_.layout) {
    current_.layout = std::make_unique<TextLayout>(text_, style_);
    ++layouts_;
  }
  return *current_.layout;
}

const TextMetrics& TextBlock::Measure() { return Layout().Metrics(); }

std::vector<ShapedRun> TextBlock::Runs() { return Layout().Runs(); }

const RenderedText& TextBlock::Render() {
  const TextLayout& layout = Layout();
  // Revealing more than there is looks the same as revealing everything.
  const int clusters = layout.Metrics().clusters;
  // With 5 clusters, a count of 5 or 9 becomes -1, so raising it further causes no redraw.
  const int visible = (visible_ < 0 || visible_ >= clusters) ? -1 : visible_;
  Laid& c = current_;
  if (!c.drawn || !(c.drawnStyle == style_) || c.drawnVisible != visible) {
    c.rendered = layout.Draw(style_, visible);
    c.drawnStyle = style_;
    c.drawnVisible = visible;
    c.drawn = true;
    ++draws_;
  }
  return c.rendered;
}

}  // namespace engine
