/*
 * Counts down each photo's share of the song and, when it runs out, sets the next animator bool,
 * which moves the transition on by one slot. SetUpAnimationData fills the timing record and sets
 * isSetupDone at its end; until then Update does nothing. FillSlots is separate from the timing
 * and only puts pictures into the slots. Once the last slot is reached, isItLastImage holds the
 * slideshow still until the timing is set up again.
 */
#include "composition/ImageSetupManager.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"

namespace quib {

void ImageData::Fields(engine::FieldVisitor& v) { engine::Field(v, "_Image", _Image); }

void ImageData::SetSprite(const engine::AssetPtr<engine::SpriteAsset>& sprite) const {
  for (const auto& image : _Image) image->sprite = sprite;
}

void ImagesManager::Fields(engine::FieldVisitor& v) {
  using engine::Field;
  Field(v, "_TotalImages", _TotalImages);
  Field(v, "clipLength", clipLength);
  Field(v, "calculateDistance", calculateDistance);
  Field(v, "distance", distance);
  Field(v, "CurrentImage", CurrentImage);
  Field(v, "Counter", Counter);
}

void ImagesManager::ResetImageManager() {
  _TotalImages = 0;
  clipLength = calculateDistance = distance = CurrentImage = Counter = 0;
}

void ImageSetupManager::Fields(engine::FieldVisitor& v) {
  using engine::Field;
  Field(v, "lstOFImage", lstOFImage);
  Field(v, "imgManager", imgManager);
  Field(v, "isItLastImage", isItLastImage);
  Field(v, "isSetupDone", isSetupDone);
  Field(v, "animator", animator);
  Field(v, "audioSyncWithColor", audioSyncWithColor);
  Field(v, "audioSyncWithImageFillAmount", audioSyncWithImageFillAmount);
  Field(v, "audioSyncWithLight", audioSyncWithLight);
  Field(v, "audioSyncWithGivenAxis", audioSyncWithGivenAxis);
  Field(v, "audioSyncWithRandomLocalPos", audioSyncWithRandomLocalPos);
  Field(v, "audioSyncWithLensFlareBright", audioSyncWithLensFlareBright);
  Field(v, "audioSyncWithMtone", audioSyncWithMtone);
}

// Stops at the end of the shorter list, so photos beyond the last slot are left out.
void ImageSetupManager::FillSlots(const std::vector<engine::AssetPtr<engine::SpriteAsset>>& photos) const {
  for (size_t i = 0; i < lstOFImage.size() && i < photos.size(); ++i) lstOFImage[i].SetSprite(photos[i]);
}

// With 6 slots, a 30 second song and 3 chosen photos, distance is 30 / 3 = 10, so the steps fall
// due at about 10, 20, 30, 40 and 50 seconds of scaled time.
void ImageSetupManager::SetUpAnimationData(const std::vector<float>& lsfOfFloat) {
  imgManager.ResetImageManager();
  isItLastImage = false;
  try {
    if (lsfOfFloat.empty()) throw engine::IndexOutOfRangeError("the timing list is empty");
    imgManager._TotalImages = static_cast<int32_t>(lsfOfFloat[0]);
    if (lsfOfFloat.size() < 2)
      throw engine::IndexOutOfRangeError("the timing list holds no song length");
    imgManager.clipLength = lsfOfFloat[1];
  } catch (const engine::EngineError& e) {
    // A list that is too short ends the setup before isSetupDone is set, so a component never set
    // up before stays idle.
    PrintLog("Found an error on SetUpAnimationData : " + std::string(e.what()));
    return;
  }
  // Divided by the photos chosen, not the slots: the six slots repeat them.
  imgManager.distance = imgManager.clipLength / static_cast<float>(ExportController::instance->selectedImageCount);
  imgManager.calculateDistance = imgManager.distance;
  isSetupDone = true;
}

void ImageSetupManager::Update() {
  if (!isSetupDone || isItLastImage) return;
  float dt = engine::Time::deltaTime();
  ImagesManager& m = imgManager;
  if (m.calculateDistance > 0) {
    // With the song stopped the countdown is cut short: one slot every second frame.
    if (engine::Time::timeScale() == 0) m.calculateDistance = 0;
    m.calculateDistance -= dt;
  } else if (m.CurrentImage >= static_cast<float>(m._TotalImages - 1)) {
    // With 6 slots there are 5 moves, Image0 to Image4; CurrentImage is then 5, which equals 6 -
    // 1, and the run ends.
    isItLastImage = true;
  } else {
    m.calculateDistance = m.distance;
    animator->SetBool("Image" + std::to_string(static_cast<int>(m.CurrentImage)), true);
    m.CurrentImage += 1;
  }
  m.Counter += dt;
}

}  // namespace quib
