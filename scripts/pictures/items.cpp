// Draws the themes' and transitions' pictures with Cairo: one function per
// picture, listed in kPictures. Shapes, rings and frames are white on
// transparent so the prefabs tint them; the placeholders stand in for the
// user's photos until they come, each its own scene.
//
//   scripts/make-item-pictures      (writes scenes/items/pictures/*.png)

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"

namespace {

using pictures::kPi;
using pictures::Picture;
using pictures::RoundedRect;
using pictures::White;

struct Rgb {
  double r, g, b;
};

// A made-up scene for a photo slot: sky gradient, a sun, two hill lines and
// a big numeral or mark, so slots and themes tell apart at a glance.
void Landscape(cairo_t* cr, int w, int h, Rgb top, Rgb bottom, Rgb sun, Rgb hill, const char* mark) {
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(sky, 1, bottom.r, bottom.g, bottom.b);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  cairo_arc(cr, w * 0.68, h * 0.34, w * 0.16, 0, 2 * kPi);
  cairo_set_source_rgb(cr, sun.r, sun.g, sun.b);
  cairo_fill(cr);
  for (int layer = 0; layer < 2; ++layer) {
    const double base = h * (0.66 + 0.12 * layer), amp = h * (0.07 - 0.02 * layer);
    cairo_move_to(cr, 0, h);
    for (int x = 0; x <= w; x += 4)
      cairo_line_to(cr, x, base - amp * std::sin(x * (layer ? 0.021 : 0.013) + layer * 1.7));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    const double k = layer ? 0.55 : 1.0;
    cairo_set_source_rgb(cr, hill.r * k, hill.g * k, hill.b * k);
    cairo_fill(cr);
  }
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, h * 0.22);
  cairo_text_extents_t e;
  cairo_text_extents(cr, mark, &e);
  cairo_move_to(cr, w * 0.5 - e.width / 2 - e.x_bearing, h * 0.56);
  White(cr, 0.85);
  cairo_show_text(cr, mark);
}

// The six slot placeholders of every transition: one hue each.
std::function<void(cairo_t*, int, int)> Slot(int k) {
  static const Rgb tops[] = {{0.98, 0.55, 0.35}, {0.30, 0.62, 0.95}, {0.55, 0.85, 0.45},
                             {0.85, 0.40, 0.85}, {0.98, 0.82, 0.30}, {0.35, 0.85, 0.85}};
  return [k](cairo_t* cr, int w, int h) {
    const Rgb t = tops[k];
    Landscape(cr, w, h, t, {t.r * 0.35, t.g * 0.35, t.b * 0.45}, {1, 0.95, 0.8}, {t.r * 0.3, t.g * 0.25, t.b * 0.3},
              std::to_string(k + 1).c_str());
  };
}

void NeonPhoto(cairo_t* cr, int w, int h) {
  Landscape(cr, w, h, {0.10, 0.05, 0.30}, {0.85, 0.20, 0.55}, {1.0, 0.55, 0.85}, {0.08, 0.04, 0.18}, "");
}
void FilmPhoto(cairo_t* cr, int w, int h) {
  Landscape(cr, w, h, {0.95, 0.80, 0.55}, {0.65, 0.40, 0.25}, {1.0, 0.95, 0.80}, {0.35, 0.22, 0.12}, "");
}
void PolaroidPhoto(cairo_t* cr, int w, int h) {
  Landscape(cr, w, h, {0.55, 0.85, 1.0}, {0.95, 0.98, 1.0}, {1.0, 0.90, 0.35}, {0.25, 0.55, 0.30}, "");
}
void BoldPhoto(cairo_t* cr, int w, int h) {
  Landscape(cr, w, h, {0.95, 0.30, 0.20}, {0.98, 0.75, 0.25}, {1.0, 1.0, 0.9}, {0.20, 0.10, 0.10}, "");
}
void ShapesPhoto(cairo_t* cr, int w, int h) {
  Landscape(cr, w, h, {0.20, 0.75, 0.70}, {0.10, 0.25, 0.45}, {0.98, 0.98, 0.75}, {0.05, 0.15, 0.25}, "");
}

// A glowing ring broken into three arcs, so its slow turn shows.
void Ring(cairo_t* cr, int w, int h) {
  const double cx = w / 2.0, cy = h / 2.0, r = w * 0.40;
  auto arcs = [&] {
    for (int i = 0; i < 3; ++i) {
      const double a = i * 2 * kPi / 3;
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx, cy, r, a, a + 2 * kPi / 3 - 0.35);
    }
  };
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 8; i >= 1; --i) {
    arcs();
    White(cr, 0.05 + 0.02 * (8 - i));
    cairo_set_line_width(cr, i * 6.0);
    cairo_stroke(cr);
  }
  arcs();
  White(cr);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
}

// A film strip's edge: a band with a column of sprocket holes.
void FilmEdge(cairo_t* cr, int w, int h) {
  cairo_rectangle(cr, 0, 0, w, h);
  White(cr);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  const int holes = 16;
  for (int i = 0; i < holes; ++i) {
    RoundedRect(cr, w * 0.28, h * (i + 0.2) / holes, w * 0.44, h * 0.55 / holes, 5);
    cairo_fill(cr);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// A thick portrait frame, drawn at the shape it is shown so it scales with its slot.
void BoldFrame(cairo_t* cr, int w, int h) {
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_rectangle(cr, 22, h - 22, w - 44, -(h - 44));
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  White(cr);
  cairo_fill(cr);
}

void Disc(cairo_t* cr, int w, int h) {
  cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 2, 0, 2 * kPi);
  White(cr);
  cairo_fill(cr);
}

void Triangle(cairo_t* cr, int w, int h) {
  cairo_move_to(cr, w / 2.0, 4);
  cairo_line_to(cr, w - 4, h - 8);
  cairo_line_to(cr, 4, h - 8);
  cairo_close_path(cr);
  White(cr);
  cairo_fill(cr);
}

void Star(cairo_t* cr, int w, int h) {
  const double cx = w / 2.0, cy = h / 2.0;
  for (int i = 0; i < 10; ++i) {
    const double a = -kPi / 2 + i * kPi / 5, r = (i % 2 ? 0.22 : 0.48) * w;
    if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
  White(cr);
  cairo_fill(cr);
}

// Dark edges fading to clear in the middle.
void Vignette(cairo_t* cr, int w, int h) {
  cairo_pattern_t* p = cairo_pattern_create_radial(w / 2.0, h / 2.0, w * 0.25, w / 2.0, h / 2.0, w * 0.75);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 1);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// The card's pieces: rounded background, padlock, "NEW" badge.
void CardBack(cairo_t* cr, int w, int h) {
  RoundedRect(cr, 0, 0, w, h, 18);
  White(cr);
  cairo_fill(cr);
}

void Lock(cairo_t* cr, int w, int h) {
  cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 2, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
  cairo_fill(cr);
  cairo_arc(cr, w / 2.0, h * 0.42, w * 0.16, kPi, 2 * kPi);
  White(cr);
  cairo_set_line_width(cr, w * 0.07);
  cairo_stroke(cr);
  RoundedRect(cr, w * 0.28, h * 0.42, w * 0.44, h * 0.32, 4);
  cairo_fill(cr);
}

void NewBadge(cairo_t* cr, int w, int h) {
  RoundedRect(cr, 1, 1, w - 2, h - 2, h / 2.0 - 1);
  cairo_set_source_rgb(cr, 0.93, 0.23, 0.45);
  cairo_fill(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, h * 0.62);
  cairo_text_extents_t e;
  cairo_text_extents(cr, "NEW", &e);
  cairo_move_to(cr, w / 2.0 - e.width / 2 - e.x_bearing, h / 2.0 - e.height / 2 - e.y_bearing);
  White(cr);
  cairo_show_text(cr, "NEW");
}

std::vector<Picture> Pictures() {
  std::vector<Picture> p = {
      {"neon_photo", 360, 640, NeonPhoto},     {"film_photo", 360, 640, FilmPhoto},
      {"polaroid_photo", 360, 640, PolaroidPhoto}, {"bold_photo", 360, 640, BoldPhoto},
      {"shapes_photo", 360, 640, ShapesPhoto}, {"ring", 512, 512, Ring},
      {"film_edge", 64, 1024, FilmEdge},        {"bold_frame", 360, 640, BoldFrame},
      {"disc", 128, 128, Disc},                {"triangle", 128, 128, Triangle},
      {"star", 128, 128, Star},                {"vignette", 180, 320, Vignette},
      {"card_back", 96, 96, CardBack},         {"lock", 64, 64, Lock},
      {"new_badge", 96, 40, NewBadge},
  };
  for (int k = 0; k < 6; ++k) p.push_back({"slot" + std::to_string(k + 1), 360, 640, Slot(k)});
  return p;
}

}  // namespace

int main(int argc, char** argv) { return pictures::WritePictures(argc, argv, Pictures()); }
