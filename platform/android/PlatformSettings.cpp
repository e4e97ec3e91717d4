/*
 * Checks and applies a screen size; both sides are tested before anything is written, so a refused
 * 0 x 1280 leaves the old size and mode in place.
 */
#include "platform/android/PlatformSettings.h"

#include <stdexcept>
#include <string>

namespace platform {

void ScreenState::SetResolution(int newWidth, int newHeight, bool newFullScreen) {
  if (newWidth <= 0 || newHeight <= 0) {
    throw std::invalid_argument("screen resolution must be positive, got " + std::to_string(newWidth) + " x " +
                                std::to_string(newHeight));
  }
  width = newWidth;
  height = newHeight;
  fullScreen = newFullScreen;
}

}  // namespace platform
