#pragma once
// Where a picture may hold a pixel that is not zero, in 16 × 16 tiles: kept
// by the painters that draw into a render texture, so the texture's
// transparent clear and its composite onto another picture skip the tiles
// nothing was drawn in. A mask that knows nothing says "everywhere".

#include <cstdint>
#include <vector>

namespace engine {

struct Image;

class TileMask {
 public:
  static constexpr int kTile = 16;

  // Nothing (a picture just cleared to zero) or everything may be set.
  void SetNone(int width, int height) { Reset(width, height, false); }
  void SetAll(int width, int height) { Reset(width, height, true); }
  // Whether the mask speaks of a picture of this size.
  bool Fits(const Image& image) const;
  bool None() const { return !all_ && marked_ == 0; }
  // The tiles under the pixel box [x0, x1) × [y0, y1) may now be set.
  void Mark(int x0, int y0, int x1, int y1);

  struct Box {
    int x0, y0, x1, y1;
  };
  // Rectangles of pixels that together hold every marked tile, clipped to
  // `clip`: runs of marked tiles along a tile row, a run that repeats in the
  // rows below taken along with it. Disjoint.
  std::vector<Box> Boxes(Box clip) const;

 private:
  void Reset(int width, int height, bool all);

  int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
  bool all_ = true;
  int marked_ = 0;
  std::vector<uint8_t> tiles_;
};

}  // namespace engine
