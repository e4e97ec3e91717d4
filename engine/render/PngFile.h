#pragma once

#include <string>

#include "engine/render/Image.h"

namespace engine {

// Writes a premultiplied image as PNG; throws std::runtime_error naming the file.
void WritePng(const Image& image, const std::string& path);

}  // namespace engine
