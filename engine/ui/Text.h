#pragma once
// UI text, shaped with Pango in every script the app writes lyrics in,
// wrapped and aligned inside its rectangle. Laid out again only when the
// string or a layout setting changes; a colour or alpha change only redraws,
// and a fade (the colour's alpha, a canvas group) costs nothing. Outline and
// Shadow components on the same object style it.

#include <string>

#include "engine/text/TextBlock.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEnums.h"

namespace engine {

class Text : public Graphic {
  QUIB_COMPONENT(Text)

 public:
  Text() { color = {50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1}; }

  std::string text;
  std::string font;  // a family tried before the built-in fallbacks
  int32_t fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  // Truncate drops the lines after the first that do not fit the rectangle's
  // height whole.
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  // Best fit: fontSize is ignored; the largest whole size from the minimum to
  // the maximum at which the text fits its rectangle is used.
  bool resizeTextForBestFit = false;
  int32_t resizeTextMinSize = 10;
  int32_t resizeTextMaxSize = 40;
  // App language name or BCP-47 tag; empty tells it from the script.
  std::string language;

  void Fields(FieldVisitor& v) override;
  void Draw(DrawContext& ctx) override;
  void RuntimeState(FieldVisitor& v) override;

  // The style the text is laid out in, at one pixel per canvas unit.
  TextStyle Style() const;
  TextBlock& Block() { return block_; }
  // The size the text was last laid out at, in canvas units; 0 before.
  float fontSizeUsed() const { return fontSizeUsed_; }

 protected:
  // How many grapheme clusters to show; < 0 for all.
  virtual int VisibleClusters() { return -1; }

  TextBlock block_;
  float fontSizeUsed_ = 0;
};

}  // namespace engine
