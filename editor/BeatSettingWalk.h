#pragma once
// The walks the beat settings share between the editor and the export: a
// threshold given by hand replaces the song's suggestion, and only effects
// marked user-adjustable take it.

#include "beat/SoundSyncer.h"
#include "composition/ImageSetupManager.h"
#include "editor/ThemeDetails.h"

namespace quib {

inline void SetThreshold(SoundSyncer& effect, float bias) {
  effect.bias = bias;
  effect.autoBias = false;
}

// Every marked effect of the lists, in order; an absent effect throws and
// ends the walk, the ones already set keep their new threshold.
template <class... Lists>
void SetFlaggedThresholds(float bias, const Lists&... lists) {
  auto walk = [bias](const auto& list) {
    for (const auto& ref : list) {
      auto& effect = *ref;
      if (effect._IsAffectedToUserSetting) SetThreshold(effect, bias);
    }
  };
  (walk(lists), ...);
}

inline void SetTransitionThresholds(const ImageSetupManager& m, float bias) {
  SetFlaggedThresholds(bias, m.audioSyncWithColor, m.audioSyncWithImageFillAmount, m.audioSyncWithLight,
                       m.audioSyncWithGivenAxis, m.audioSyncWithRandomLocalPos, m.audioSyncWithLensFlareBright,
                       m.audioSyncWithMtone);
}

inline void SetThemeThresholds(const ThemeDetails& d, float bias) {
  SetFlaggedThresholds(bias, d.effectSyncWithColor, d.effectWithFilleImage, d.effectWithLight, d.effectWithGivenAxis,
                       d.effectObjectVibration, d.effectWithLensFlareBright, d.effetcMTone, d.grayscaleTone);
}

}  // namespace quib
