#pragma once
// Text placed in the world, seen by cameras like any other object. One font
// pixel is characterSize / 10 world units; `anchor` is the point of the text
// that sits at the object's position.

#include <string>

#include "engine/text/TextBlock.h"
#include "engine/ui/Drawable.h"
#include "engine/ui/UiEnums.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };
template <>
struct EnumTraits<TextAlignment> {
  static EnumNames Names() {
    static const char* const n[] = {"Left", "Center", "Right"};
    return {n, 3};
  }
};

class TextMesh : public Drawable {
  QUIB_COMPONENT(TextMesh)

 public:
  std::string text;
  std::string font;
  int32_t fontSize = 0;  // 0: 13
  FontStyle fontStyle = FontStyle::Normal;
  float characterSize = 1;
  float lineSpacing = 1;
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;
  Color color = Color::White();
  std::string language;

  void Fields(FieldVisitor& v) override;
  void Draw(DrawContext& ctx) override;

 private:
  TextBlock block_;
};

}  // namespace engine
