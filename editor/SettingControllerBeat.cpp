#include <cmath>

#include "composition/ImageSetupManager.h"
#include "editor/SettingController.h"
#include "editor/ThemeDetails.h"

namespace quib {
namespace {

// A threshold set by the user replaces the one the song would suggest.
template <class... Lists>
void SetUserThreshold(float bias, const Lists&... lists) {
  auto walk = [bias](const auto& list) {
    for (auto& effect : list)
      if (effect->_IsAffectedToUserSetting) {
        effect->bias = bias;
        effect->autoBias = false;
      }
  };
  (walk(lists), ...);
}

}  // namespace

void SettingController::ApplyingBeatSettingForTheme(ThemeDetails& d) {
  SetUserThreshold(std::fabs(sliderBeat->value()), d.effectSyncWithColor, d.effectWithFilleImage, d.effectWithLight,
                   d.effectWithGivenAxis, d.effectObjectVibration, d.effectWithLensFlareBright, d.effetcMTone,
                   d.grayscaleTone);
}

void SettingController::ApplyingBeatSettingForMultipleTheme(ImageSetupManager& m) {
  SetUserThreshold(std::fabs(sliderBeat->value()), m.audioSyncWithColor, m.audioSyncWithImageFillAmount,
                   m.audioSyncWithLight, m.audioSyncWithGivenAxis, m.audioSyncWithRandomLocalPos,
                   m.audioSyncWithLensFlareBright, m.audioSyncWithMtone);
}

}  // namespace quib
