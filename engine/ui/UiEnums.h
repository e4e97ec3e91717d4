/*
 * Gives the UI components their common enumerations, the name tables that go with them, and the
 * arithmetic that turns a TextAnchor into fractions of a box. The order of the enumerators
 * matters: the name lists follow it, and the anchor functions calculate with the numeric values.
 */
#pragma once
// Enumerations shared by the UI components, with their scene-file names.

#include "engine/core/Fields.h"
#include "engine/render/Painter.h"

namespace engine {

// Where text or a child sits inside a rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

template <>
struct EnumTraits<TextAnchor> {
  // The names stand in enumerator order and the count must equal the array's length, so a new
  // enumerator changes all three places. The same holds for the tables below.
  static EnumNames Names() {
    static const char* const n[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    return {n, 9};
  }
};
template <>
struct EnumTraits<FontStyle> {
  static EnumNames Names() {
    static const char* const n[] = {"Normal", "Bold", "Italic", "BoldAndItalic"};
    return {n, 4};
  }
};
template <>
struct EnumTraits<HorizontalWrapMode> {
  static EnumNames Names() {
    static const char* const n[] = {"Wrap", "Overflow"};
    return {n, 2};
  }
};
template <>
struct EnumTraits<VerticalWrapMode> {
  static EnumNames Names() {
    static const char* const n[] = {"Truncate", "Overflow"};
    return {n, 2};
  }
};
// FillMethod is not declared in this header, so its names must be kept in step with its
// declaration elsewhere.
template <>
struct EnumTraits<FillMethod> {
  static EnumNames Names() {
    static const char* const n[] = {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
    return {n, 5};
  }
};
template <>
struct EnumTraits<GradientDirection> {
  static EnumNames Names() {
    static const char* const n[] = {"Horizontal", "Vertical"};
    return {n, 2};
  }
};

// Column (0 left, 0.5 centre, 1 right) and row (0 top, 0.5 middle, 1 bottom) of an anchor.
inline float AnchorColumn(TextAnchor a) { return static_cast<int>(a) % 3 * 0.5f; }
// Relies on three anchors per row: LowerCenter is 7, so 7 / 3 = 2 gives row 1, and 7 % 3 = 1 gives
// column 0.5.
inline float AnchorRow(TextAnchor a) { return static_cast<int>(a) / 3 * 0.5f; }

}  // namespace engine
