#pragma once
// The rendering dialog of the export scene: a bar, a filling frame, a
// percentage and a frame-rate read-out driven by how much of the song has
// played; then the rate-us prompt (until the user has rated once) or the
// share screen, with network B's interstitial when the user declines to rate.
// The dialog is an overlay of the screen, never part of the recorded picture.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace quib {

class DialogManager : public engine::Component {
  QUIB_COMPONENT(DialogManager)

 public:
  static constexpr const char* kRateUsKey = "ShouldShowRateUs";
  static constexpr int kRateUsOffered = 11;
  static constexpr int kRateUsDone = 10;

  static engine::Ref<DialogManager> instance;

  engine::Ref<engine::GameObject> rateUsPanel;
  engine::Ref<engine::GameObject> renderingDialogWithoutAd;
  engine::Ref<engine::GameObject> backGround;
  engine::Ref<engine::GameObject> adLoadingPanel;
  engine::Ref<engine::Slider> downloaderSlide;
  engine::Ref<engine::UiImage> frameImage;
  engine::Ref<engine::Text> prTxt;
  engine::Ref<engine::Text> fps;
  bool isInterADLoaded = false;
  float currentTime = 0;
  bool shouldShowRateUsDialog = false;

  void Fields(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& t) override;
  void Awake() override { instance = this; }
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OnStopCapturing(const std::string& ads);
  void OnRateUsClick();
  void OnClickLater();
  bool isInProcess() const;

  void OnInterAdLoaded();
  void OnInterFailedToLoad();
  void OnInterAdClosed();

  engine::Routine WaitForSomeTimeAndLoadAd();
  engine::Routine DDWaitBeforeAdLoad();

 private:
  void Unsubscribe();
};

}  // namespace quib
