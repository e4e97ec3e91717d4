#pragma once
// Small value types shared by everything that draws: a 2D vector, a float
// RGBA colour (straight alpha, 0..1, like the scene's colours), a rectangle and
// a 2D affine transform with the same coefficient layout as cairo_matrix_t.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0;
  float y = 0;

  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  bool IsWhite() const { return r >= 1 && g >= 1 && b >= 1; }
  friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  friend bool operator==(Color x, Color y) = default;

  static Color Lerp(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }

  // Premultiplied ARGB32 pixel, the layout of engine::Image.
  uint32_t ToPremultipliedArgb() const {
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const float alpha = std::clamp(a, 0.0f, 1.0f);
    return byte(alpha) << 24 | byte(r * alpha) << 16 | byte(g * alpha) << 8 | byte(b * alpha);
  }
};

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  bool Empty() const { return width <= 0 || height <= 0; }
  float Right() const { return x + width; }
  float Bottom() const { return y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Maps (x, y) to (xx·x + xy·y + x0, yx·x + yy·y + y0). A * B applies B first.
struct Affine {
  double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;

  static Affine Translate(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
  static Affine Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Positive degrees turn clockwise on screen, since pixel y runs down.
  static Affine Rotate(double degrees) {
    const double r = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
  }

  friend Affine operator*(const Affine& a, const Affine& b) {
    return {a.xx * b.xx + a.xy * b.yx, a.yx * b.xx + a.yy * b.yx,        a.xx * b.xy + a.xy * b.yy,
            a.yx * b.xy + a.yy * b.yy, a.xx * b.x0 + a.xy * b.y0 + a.x0, a.yx * b.x0 + a.yy * b.y0 + a.y0};
  }
  friend bool operator==(const Affine&, const Affine&) = default;

  Vec2 Apply(Vec2 p) const {
    return {static_cast<float>(xx * p.x + xy * p.y + x0), static_cast<float>(yx * p.x + yy * p.y + y0)};
  }
  double Determinant() const { return xx * yy - xy * yx; }
  bool Invertible() const { return std::abs(Determinant()) > 1e-12; }
  Affine Inverse() const {
    const double d = Determinant();
    const double ixx = yy / d, ixy = -xy / d, iyx = -yx / d, iyy = xx / d;
    return {ixx, iyx, ixy, iyy, -(ixx * x0 + ixy * y0), -(iyx * x0 + iyy * y0)};
  }
  // No rotation or shear: rectangles stay rectangles with edges on the axes.
  bool AxisAligned() const { return std::abs(xy) < 1e-9 && std::abs(yx) < 1e-9; }
  // Average linear scale, for sizes that do not care about direction.
  double MeanScale() const { return std::sqrt(std::abs(Determinant())); }
};

}  // namespace engine
