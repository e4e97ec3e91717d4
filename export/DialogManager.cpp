/*
 * Shows the export's progress and leads the user from the finished recording to the share screen.
 * Update works out the progress from the time the song has been playing. When the host calls
 * OnStopCapturing, the dialogs shrink away and either the rating panel or the share screen
 * follows. From the rating panel, one button opens the store page and the other may show an
 * interstitial first. The ad callbacks feed isInterADLoaded, which decides whether that
 * interstitial is tried.
 */
#include "export/DialogManager.h"

#include <algorithm>

#include "ads/ADManager.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Format.h"
#include "engine/util/NumberText.h"
#include "export/ApplyExportSetting.h"
#include "export/CaptureController.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"

namespace quib {

engine::Ref<DialogManager> DialogManager::instance;

namespace {
const engine::Vec3 kFull{1, 1, 1};
const engine::Vec3 kNone{0, 0, 0};
std::string MessageOf(const std::exception& e) { return engine::Describe(e).message; }
}  // namespace

void DialogManager::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "rateUsPanel", rateUsPanel);
  engine::Field(v, "renderingDialogWithoutAd", renderingDialogWithoutAd);
  engine::Field(v, "backGround", backGround);
  engine::Field(v, "adLoadingPanel", adLoadingPanel);
  engine::Field(v, "downloaderSlide", downloaderSlide);
  engine::Field(v, "frameImage", frameImage);
  engine::Field(v, "prTxt", prTxt);
  engine::Field(v, "fps", fps);
  engine::Field(v, "isInterADLoaded", isInterADLoaded);
  engine::Field(v, "currentTime", currentTime);
  engine::Field(v, "shouldShowRateUsDialog", shouldShowRateUsDialog);
}

void DialogManager::Methods(engine::MethodTable& t) {
  t.Host("OnStopCapturing", [this](const std::string& ads) { OnStopCapturing(ads); });
  t.Method("OnRateUsClick", [this] { OnRateUsClick(); });
  t.Method("OnClickLater", [this] { OnClickLater(); });
}

void DialogManager::Start() {
  try {
    // On the first run the key is missing, so the offer is stored and shown. It keeps coming back
    // on later exports until OnRateUsClick stores the done value.
    if (engine::PlayerPrefs::HasKey(kRateUsKey)) {
      shouldShowRateUsDialog = engine::PlayerPrefs::GetInt(kRateUsKey) == kRateUsOffered;
    } else {
      engine::PlayerPrefs::SetInt(kRateUsKey, kRateUsOffered);
      shouldShowRateUsDialog = true;
    }
    downloaderSlide->set_value(0);
    currentTime = 0;
  } catch (const std::exception& e) {
    PrintLog("Found an error on Dialog Manager " + MessageOf(e));
  }
  // Reset before the handlers are added and the ad is requested, so a quick load result is not
  // overwritten.
  isInterADLoaded = false;
  if (engine::Application::IsHosted()) {
    auto& ads = *ADManager::Instance;
    // Each handler is registered with this object and a member pointer, the same pair that Remove
    // is given later to find it. All three are in place before the load starts, so its result
    // cannot be missed.
    ads.OnInterAdClosed.Add(this, &DialogManager::OnInterAdClosed, [this] { OnInterAdClosed(); });
    ads.OnInterAdFailedToLoad.Add(this, &DialogManager::OnInterFailedToLoad, [this] { OnInterFailedToLoad(); });
    ads.OnInterAdLoaded.Add(this, &DialogManager::OnInterAdLoaded, [this] { OnInterAdLoaded(); });
    ads.LoadFBInterAd();
  }
  engine::Tweens::Scale(backGround->transform(), kFull, 1.0f).SetUpdate(true);
}

// Standalone, the progress follows the song alone. Hosted, it also needs a running recording, so
// this turns false as soon as StopCapturing begins or the recording is dropped.
bool DialogManager::isInProcess() const {
  if (!engine::Application::IsHosted()) return true;
  return CaptureController::instance && CaptureController::instance->inProgress;
}

void DialogManager::Update() {
  try {
    const float step = engine::Time::deltaTime();
    fps->text = "FPS :- " + engine::ToText(1.0f / step);
    // Time is counted only while the song plays, so loading before it does not move the bar.
    if (!downloaderSlide || !ApplyExportSetting::instance->audioSource->isPlaying()) return;
    currentTime += step;
    const float length = ExportController::instance->selectionAudioClip->clip->Length();
    // At 45 seconds of a 180 second song this is 25, and the slider and the picture's fill get
    // 0.25.
    const float percent = currentTime * 100 / length;
    if (percent <= 100 && isInProcess()) {
      const float fraction = currentTime * 100 / length / 100;
      downloaderSlide->set_value(fraction);
      frameImage->fillAmount = std::clamp(fraction, 0.0f, 1.0f);
      // Reads the slider back instead of using the fraction, so the text shows the value the
      // slider holds.
      prTxt->text = engine::Format("{0:P0}", downloaderSlide->value());
    } else if (percent > 10) {
      // Both stop at their maximum of 1: full.
      downloaderSlide->set_value(100);
      frameImage->fillAmount = 1;
      prTxt->text = engine::Format("{0:P0}", downloaderSlide->value());
    }
  } catch (const std::exception& e) {
    PrintLog("Found an error on Dialog manager :- " + MessageOf(e));
  }
}

// The host's argument is not used; whether the rating panel comes next depends on the stored
// preference alone.
void DialogManager::OnStopCapturing(const std::string&) {
  engine::Tweens::Scale(backGround->transform(), kNone, 1.5f);
  engine::Tweens::Scale(renderingDialogWithoutAd->transform(), kNone, 0.5f);
  StartCoroutine(WaitForSomeTimeAndLoadAd(), "WaitForSomeTimeAndLoadAd");
}

engine::Routine DialogManager::WaitForSomeTimeAndLoadAd() {
  co_await engine::WaitForSeconds{0.1f};
  engine::Tweens::Scale(adLoadingPanel->transform(), kNone, 0.7f);
  PrintLog("Is Inter ad loaded :-" + engine::ToText(isInterADLoaded));
  // With the rating panel up, the routine ends here and the user's click carries on through
  // OnRateUsClick or OnClickLater. Otherwise the share screen opens directly.
  if (shouldShowRateUsDialog) {
    renderingDialogWithoutAd->SetActive(false);
    engine::Tweens::Scale(rateUsPanel->transform(), kFull, 0.3f);
  } else {
    CaptureController::instance->PlayerScreen("ads");
  }
}

void DialogManager::OnRateUsClick() {
  // Stored before the store page opens, so the answer is already recorded when the user leaves the
  // app.
  engine::PlayerPrefs::SetInt(kRateUsKey, kRateUsDone);
  engine::Application::OpenURL("market://details?id=" + engine::Application::identifier());
  CaptureController::instance->PlayerScreenRate();
}

void DialogManager::OnClickLater() { StartCoroutine(DDWaitBeforeAdLoad(), "DDWaitBeforeAdLoad"); }

engine::Routine DialogManager::DDWaitBeforeAdLoad() {
  engine::Tweens::Scale(rateUsPanel->transform(), kNone, 0.5f);
  // Lasts as long as the panel's shrinking, so the panel is gone before an interstitial or the
  // share screen appears.
  co_await engine::WaitForSeconds{0.5f};
  // An interstitial that cannot be shown after all must not strand the user
  // on an empty screen: the share screen follows as if none had loaded.
  if (isInterADLoaded && ADManager::Instance && ADManager::Instance->ShowFBInterAd()) co_return;
  CaptureController::instance->PlayerScreen("noads");
}

// Each handler takes only itself off: the close of a shown interstitial must
// still arrive after its load did.
void DialogManager::OnInterAdLoaded() {
  if (ADManager* ads = ADManager::Instance.Get()) ads->OnInterAdLoaded.Remove(this, &DialogManager::OnInterAdLoaded);
  isInterADLoaded = true;
}

void DialogManager::OnInterFailedToLoad() {
  if (ADManager* ads = ADManager::Instance.Get())
    ads->OnInterAdFailedToLoad.Remove(this, &DialogManager::OnInterFailedToLoad);
  isInterADLoaded = false;
}

// Carries on where DDWaitBeforeAdLoad stopped when it showed the interstitial.
void DialogManager::OnInterAdClosed() {
  engine::Tweens::Scale(adLoadingPanel->transform(), kNone, 1.0f);
  CaptureController::instance->PlayerScreen("ads");
  isInterADLoaded = false;
  if (ADManager* ads = ADManager::Instance.Get()) ads->OnInterAdClosed.Remove(this, &DialogManager::OnInterAdClosed);
}

// Takes off all three handlers, including any that has already removed itself after its event. If
// the manager is gone, there is nothing to take them off.
void DialogManager::Unsubscribe() {
  ADManager* ads = ADManager::Instance.Get();
  if (!ads) return;
  ads->OnInterAdClosed.Remove(this, &DialogManager::OnInterAdClosed);
  ads->OnInterAdFailedToLoad.Remove(this, &DialogManager::OnInterFailedToLoad);
  ads->OnInterAdLoaded.Remove(this, &DialogManager::OnInterAdLoaded);
}

// The ad manager outlives the export scene; handlers left on it would act on
// a later scene's interstitial.
void DialogManager::OnDestroy() { Unsubscribe(); }

}  // namespace quib
