#pragma once
// The slideshow of a transition: its photo slots and the timing that steps the
// transition's animation from slot to slot, so that the photos the user chose
// share the song's length equally. Every transition object carries one at its
// root; the editor's preview and the export run the same timing.
//
// The animator has the state "Image0" and bool parameters "Image0" ...
// "Image4"; parameter k moves the transition on from slot k to slot k + 1.

#include <cstdint>
#include <vector>

#include "beat/SynchronizeColor.h"
#include "beat/SynchronizeFlare.h"
#include "beat/SynchronizeImageFill.h"
#include "beat/SynchronizeLight.h"
#include "beat/SynchronizeScale.h"
#include "beat/SynchronizeUiEffectToneMode.h"
#include "beat/SynchronizeVibration.h"
#include "engine/assets/TextureAsset.h"
#include "engine/core/Animator.h"
#include "engine/core/Component.h"
#include "engine/ui/UiImage.h"

namespace quib {

// The image components that together show one photo slot.
struct ImageData : engine::Record {
  std::vector<engine::Ref<engine::UiImage>> _Image;

  void Fields(engine::FieldVisitor& v) override;
  void SetSprite(const engine::AssetPtr<engine::SpriteAsset>& sprite) const;
};

// The slideshow's timing, in seconds of scaled time.
struct ImagesManager : engine::Record {
  int32_t _TotalImages = 0;
  float clipLength = 0;
  float calculateDistance = 0;  // left until the next step
  float distance = 0;           // each photo's share of the song
  float CurrentImage = 0;       // index of the next step
  float Counter = 0;            // time run; read by nothing

  void Fields(engine::FieldVisitor& v) override;
  void ResetImageManager();
};

class ImageSetupManager : public engine::Component {
  QUIB_COMPONENT(ImageSetupManager)

 public:
  std::vector<ImageData> lstOFImage;
  ImagesManager imgManager;
  bool isItLastImage = false;
  bool isSetupDone = false;
  engine::Ref<engine::Animator> animator;
  std::vector<engine::Ref<SynchronizeColor>> audioSyncWithColor;
  std::vector<engine::Ref<SynchronizeImageFill>> audioSyncWithImageFillAmount;
  std::vector<engine::Ref<SynchronizeLight>> audioSyncWithLight;
  std::vector<engine::Ref<SynchronizeScale>> audioSyncWithGivenAxis;
  std::vector<engine::Ref<SynchronizeVibration>> audioSyncWithRandomLocalPos;
  std::vector<engine::Ref<SynchronizeFlare>> audioSyncWithLensFlareBright;
  std::vector<engine::Ref<SynchronizeUiEffectToneMode>> audioSyncWithMtone;

  void Fields(engine::FieldVisitor& v) override;
  void Update() override;

  // Slot i shows photos[i]; slots beyond the photos keep their own pictures.
  void FillSlots(const std::vector<engine::AssetPtr<engine::SpriteAsset>>& photos) const;

  // [slot count, song length in seconds, length per slot]; each photo is shown
  // for the song's length over the number of photos the user chose.
  void SetUpAnimationData(const std::vector<float>& lsfOfFloat);
};

}  // namespace quib
