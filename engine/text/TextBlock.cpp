#include "engine/text/TextBlock.h"

namespace engine {

void TextBlock::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  layout_.reset();
  drawn_ = false;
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
  if (layout_ && !TextLayout::SameLayout(style, style_)) {
    layout_.reset();
    drawn_ = false;
  }
  style_ = style;
}

void TextBlock::SetVisibleClusters(int count) { visible_ = count < 0 ? -1 : count; }

const TextLayout& TextBlock::Layout() {
  if (!layout_) {
    layout_ = std::make_unique<TextLayout>(text_, style_);
    ++layouts_;
  }
  return *layout_;
}

const TextMetrics& TextBlock::Measure() { return Layout().Metrics(); }

std::vector<ShapedRun> TextBlock::Runs() { return Layout().Runs(); }

const RenderedText& TextBlock::Render() {
  const TextLayout& layout = Layout();
  // Revealing more than there is looks the same as revealing everything.
  const int clusters = layout.Metrics().clusters;
  const int visible = (visible_ < 0 || visible_ >= clusters) ? -1 : visible_;
  if (!drawn_ || !(drawnStyle_ == style_) || drawnVisible_ != visible) {
    rendered_ = layout.Draw(style_, visible);
    drawnStyle_ = style_;
    drawnVisible_ = visible;
    drawn_ = true;
    ++draws_;
  }
  return rendered_;
}

}  // namespace engine
