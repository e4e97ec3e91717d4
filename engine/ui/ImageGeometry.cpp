/*
 * Cuts a bordered image into a 3 x 3 grid and lists the pieces to paint, each pairing a local
 * rectangle with its source pixels. SlicedPieces emits at most one piece per cell; TiledPieces
 * first runs its pass only to count, enlarges the tile until the count fits, then runs it again to
 * emit. Local y points up and source y down, so the grid stores the source rows in reverse.
 */
#include "engine/ui/ImageGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The 3 x 3 grid of a bordered image: local edges (x left to right, y bottom
// to top) and the source edges of each column and row.
struct Grid {
  float x[4], y[4];
  float sx[4];
  float sy[3][2];  // source rows of local rows 0 (bottom), 1, 2 (top): [top, bottom)
};

Grid MakeGrid(const Rect& rect, const Rect& source, Sprite::Border b, float unitsPerPixel) {
  float l = b.left * unitsPerPixel, r = b.right * unitsPerPixel;
  float bo = b.bottom * unitsPerPixel, t = b.top * unitsPerPixel;
  // Borders of 30 and 30 on a width of 40 scale by 2/3 to 20 each, leaving a middle column of no
  // width. The sum is checked above zero to avoid dividing by it.
  if (l + r > rect.width && l + r > 0) {
    const float k = rect.width / (l + r);
    l *= k, r *= k;
  }
  if (bo + t > rect.height && bo + t > 0) {
    const float k = rect.height / (bo + t);
    bo *= k, t *= k;
  }
  Grid g;
  const float x0 = rect.x, x1 = rect.Right(), y0 = rect.y, y1 = rect.Bottom();
  const float xs[4] = {x0, x0 + l, x1 - r, x1}, ys[4] = {y0, y0 + bo, y1 - t, y1};
  std::copy(xs, xs + 4, g.x);
  std::copy(ys, ys + 4, g.y);
  const float sxs[4] = {source.x, source.x + b.left, source.Right() - b.right, source.Right()};
  std::copy(sxs, sxs + 4, g.sx);
  const float top = source.y, bottom = source.Bottom();
  // Local row 0 is the bottom one, so it takes the last source rows.
  g.sy[0][0] = bottom - b.bottom, g.sy[0][1] = bottom;
  g.sy[1][0] = top + b.top, g.sy[1][1] = bottom - b.bottom;
  g.sy[2][0] = top, g.sy[2][1] = top + b.top;
  return g;
}

Rect Cell(const Grid& g, int col, int row) {
  return {g.x[col], g.y[row], g.x[col + 1] - g.x[col], g.y[row + 1] - g.y[row]};
}
Rect CellSource(const Grid& g, int col, int row) {
  return {g.sx[col], g.sy[row][0], g.sx[col + 1] - g.sx[col], g.sy[row][1] - g.sy[row][0]};
}

// Tiles of one cell: repeated along x and/or y at `scale` times the source
// size, the last ones cut on the right and at the top.
size_t TileCell(const Rect& cell, const Rect& src, bool alongX, bool alongY, float tileW, float tileH,
                std::vector<ImagePiece>* out) {
  // With a null `out` the function only counts, and it must return the same number either way.
  if (cell.Empty() || src.Empty()) return 0;
  // An axis that does not repeat takes the whole cell as its single step, which stretches the
  // source along it.
  const float stepX = alongX ? tileW : cell.width, stepY = alongY ? tileH : cell.height;
  if (stepX <= 0 || stepY <= 0) return 0;
  // The small subtraction absorbs rounding, so a ratio of 3.00001 gives three tiles and not a
  // fourth sliver.
  const size_t nx = size_t(std::ceil(cell.width / stepX - 1e-4f)), ny = size_t(std::ceil(cell.height / stepY - 1e-4f));
  if (!out) return nx * ny;
  for (size_t j = 0; j < ny; ++j) {
    const float y = cell.y + j * stepY, h = std::min(stepY, cell.Bottom() - y);
    const float sh = alongY ? src.height * h / stepY : src.height;
    for (size_t i = 0; i < nx; ++i) {
      const float x = cell.x + i * stepX, w = std::min(stepX, cell.Right() - x);
      // The source is cut in the same proportion as the tile: a 250 wide cell with 100 wide tiles
      // of 50 pixels ends in a tile 50 wide showing 25 pixels.
      const float sw = alongX ? src.width * w / stepX : src.width;
      // A cut tile keeps its bottom-left: the source's left columns, bottom rows.
      out->push_back({{x, y, w, h}, {src.x, src.Bottom() - sh, sw, sh}});
    }
  }
  return nx * ny;
}

}  // namespace

std::vector<ImagePiece> SlicedPieces(const Rect& rect, const Rect& source, Sprite::Border border, float unitsPerPixel,
                                     bool fillCenter) {
  std::vector<ImagePiece> out;
  if (rect.Empty() || source.Empty()) return out;
  const Grid g = MakeGrid(rect, source, border, unitsPerPixel);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (!fillCenter && row == 1 && col == 1) continue;
      const Rect cell = Cell(g, col, row), src = CellSource(g, col, row);
      // Cells without area, such as those of a missing border, are dropped here.
      if (!cell.Empty() && !src.Empty()) out.push_back({cell, src});
    }
  return out;
}

std::vector<ImagePiece> TiledPieces(const Rect& rect, const Rect& source, Sprite::Border border, float unitsPerPixel,
                                    size_t maxPieces) {
  std::vector<ImagePiece> out;
  if (rect.Empty() || source.Empty() || unitsPerPixel <= 0) return out;
  const Grid g = MakeGrid(rect, source, border, unitsPerPixel);
  // Doubling the tile roughly quarters a large count: 100 x 100 tiles against a limit of 4096
  // become 50 x 50. The limit is never below 9, because each of the nine cells can need one piece
  // however large the tile grows, and a lower limit could loop forever.
  float grow = 1;
  auto pass = [&](std::vector<ImagePiece>* into) {
    size_t n = 0;
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        const Rect src = CellSource(g, col, row);
        // Only the middle column repeats along x and only the middle row along y, so corners stay
        // single pieces.
        n += TileCell(Cell(g, col, row), src, col == 1, row == 1, src.width * unitsPerPixel * grow,
                      src.height * unitsPerPixel * grow, into);
      }
    return n;
  };
  while (pass(nullptr) > std::max<size_t>(maxPieces, 9)) grow *= 2;
  out.reserve(pass(nullptr));
  pass(&out);
  return out;
}

}  // namespace engine
