#pragma once
// Where the pieces of a sliced or tiled image go. A piece is a rectangle of
// the image's local space (y up, x/y its bottom-left corner) and the texture
// pixels it shows (y down from the texture's top). Sliced: the corners keep
// their size, the edges stretch along themselves, the centre both ways.
// Tiled: the sprite repeats at its own size from the bottom-left corner,
// the last row and column cut; with a border, corners stay, edges repeat
// along themselves and the centre repeats both ways. Borders larger than
// the rectangle shrink in proportion, as a button narrower than its frame.

#include <cstddef>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Math.h"

namespace engine {

struct ImagePiece {
  Rect local;
  Rect source;
};

// `unitsPerPixel`: local units one texture pixel takes.
std::vector<ImagePiece> SlicedPieces(const Rect& rect, const Rect& source, Sprite::Border border, float unitsPerPixel,
                                     bool fillCenter);
// More than `maxPieces` tiles grow the tile until they fit, so a tiny tile
// on a large rectangle stays drawable.
std::vector<ImagePiece> TiledPieces(const Rect& rect, const Rect& source, Sprite::Border border, float unitsPerPixel,
                                    size_t maxPieces = 4096);

}  // namespace engine
