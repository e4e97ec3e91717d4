#pragma once
// Draws one TextBlock at the size it takes on the target, so text on a
// scaled canvas or in the world is laid out sharp instead of stretched. The
// render scale is rounded to 1/8 steps so a slow zoom lays the text out again
// only now and then.

#include "engine/core/Component.h"
#include "engine/render/Painter.h"
#include "engine/text/TextBlock.h"

namespace engine {

struct TextPlacement {
  Affine toTarget;    // local units (y up) to target pixels
  float unitsPerPixel = 1;  // local units per text pixel at render scale 1
  Vec2 boxTopLeft;      // top-left of the text box in local units
  float alpha = 1;      // multiplied in when drawing (group alpha, the colour's own)
};

// The scale from local text pixels to target pixels, rounded.
float TextRenderScale(const Affine& toTarget, float unitsPerPixel);

// The style with its sizes multiplied by `scale`.
TextStyle ScaledTextStyle(TextStyle style, float scale);

// Warns once per text that `block` cut for being too long, naming `owner`.
void ReportCutText(TextBlock& block, const Component& owner);

// `style` is given at render scale 1; sizes are multiplied by `scale` here.
void DrawTextBlock(TextBlock& block, TextStyle style, float scale, const TextPlacement& at, Painter& painter,
                   const DrawOptions& options);

}  // namespace engine
