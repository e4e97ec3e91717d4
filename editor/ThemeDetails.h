#pragma once
// The descriptor on the root of every theme (and frame) object: its photo
// slots, its main image and the beat effects the user's beat slider reaches.

#include <vector>

#include "beat/SynchronizeColor.h"
#include "beat/SynchronizeFlare.h"
#include "beat/SynchronizeGrayscaleToneMode.h"
#include "beat/SynchronizeImageFill.h"
#include "beat/SynchronizeLight.h"
#include "beat/SynchronizeScale.h"
#include "beat/SynchronizeUiEffectToneMode.h"
#include "beat/SynchronizeVibration.h"
#include "engine/core/Animator.h"
#include "engine/core/Component.h"
#include "engine/ui/UiImage.h"

namespace quib {

// One photo slot: every image here shows the same photo.
struct UserImageList : engine::Record {
  std::vector<engine::Ref<engine::UiImage>> _Images;
  void Fields(engine::FieldVisitor& v) override { engine::Field(v, "_Images", _Images); }
};

class ThemeDetails : public engine::Component {
  QUIB_COMPONENT(ThemeDetails)

 public:
  template <class T>
  using List = std::vector<engine::Ref<T>>;

  std::vector<UserImageList> lstOfUserImage;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::UiImage> img;
  List<SynchronizeColor> effectSyncWithColor;
  List<SynchronizeImageFill> effectWithFilleImage;
  List<SynchronizeLight> effectWithLight;
  List<SynchronizeScale> effectWithGivenAxis;
  List<SynchronizeVibration> effectObjectVibration;
  List<SynchronizeFlare> effectWithLensFlareBright;
  List<SynchronizeUiEffectToneMode> effetcMTone;
  List<SynchronizeGrayscaleToneMode> grayscaleTone;
  bool isTextUnlocked = false;

  void Fields(engine::FieldVisitor& v) override;
  bool WantsUpdate() const override { return false; }

  // Every image of every photo slot, in slot order.
  template <class F>
  void ForEachUserImage(F&& f) const {
    for (auto& slot : lstOfUserImage)
      for (auto& image : slot._Images) f(*image);
  }
};

}  // namespace quib
