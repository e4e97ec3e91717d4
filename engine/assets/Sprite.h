#pragma once
// A rectangle of a texture placed in the world: the pivot is the point the
// sprite is positioned and rotated around, as a fraction of the rectangle, and
// pixels per unit sets how large it is in world units. Rectangles are in
// texture pixels, x to the right and y down from the texture's top-left.

#include <stdexcept>

#include "engine/assets/Texture.h"

namespace engine {

struct Sprite {
  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
  };
  struct Pivot {
    float x = 0.5f, y = 0.5f;
    bool operator==(const Pivot&) const = default;
  };
  // Edges, in texture pixels, that a sliced or tiled image keeps unstretched.
  struct Border {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool operator==(const Border&) const = default;
    bool Empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
  };

  TexturePtr texture;
  Rect rect;
  Pivot pivot;
  Border border;
  float pixelsPerUnit = 100.0f;

  // The whole texture, pivot at the centre, 100 pixels per unit: how a user
  // photo becomes a sprite.
  static Sprite Whole(TexturePtr texture) {
    if (!texture) throw std::invalid_argument("sprite needs a texture");
    Sprite s;
    s.rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    s.texture = std::move(texture);
    return s;
  }

  float WorldWidth() const { return rect.width / pixelsPerUnit; }
  float WorldHeight() const { return rect.height / pixelsPerUnit; }
};

}  // namespace engine
