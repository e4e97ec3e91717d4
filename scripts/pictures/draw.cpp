// Draws the editor's pictures with Cairo: one function per picture, listed
// in kPictures. Icons are white on transparent so the scene tints them.
//
//   scripts/make-pictures            (writes scenes/editor/pictures/*.png)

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

// Uses whatever colour is set and clears the path, so each shape needs its own call but the colour
// carries over. Round caps reach half the width past the ends of a line.
void Stroke(cairo_t* cr, double width) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// A rounded panel (9-slice friendly: corners of 24 px).
void Panel(cairo_t* cr, int w, int h) {
  RoundedRect(cr, 0, 0, w, h, 24);
  White(cr);
  cairo_fill(cr);
}

void Circle(cairo_t* cr, int w, int h) {
  // One pixel of margin leaves room for the smoothed edge: a 96 px picture gets a radius of 47.
  cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 1, 0, 2 * kPi);
  White(cr);
  cairo_fill(cr);
}

// Bottom-bar button backgrounds: not chosen (outline), chosen (filled).
void BottomOff(cairo_t* cr, int w, int h) {
  // A stroke lies half on each side of its path, so an inset of 3 with a 3 px line leaves 1.5 px
  // clear around it.
  RoundedRect(cr, 3, 3, w - 6, h - 6, 22);
  White(cr, 0.5);
  Stroke(cr, 3);
}
// Drawn in the app's own colours: the scene shows it untinted.
void BottomOn(cairo_t* cr, int w, int h) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.93, 0.23, 0.45, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.45, 0.20, 0.90, 1);
  RoundedRect(cr, 2, 2, w - 4, h - 4, 22);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // Cairo's context holds its own reference to the source, so this only gives up ours.
  cairo_pattern_destroy(p);
}

// Card borders: marked (thick) and unmarked (thin).
void BorderOn(cairo_t* cr, int w, int h) {
  // The inset is half the line width, so the border's outer edge falls exactly on the picture's
  // edge. Change both numbers together or the line is cut off.
  RoundedRect(cr, 4, 4, w - 8, h - 8, 16);
  White(cr);
  Stroke(cr, 8);
}
void BorderOff(cairo_t* cr, int w, int h) {
  RoundedRect(cr, 2, 2, w - 4, h - 4, 16);
  White(cr, 0.35);
  Stroke(cr, 3);
}

// The highlight under a chosen bottom-bar button's label.
void Underline(cairo_t* cr, int w, int h) {
  // A radius of half the height makes the ends full half circles: 6 px for the 12 px high picture.
  RoundedRect(cr, 0, 0, w, h, h / 2.0);
  White(cr);
  cairo_fill(cr);
}

// Like the other icons, this uses fixed coordinates for a 96 x 96 picture and ignores the size it
// is given, so another size in the list would crop it or leave space, not scale it. Roof, walls
// and door are three open lines in one stroke.
void IconHome(cairo_t* cr, int, int) {
  cairo_move_to(cr, 16, 46);
  cairo_line_to(cr, 48, 16);
  cairo_line_to(cr, 80, 46);
  cairo_move_to(cr, 26, 40);
  cairo_line_to(cr, 26, 80);
  cairo_line_to(cr, 70, 80);
  cairo_line_to(cr, 70, 40);
  cairo_move_to(cr, 42, 80);
  cairo_line_to(cr, 42, 60);
  cairo_line_to(cr, 54, 60);
  cairo_line_to(cr, 54, 80);
  White(cr);
  Stroke(cr, 7);
}

void IconPhotos(cairo_t* cr, int, int) {
  RoundedRect(cr, 12, 20, 72, 56, 8);
  White(cr);
  Stroke(cr, 6);
  cairo_move_to(cr, 18, 70);
  cairo_line_to(cr, 40, 46);
  cairo_line_to(cr, 56, 62);
  cairo_line_to(cr, 66, 52);
  cairo_line_to(cr, 80, 68);
  Stroke(cr, 6);
  // The stroke before this emptied the path, so the arc starts on its own with no line leading to
  // it.
  cairo_arc(cr, 64, 36, 6, 0, 2 * kPi);
  cairo_fill(cr);
}

void IconMusic(cairo_t* cr, int, int) {
  White(cr);
  cairo_move_to(cr, 38, 70);
  cairo_line_to(cr, 38, 20);
  cairo_line_to(cr, 76, 12);
  cairo_line_to(cr, 76, 62);
  Stroke(cr, 6);
  cairo_arc(cr, 30, 70, 10, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_arc(cr, 68, 62, 10, 0, 2 * kPi);
  cairo_fill(cr);
}

// Adds an arrowhead to the current path with its tip at (x, y), pointing along (dx, dy); the
// caller strokes it. The direction may have any length except zero, as it is divided by that
// length. Each barb goes 12 back and 9 to the side: tip (82, 28) with direction (1, 0) gives (70,
// 37), (82, 28), (70, 19).
void Arrow(cairo_t* cr, double x, double y, double dx, double dy) {
  const double len = std::hypot(dx, dy), ux = dx / len, uy = dy / len;
  cairo_move_to(cr, x - ux * 12 - uy * 9, y - uy * 12 + ux * 9);
  cairo_line_to(cr, x, y);
  cairo_line_to(cr, x - ux * 12 + uy * 9, y - uy * 12 - ux * 9);
}

void IconShuffle(cairo_t* cr, int, int) {
  White(cr);
  cairo_move_to(cr, 14, 28);
  cairo_curve_to(cr, 46, 28, 50, 68, 80, 68);
  cairo_move_to(cr, 14, 68);
  cairo_curve_to(cr, 46, 68, 50, 28, 80, 28);
  // The tips sit 2 px beyond the ends of the curves, so the heads, not the lines, form the
  // outermost points.
  Arrow(cr, 82, 28, 1, 0);
  Arrow(cr, 82, 68, 1, 0);
  Stroke(cr, 6);
}

void IconExport(cairo_t* cr, int, int) {
  White(cr);
  cairo_move_to(cr, 48, 60);
  cairo_line_to(cr, 48, 12);
  // Up is negative y in Cairo, hence the direction (0, -1); the barbs end at (57, 24) and (39,
  // 24).
  Arrow(cr, 48, 12, 0, -1);
  cairo_move_to(cr, 20, 48);
  cairo_line_to(cr, 20, 82);
  cairo_line_to(cr, 76, 82);
  cairo_line_to(cr, 76, 48);
  Stroke(cr, 7);
}

// A drop of ink crossed out: the watermark goes.
void IconNoWatermark(cairo_t* cr, int, int) {
  White(cr);
  cairo_move_to(cr, 48, 12);
  cairo_curve_to(cr, 30, 40, 24, 52, 24, 60);
  // Runs from the left side to the right through the bottom, as angles grow clockwise on screen. A
  // plain cairo_arc between these angles would pass over the top.
  cairo_arc_negative(cr, 48, 60, 24, kPi, 0);
  cairo_curve_to(cr, 72, 52, 66, 40, 48, 12);
  Stroke(cr, 6);
  cairo_move_to(cr, 16, 16);
  cairo_line_to(cr, 80, 80);
  Stroke(cr, 7);
}

void IconReplay(cairo_t* cr, int, int) {
  White(cr);
  // Sweeps 1.8 pi, or 324 degrees, leaving a gap of 36 degrees at the top.
  cairo_arc(cr, 48, 50, 30, -kPi * 0.35, kPi * 1.45);
  Stroke(cr, 8);
  const double a = -kPi * 0.35;
  // The head sits at the start of the arc, so the tangent is reversed by the two factors of -1 to
  // point out into the gap, counter-clockwise.
  Arrow(cr, 48 + 30 * std::cos(a), 50 + 30 * std::sin(a), -std::sin(a) * -1, std::cos(a) * -1);
  Stroke(cr, 8);
}

void IconReset(cairo_t* cr, int, int) {
  White(cr);
  // The gap is 72 degrees wide and centred on the right-hand side.
  cairo_arc(cr, 48, 48, 28, kPi * 0.2, kPi * 1.8);
  Stroke(cr, 7);
  const double a = kPi * 1.8;
  // Here the head is at the end of the arc, so the plain tangent already points onward, clockwise.
  Arrow(cr, 48 + 28 * std::cos(a), 48 + 28 * std::sin(a), -std::sin(a), std::cos(a));
  Stroke(cr, 7);
}

void IconLayers(cairo_t* cr, int, int) {
  White(cr);
  // Drawn from the lowest sheet up, so the filled top one, spanning y 14 to 50, is painted last
  // and hides the outlines under it.
  for (int i = 2; i >= 0; --i) {
    const double y = 28 + i * 16;
    cairo_move_to(cr, 48, y - 14);
    cairo_line_to(cr, 82, y + 4);
    cairo_line_to(cr, 48, y + 22);
    cairo_line_to(cr, 14, y + 4);
    cairo_close_path(cr);
    if (i == 0) {
      cairo_fill(cr);
    } else {
      Stroke(cr, 5);
    }
  }
}

void IconTemplates(cairo_t* cr, int, int) {
  White(cr);
  RoundedRect(cr, 14, 14, 68, 68, 10);
  Stroke(cr, 6);
  // Three lines of 40, 32 and 24 px, like text with a ragged right edge.
  cairo_move_to(cr, 28, 38);
  cairo_line_to(cr, 68, 38);
  cairo_move_to(cr, 28, 52);
  cairo_line_to(cr, 60, 52);
  cairo_move_to(cr, 28, 66);
  cairo_line_to(cr, 52, 66);
  Stroke(cr, 6);
}

void IconThemes(cairo_t* cr, int, int) {
  White(cr);
  cairo_arc(cr, 48, 48, 32, 0, 2 * kPi);
  Stroke(cr, 6);
  const double dots[][2] = {{34, 36}, {54, 28}, {66, 46}, {36, 58}};
  // Each dot is filled by itself; arcs gathered in one path would be joined by lines.
  for (auto& d : dots) {
    cairo_arc(cr, d[0], d[1], 6, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

void IconTransitions(cairo_t* cr, int, int) {
  White(cr);
  RoundedRect(cr, 10, 26, 40, 44, 6);
  Stroke(cr, 6);
  // Starts 4 px before the outlined card ends, so the two overlap.
  RoundedRect(cr, 46, 26, 40, 44, 6);
  cairo_fill(cr);
}

void IconFrames(cairo_t* cr, int, int) {
  White(cr);
  cairo_rectangle(cr, 14, 14, 68, 68);
  Stroke(cr, 6);
  cairo_rectangle(cr, 28, 28, 40, 40);
  Stroke(cr, 4);
}

void IconClose(cairo_t* cr, int, int) {
  White(cr);
  cairo_move_to(cr, 26, 26);
  cairo_line_to(cr, 70, 70);
  cairo_move_to(cr, 70, 26);
  cairo_line_to(cr, 26, 70);
  Stroke(cr, 8);
}

void Spinner(cairo_t* cr, int, int) {
  // Twelve spokes 30 degrees apart, clockwise from the right. Opacity climbs from 0.15 to 1 at the
  // last, and every spoke is stroked separately because a stroke has one colour.
  for (int i = 0; i < 12; ++i) {
    const double a = i * kPi / 6;
    White(cr, 0.15 + 0.85 * i / 11.0);
    cairo_move_to(cr, 48 + 20 * std::cos(a), 48 + 20 * std::sin(a));
    cairo_line_to(cr, 48 + 38 * std::cos(a), 48 + 38 * std::sin(a));
    Stroke(cr, 8);
  }
}

// A vertical fade from clear to white: the bottom bar's shade.
void Shade(cairo_t* cr, int w, int h) {
  // Colour changes only with height, so a narrow picture is enough; the list makes it 8 px wide.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 1);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Overlay layers over the 9:16 preview, in the order the layer button steps
// through them: none, a dark vignette, a warm light leak from the top left.
void LayerNone(cairo_t*, int, int) {}
void LayerVignette(cairo_t* cr, int w, int h) {
  // At 180 x 320 the clear centre has a radius of 63 and full darkness is reached at 198. The
  // corners are about 184 away, so they stay a little below the 0.85 limit.
  cairo_pattern_t* p = cairo_pattern_create_radial(w / 2.0, h / 2.0, w * 0.35, w / 2.0, h / 2.0, h * 0.62);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.85);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}
void LayerLightLeak(cairo_t* cr, int w, int h) {
  // The glow ends 256 px from the corner in a 320 px high picture. Beyond that Cairo repeats the
  // last stop, which is fully clear.
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, h * 0.8);
  cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 0.62, 0.25, 0.75);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 0.95, 0.25, 0.45, 0.3);
  // Same colour as the middle stop, so from there outward only the opacity falls.
  cairo_pattern_add_color_stop_rgba(p, 1, 0.95, 0.25, 0.45, 0);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// The layer button's own picture: stacked sheets, filled while the last
// layer is on.
void LayerButton(cairo_t* cr, bool last) {
  for (int i = 0; i < 3; ++i) {
    const double y = 26 + i * 14;
    cairo_move_to(cr, 48, y);
    cairo_line_to(cr, 78, y + 12);
    cairo_line_to(cr, 48, y + 24);
    cairo_line_to(cr, 18, y + 12);
    cairo_close_path(cr);
    if (last && i == 0) {
      White(cr);
      // Keeps the path, since the stroke below outlines the same sheet; a plain fill would leave
      // it nothing to draw.
      cairo_fill_preserve(cr);
    }
    White(cr);
    Stroke(cr, 5);
  }
}
// These two fix the flag so that the button fits the draw signature of Picture.
void LayerButtonOff(cairo_t* cr, int, int) { LayerButton(cr, false); }
void LayerButtonOn(cairo_t* cr, int, int) { LayerButton(cr, true); }

// The watermark's mark: a note in a ring, white so the export tints it.
void WatermarkMark(cairo_t* cr, int w, int h) {
  // At 64 px the radius is 28 and the 5 px line reaches 30.5, just inside the edge. Positions
  // scale with the picture, but line widths do not.
  cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 4, 0, 2 * kPi);
  White(cr);
  Stroke(cr, 5);
  cairo_arc(cr, w * 0.42, h * 0.66, w * 0.11, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_move_to(cr, w * 0.52, h * 0.66);
  cairo_line_to(cr, w * 0.52, h * 0.26);
  cairo_line_to(cr, w * 0.70, h * 0.34);
  Stroke(cr, 5);
}

// What a catalogue card shows until its own picture has loaded (or when it
// never does): a dark card with a faint picture mark, in its own colours.
void ThumbPlaceholder(cairo_t* cr, int w, int h) {
  cairo_set_source_rgba(cr, 0.17, 0.18, 0.24, 1);
  cairo_paint(cr);
  // Centres the 96 px icon: in a 132 x 184 card its origin moves to (18, 44).
  cairo_translate(cr, (w - 96) / 2.0, (h - 96) / 2.0);
  // IconPhotos sets its own solid white, so it is drawn to a group and faded as a whole.
  // Overlapping strokes then do not show up brighter.
  cairo_push_group(cr);
  IconPhotos(cr, 96, 96);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.3);
}

const std::vector<Picture>& Pictures() {
  // The name becomes the file name, and the two sizes set the surface and are passed to the draw
  // function. Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<Picture> kPictures = {
      {"panel", 96, 96, Panel},
      {"circle", 96, 96, Circle},
      {"bottom_off", 128, 128, BottomOff},
      {"bottom_on", 128, 128, BottomOn},
      {"border_on", 96, 96, BorderOn},
      {"border_off", 96, 96, BorderOff},
      {"underline", 64, 12, Underline},
      {"shade", 8, 128, Shade},
      {"icon_home", 96, 96, IconHome},
      {"icon_photos", 96, 96, IconPhotos},
      {"icon_music", 96, 96, IconMusic},
      {"icon_shuffle", 96, 96, IconShuffle},
      {"icon_export", 96, 96, IconExport},
      {"icon_nowatermark", 96, 96, IconNoWatermark},
      {"icon_replay", 96, 96, IconReplay},
      {"icon_reset", 96, 96, IconReset},
      {"icon_layers", 96, 96, IconLayers},
      {"icon_templates", 96, 96, IconTemplates},
      {"icon_themes", 96, 96, IconThemes},
      {"icon_transitions", 96, 96, IconTransitions},
      {"icon_frames", 96, 96, IconFrames},
      {"icon_close", 96, 96, IconClose},
      {"spinner", 96, 96, Spinner},
      {"layer_none", 90, 160, LayerNone},
      {"layer_vignette", 180, 320, LayerVignette},
      {"layer_lightleak", 180, 320, LayerLightLeak},
      {"layer_button_off", 96, 96, LayerButtonOff},
      {"layer_button_on", 96, 96, LayerButtonOn},
      {"watermark_mark", 64, 64, WatermarkMark},
      {"thumb_placeholder", 132, 184, ThumbPlaceholder},
  };
  return kPictures;
}

}  // namespace

// The exit code comes from WritePictures: 0 when all were written, 1 on a failed write, 2 on wrong
// arguments.
int main(int argc, char** argv) { return pictures::WritePictures(argc, argv, Pictures(), CAIRO_ANTIALIAS_BEST); }
