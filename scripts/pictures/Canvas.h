/*
 * Gives each picture a fresh transparent surface, lets its draw function paint there and saves the
 * result as a PNG. The helpers only build a path or set the colour, so the caller still has to
 * fill or stroke.
 */
#pragma once
// What the picture programs share: the path and colour helpers, the list of
// pictures, and writing each one out as a PNG.

#include <cairo.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace pictures {

constexpr double kPi = 3.14159265358979323846;

inline void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Keeps the first arc from being joined by a line to an earlier point. Cairo draws the straight
  // sides itself, linking each arc to the next; r should not exceed half the shorter side.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

inline void White(cairo_t* cr, double a = 1) { cairo_set_source_rgba(cr, 1, 1, 1, a); }

struct Picture {
  std::string name;
  int width, height;
  std::function<void(cairo_t*, int, int)> draw;
};

// `program OUT_DIR`: draws every picture into OUT_DIR/<name>.png.
inline int WritePictures(int argc, char** argv, const std::vector<Picture>& list,
                         cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  for (const auto& p : list) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height);
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, antialias);
    p.draw(cr, p.width, p.height);
    cairo_destroy(cr);
    const std::string path = out + "/" + p.name + ".png";
    const cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    // The surface is already released on both outcomes. The first failure ends the run, leaving
    // earlier pictures on disk.
    if (st != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), cairo_status_to_string(st));
      return 1;
    }
  }
  return 0;
}

}  // namespace pictures
