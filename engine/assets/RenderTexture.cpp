#include "engine/assets/RenderTexture.h"

#include "engine/core/Errors.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depth) : depth_(depth) {
  // Bounded like decoded pictures: a bad size in a file must not take the machine's memory.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
    throw ArgumentError("render texture size " + std::to_string(width) + " x " + std::to_string(height) +
                        " is outside 1..8192");
  image_ = Image(width, height);
  coverage_.SetNone(width, height);
}

}  // namespace engine
