// Lyric text from anywhere (lyrics files, the host, downloads) through
// shaping, wrapping and drawing: any bytes must lay out and draw in bounded
// time and size, never crash.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/text/TextLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the box and its wrapping; the rest is the text.
  const uint8_t pick = data[0];
  engine::TextStyle style;
  style.fontSize = 8.0f + pick % 48;
  style.wrap = (pick & 0x40) != 0;
  style.width = (pick & 0x80) ? 0.0f : 120.0f + 4 * (pick % 64);
  style.height = (pick & 0x20) ? 90.0f : 0.0f;
  style.align = static_cast<engine::TextAlign>(pick % 3);
  style.outline.enabled = (pick & 0x10) != 0;
  style.outline.width = 2;
  const engine::TextLayout layout(std::string(reinterpret_cast<const char*>(data + 1), size - 1), style);
  const engine::TextMetrics& m = layout.Metrics();
  if (m.clusters > engine::TextLayout::kMaxCharacters) __builtin_trap();
  const engine::RenderedText drawn = layout.Draw(style, m.clusters / 2);
  if (!drawn.image) __builtin_trap();
  (void)layout.Runs();
  return 0;
}
