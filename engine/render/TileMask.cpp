/*
 * Tracks which tiles of a picture may be painted and turns them into pixel rectangles. Reset sizes
 * the grid, Mark sets tiles until three quarters are set and then switches to "everywhere", and
 * Boxes merges the set tiles into rectangles.
 */
#include "engine/render/TileMask.h"

#include <algorithm>

#include "engine/render/Image.h"

namespace engine {

void TileMask::Reset(int width, int height, bool all) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  // Rounds up so a partial tile at the edge counts: width 17 gives 2 columns.
  cols_ = (width_ + kTile - 1) / kTile;
  rows_ = (height_ + kTile - 1) / kTile;
  all_ = all;
  marked_ = 0;
  // With all_ set no tiles are stored, so code must test all_ before indexing tiles_.
  tiles_.assign(all ? 0 : size_t(cols_) * rows_, 0);
}

bool TileMask::Fits(const Image& image) const { return image.width == width_ && image.height == height_; }

void TileMask::Mark(int x0, int y0, int x1, int y1) {
  if (all_) return;
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, width_), y1 = std::min(y1, height_);
  if (x1 <= x0 || y1 <= y0) return;
  // The end is exclusive, hence the - 1: x from 10 to 32 marks columns 0 and 1, not 2.
  for (int r = y0 / kTile; r <= (y1 - 1) / kTile; ++r)
    for (int c = x0 / kTile; c <= (x1 - 1) / kTile; ++c) {
      uint8_t& t = tiles_[size_t(r) * cols_ + c];
      // Counts a tile only when it was clear, so overlapping marks do not inflate the total tested
      // below.
      marked_ += !t;
      t = 1;
    }
  // Past most of the picture, one box draws faster than many.
  if (marked_ * 4 >= cols_ * rows_ * 3) Reset(width_, height_, true);
}

std::vector<TileMask::Box> TileMask::Boxes(Box clip) const {
  clip.x0 = std::max(clip.x0, 0), clip.y0 = std::max(clip.y0, 0);
  clip.x1 = std::min(clip.x1, width_), clip.y1 = std::min(clip.y1, height_);
  std::vector<Box> out;
  if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return out;
  if (all_) return {clip};
  // Runs of the row above still open, in tiles: [c0, c1) since row r0.
  struct Open {
    int c0, c1, r0;
  };
  std::vector<Open> open, next;
  auto close = [&](const Open& o, int r1) {
    // Tiles can stick out past the clip or the picture, so the box is cut back to the clip.
    const Box b{std::max(clip.x0, o.c0 * kTile), std::max(clip.y0, o.r0 * kTile), std::min(clip.x1, o.c1 * kTile),
                std::min(clip.y1, r1 * kTile)};
    if (b.x0 < b.x1 && b.y0 < b.y1) out.push_back(b);
  };
  const int c0 = clip.x0 / kTile, c1 = (clip.x1 - 1) / kTile + 1;
  const int r0 = clip.y0 / kTile, r1 = (clip.y1 - 1) / kTile + 1;
  for (int r = r0; r < r1; ++r) {
    next.clear();
    const uint8_t* row = &tiles_[size_t(r) * cols_];
    size_t k = 0;  // open runs are in column order, as the new ones are found
    for (int c = c0; c < c1;) {
      if (!row[c]) {
        ++c;
        continue;
      }
      const int start = c;
      while (c < c1 && row[c]) ++c;
      while (k < open.size() && open[k].c0 < start) close(open[k++], r);
      // A run with the same columns carries on with its old r0 and grows downwards. One that
      // differs in either end starts afresh, and the open run it replaces is closed at row r.
      if (k < open.size() && open[k].c0 == start && open[k].c1 == c)
        next.push_back(open[k++]);
      else
        next.push_back({start, c, r});
    }
    while (k < open.size()) close(open[k++], r);
    open.swap(next);
  }
  for (const Open& o : open) close(o, r1);
  return out;
}

}  // namespace engine
