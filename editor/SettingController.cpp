/*
 * Runs the editor screen: the bottom buttons open the template strip or the theme, transaction and
 * frame panels, pop-ups slide in and out, and the back key undoes whichever is foremost. Update
 * ties the time scale to the song, so a stopped song freezes scaled time; tweens and waits here
 * therefore run on unscaled time. The back key finds its target through isInteruppt,
 * currentShowedPopup and currentlySelectedBottomButton, which the show and hide methods must keep
 * in step. Whether a panel is open is read from its live scale, not from a flag. Awake publishes
 * the instance and registers handlers; Start then reads the sliders and the other components.
 */
#include "editor/SettingController.h"

#include <cmath>
#include <exception>

#include "composition/AudioHelperMain.h"
#include "composition/LyricalSync.h"
#include "ads/ADManager.h"
#include "beat/TemplateDataD.h"
#include "editor/CatalogueLinks.h"
#include "editor/LocalPlace.h"
#include "editor/ThemeManager.h"
#include "editor/TransactionManager.h"
#include "editor/UnlockLyricsTemplates.h"
#include "editor/UnlockTransaction.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UIGradient.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"
#include "shell/PackageManager.h"

namespace quib {

engine::Ref<SettingController> SettingController::instance;

void SettingController::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "selectedPrefabTheme", selectedPrefabTheme);
  engine::Field(v, "selectedPrefabFrame", selectedPrefabFrame);
  engine::Field(v, "selectedTemplate", selectedTemplate);
  engine::Field(v, "selectedTemplatePreviewOnly", selectedTemplatePreviewOnly);
  engine::Field(v, "selectedTranscation", selectedTranscation);
  engine::Field(v, "selectedTemplateButton", selectedTemplateButton);
  engine::Field(v, "previewSystem", previewSystem);
  engine::Field(v, "particleSystem", particleSystem);
  engine::Field(v, "themePanel", themePanel);
  engine::Field(v, "framePanel", framePanel);
  engine::Field(v, "transactionPanel", transactionPanel);
  engine::Field(v, "themes", themes);
  engine::Field(v, "transactions", transactions);
  engine::Field(v, "isPlaying", isPlaying);
  engine::Field(v, "replayBtn", replayBtn);
  engine::Field(v, "replayButton", replayButton);
  engine::Field(v, "txtTitlePnlUnlock", txtTitlePnlUnlock);
  engine::Field(v, "lyricsTemaplteScroller", lyricsTemaplteScroller);
  engine::Field(v, "bottomPanel", bottomPanel);
  engine::Field(v, "sliderBeat", sliderBeat);
  engine::Field(v, "sliderSimulation", sliderSimulation);
  engine::Field(v, "selectedTheme", selectedTheme);
  engine::Field(v, "selectedFrame", selectedFrame);
  engine::Field(v, "selectedThemeContainer", selectedThemeContainer);
  engine::Field(v, "templateSelectedBorder", templateSelectedBorder);
  engine::Field(v, "templateUnSelectBorder", templateUnSelectBorder);
  engine::Field(v, "themeSelected", themeSelected);
  engine::Field(v, "themeUnSelected", themeUnSelected);
  engine::Field(v, "frameSelectedBorder", frameSelectedBorder);
  engine::Field(v, "frameUnSelectBorder", frameUnSelectBorder);
  engine::Field(v, "currentlySelectedCategory", currentlySelectedCategory);
  engine::Field(v, "returnAssetLoading", returnAssetLoading);
  engine::Field(v, "adLoadingPanel", adLoadingPanel);
  engine::Field(v, "isInteruppt", isInteruppt);
  engine::Field(v, "layerIndex", layerIndex);
  engine::Field(v, "changeLayer", changeLayer);
  engine::Field(v, "panelDetails", panelDetails);
  engine::Field(v, "_PreviewLoadingPanel", _PreviewLoadingPanel);
  engine::Field(v, "unlockTranscationPanel", unlockTranscationPanel);
  engine::Field(v, "unlockThemePanel", unlockThemePanel);
  engine::Field(v, "UnlockParticlePanel", UnlockParticlePanel);
  engine::Field(v, "exitPanel", exitPanel);
  engine::Field(v, "transcationName", transcationName);
  engine::Field(v, "themeName", themeName);
  engine::Field(v, "transcationInProcessPrefab", transcationInProcessPrefab);
  engine::Field(v, "replyButton", replyButton);
  engine::Field(v, "pointCheck", pointCheck);
  engine::Field(v, "transcationContent", transcationContent);
  engine::Field(v, "frameContent", frameContent);
  engine::Field(v, "waterMarkPanel", waterMarkPanel);
  engine::Field(v, "waterMarkButton", waterMarkButton);
  engine::Field(v, "adNotLoadedPanel", adNotLoadedPanel);
  engine::Field(v, "previewPanel", previewPanel);
  engine::Field(v, "downloadPanel", downloadPanel);
  engine::Field(v, "templateScrollRect", templateScrollRect);
  engine::Field(v, "selectUnSelectBottomSprite", selectUnSelectBottomSprite);
  engine::Field(v, "bottomButtom", bottomButtom);
  engine::Field(v, "waitPanel", waitPanel);
  engine::Field(v, "currentProcessingImg", currentProcessingImg);
  engine::Field(v, "currentProcessingImg1", currentProcessingImg1);
  engine::Field(v, "appName", appName);
  engine::Field(v, "currentShowedPopup", currentShowedPopup);
  engine::Field(v, "currentlySelectedBottomButton", currentlySelectedBottomButton);
  engine::Field(v, "lastSelectedTemplate", lastSelectedTemplate);
}

namespace {

using engine::GameObject;
using engine::Vec3;

// A scene index, so a change in the scene order has to be followed here.
constexpr int kExportScene = 2;
constexpr float kPopUpSeconds = 0.6f;
constexpr float kPanelSeconds = 0.5f;
constexpr float kStripSeconds = 0.2f;
constexpr float kBackdropAlpha = 0.36f;
const Vec3 kPopUpShown{0, 0, 0};
// Only y differs from the shown place, so a pop-up slides straight up or down by 450. Both targets
// also force x and z to 0, whatever the panel had in the scene.
const Vec3 kPopUpHidden{0, -450, 0};

// Looks the source up afresh on each call. The helper and its source must exist by the first
// Update, which asks for the play state every frame.
engine::AudioSource& Song() { return *AudioHelperMain::instance->audioSourceAndroid; }

PopUpDetails& DetailsOf(const engine::Ref<GameObject>& panel) { return PopUpDetails::Of(panel); }

}  // namespace

void SettingController::Methods(engine::MethodTable& t) {
  t.Method("ShowExitDialog", [this] { ShowExitDialog(); });
  t.Method("HideExitDialog", [this] { HideExitDialog(); });
  t.Method("GotoHome", [this] { GotoHome(); });
  t.Method("OnDirectGotoHome", [this] { OnDirectGotoHome(); });
  // Accepts a game object or a component, which stands for its owner; anything else, null
  // included, gives nullptr. ShowThemePanel, ShowTransactionPanel and ShowFramePanel use the
  // object for their button picture when they open, so they need a real one.
  auto object = [](engine::Object* o) -> GameObject* {
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<engine::Component*>(o)) return &c->gameObject();
    return nullptr;
  };
  t.MethodObject("ShowThemePanel", [this, object](engine::Object* o) { ShowThemePanel(object(o)); });
  t.MethodObject("ShowTransactionPanel", [this, object](engine::Object* o) { ShowTransactionPanel(object(o)); });
  t.MethodObject("ShowFramePanel", [this, object](engine::Object* o) { ShowFramePanel(object(o)); });
  t.MethodObject("OnShowLyricsTemplate", [this, object](engine::Object* o) { OnShowLyricsTemplate(object(o)); });
  t.Method("HidThemePanel", [this] { HidThemePanel(); });
  t.Method("HidTransactionPanel", [this] { HidTransactionPanel(); });
  t.Method("HideFramePanel", [this] { HideFramePanel(); });
  t.Method("OnHideLyricsTemplate", [this] { OnHideLyricsTemplate(); });
  t.Method("ShowParticlePanel", [this] { ShowParticlePanel(); });
  t.Method("HidParticlePanel", [this] { HidParticlePanel(); });
  t.Method("ShowPhotosPanel", [this] { ShowPhotosPanel(); });
  t.Method("ShowAudioPanel", [this] { ShowAudioPanel(); });
  t.Method("OnReplayClick", [this] { OnReplayClick(); });
  t.Method("LoadOldTemplate", [this] { LoadOldTemplate(); });
  t.Method("ChooseRandome", [this] { ChooseRandome(); });
  t.Method("LoadThemeById", [this] { LoadThemeById(); });
  t.Method("LoadTranscationBYId", [this] { LoadTranscationBYId(); });
  t.Method("FinalExport", [this] { FinalExport(); });
  t.Method("OnClickDirectExportVideo", [this] { OnClickDirectExportVideo(); });
  BeatMethods(t);
  OverlayMethods(t);
  AdMethods(t);
}

void SettingController::Awake() {
  instance = this;
  UserBeatSettings::Register(this);
  RegisterWatermarkReward();
  engine::Screen::set_sleepTimeout(-1);  // never sleep while the user edits
  RegisterRewardSteps();
}

void SettingController::Start() {
  appName->text = engine::Application::productName();
  auto& selection = *ExportController::instance;
  // The sign is dropped for the beat only: a slider at -0.4 is recorded as 0.4, while the
  // simulation value is taken as it stands.
  selection.beatValue = std::fabs(sliderBeat->value());
  selection.simulationValue = sliderSimulation->value();
  waterMarkButton->SetActive(!selection.shouldRemoveWatermark);
  if (engine::Application::IsHosted()) PackageManager::SetContex();
  // A check missing from the scene counts as "not everything unlocked".
  auto* transitions = UnlockTransaction::instance.Get();
  auto* templates = UnlockLyricsTemplates::instance.Get();
  // The null tests have to come first. The templates are asked only when all transitions are
  // unlocked, so the second call must not be relied on for side effects.
  const bool all = transitions && templates && transitions->IsUnlockedAllTransition() && templates->IsUnlockedAllParticle();
  engine::PlayerPrefs::SetString("IsAllUnlock", all ? "1" : "0");
  // The template button starts out selected. Its sprite and its gradient are separate marks, so
  // both are set here; the second call also records the button for the back key.
  bottomButtom.at(0)->GetComponent<engine::UiImage>()->sprite = selectUnSelectBottomSprite.at(1);
  HandleBottomGradientButton(bottomButtom.at(0).Get(), true);
  if (engine::Application::IsHosted()) ADManager::Instance->LoadBannerAds();
}

void SettingController::Update() {
  // While isInteruppt is set, the time scale and the replay buttons stay as the interrupting code
  // left them. The back key is still read, since it is one way out of that state.
  if (!isInteruppt) FollowPlayState();
  if (engine::Engine::Get().GetKeyDown(engine::KeyCode::Escape)) OnBackKey();
}

// Runs each frame, so a time scale set elsewhere lasts only until the next Update unless
// isInteruppt is set or the value agrees with the song. isPlaying ends up true when the song is
// stopped and the replay buttons show.
void SettingController::FollowPlayState() {
  const bool playing = Song().isPlaying();
  replayBtn->gameObject().SetActive(!playing);
  replayButton->gameObject().SetActive(!playing);
  replyButton->SetActive(!playing);
  engine::Engine::Get().set_timeScale(playing ? 1.0f : 0.0f);
  isPlaying = !playing;
}

// One press undoes one thing, in this order: the interruption, the pop-up on show, the selected
// bottom button, and with none of these the exit dialog opens.
void SettingController::OnBackKey() {
  if (isInteruppt) {
    isInteruppt = false;
    PopUpShowHide(DetailsOf(waterMarkPanel), false, false);
    engine::Engine::Get().set_timeScale(1);
    // The song has to play again once the flag is cleared, or the next FollowPlayState would find
    // it stopped and set the time scale back to 0.
    Song().Play();
    return;
  }
  try {
    if (auto* shown = currentShowedPopup.Get()) {
      // Presses the pop-up's close button when it has one, so any work tied to that button is done
      // too; without one the pop-up is hidden directly.
      PopUpShowHide(*shown, false, true);
    } else if (auto* button = currentlySelectedBottomButton.Get()) {
      // Runs the button's own click handlers, so the back key does the same as tapping the
      // selected button again.
      button->GetComponent<engine::Button>()->onClick.Invoke();
    } else {
      ShowExitDialog();
    }
  } catch (const std::exception& e) {
    // Straight to the engine log, whatever the logging switch says.
    engine::Log::Write("Found an error on Start method of Setting contoller :-" + engine::Describe(e).message);
  }
}

// Shows or hides one pop-up and keeps currentShowedPopup in step. There is one slot, so showing a
// second pop-up replaces the first as the back key's target without hiding it.
void SettingController::PopUpShowHide(PopUpDetails& popUp, bool shouldDisplay, bool shouldClickDefaul) {
  auto& backdrop = *popUp.backGround;
  if (shouldDisplay) {
    LocalMoveUnscaled(*popUp.popUpPanel, kPopUpShown, kPopUpSeconds);
    backdrop.gameObject().SetActive(true);
    engine::Tweens::FadeGraphic(backdrop, kBackdropAlpha, kPopUpSeconds).SetUpdate(true);
    popUp.isActive = true;
    currentShowedPopup = &popUp;
    if (auto* extra = popUp.previewPanel.Get()) extra->SetActive(true);
    return;
  }
  // The early return leaves the hiding and all state changes to the button's handler. A handler
  // that hides its pop-up through this method must pass false for shouldClickDefaul, or it would
  // press itself without end.
  if (shouldClickDefaul && popUp.dismissButton) {
    popUp.dismissButton->onClick.Invoke();
    return;
  }
  LocalMoveUnscaled(*popUp.popUpPanel, kPopUpHidden, kPopUpSeconds);
  // The backdrop disappears at once instead of fading from view. The tween below still takes its
  // alpha to 0, from where the next showing fades in.
  backdrop.gameObject().SetActive(false);
  // The callback runs 0.6 seconds later, when a scene change may have removed the controller, so
  // it holds a reference it can test and not a plain this.
  engine::Ref<SettingController> self(this);
  engine::Tweens::FadeGraphic(backdrop, 0, kPopUpSeconds).SetUpdate(true).OnComplete([self] {
    if (auto* c = self.Get()) c->DisableGameObject();
  });
  // One slot serves all pop-ups and is read only when the fade ends, so DisableGameObject acts on
  // the backdrop hidden last.
  currentProcessingImg = &backdrop;
  popUp.isActive = false;
  if (auto* extra = popUp.previewPanel.Get()) extra->SetActive(false);
  // Cleared whichever pop-up was hidden, so the next back key goes on to the selected bottom
  // button.
  currentShowedPopup = nullptr;
}

void SettingController::DisableGameObject() {
  if (auto* img = currentProcessingImg.Get()) img->gameObject().SetActive(false);
}

// Keeps at most one bottom button lit: the recorded one is darkened before the new one is stored.
// Opening the frame panel while the theme button is lit thus darkens button 1 and lights button 3
// in one call. With shouldSelect false, no button stays recorded, even if the recorded one was a
// different button.
void SettingController::HandleBottomGradientButton(GameObject* gameObject, bool shouldSelect) {
  auto light = [](GameObject& button, bool on) {
    // Relies on the order of the button's children in the scene: the third must carry the
    // UIGradient and the fourth the UiImage.
    button.transform().GetChild(2)->gameObject().GetComponent<engine::UIGradient>()->set_enabled(on);
    button.transform().GetChild(3)->gameObject().GetComponent<engine::UiImage>()->set_enabled(on);
  };
  if (auto* current = currentlySelectedBottomButton.Get()) light(*current, false);
  currentlySelectedBottomButton = gameObject;
  if (shouldSelect) {
    light(*gameObject, true);
  } else {
    light(*gameObject, false);
    currentlySelectedBottomButton = nullptr;
  }
}

void SettingController::ShowExitDialog() { PopUpShowHide(DetailsOf(exitPanel), true, false); }
void SettingController::HideExitDialog() { PopUpShowHide(DetailsOf(exitPanel), false, false); }

void SettingController::GotoHome() {
  HideExitDialog();
  StartCoroutine(WaitForSomeTimeAndGoToHome(), "WaitForSomeTimeAndGoToHome");
}

engine::Routine SettingController::WaitForSomeTimeAndGoToHome() {
  // Lasts as long as the exit dialog's slide, so the dialog is gone before the loading panel
  // covers the screen.
  co_await engine::WaitForSecondsRealtime{kPopUpSeconds};
  _PreviewLoadingPanel->SetActive(true);
  // Muted and not stopped: FollowPlayState would take a stopped song for the replay state, show
  // the replay buttons and freeze scaled time.
  Song().mute = true;
  if (engine::Application::IsHosted()) PackageManager::CallByRunOnUiThreadStaticWithContext("QuibHomeActivity");
  PrintLog("Android Call Start Main");
}

// Leaves without the dialog's wait. Outside the host it does nothing at all, whereas GotoHome
// still covers the screen and mutes the song there.
void SettingController::OnDirectGotoHome() {
  if (!engine::Application::IsHosted()) return;
  _PreviewLoadingPanel->SetActive(true);
  Song().mute = true;
  PackageManager::CallByRunOnUiThreadStaticWithContext("QuibHomeActivity");
}

// The scale is read in mid-tween, so a panel opening from 0 counts as closed until it passes 0.1,
// and a closing one counts as open until it falls to 0.1. A tap in the first moments of an opening
// therefore starts the opening again instead of closing the panel.
bool SettingController::IsThemePanelOpen() const { return themePanel->transform().localScale.x > 0.1f; }
bool SettingController::IsTransactionPanelOpen() const { return transactionPanel->transform().localScale.x > 0.1f; }
bool SettingController::IsFramePanelOpen() const { return framePanel->transform().localScale.x > 0.1f; }
bool SettingController::IsStripShown() const { return lyricsTemaplteScroller->alpha > 0.1f; }

// The index fixes the section: 0 is the template strip, 1 the theme panel, 2 the transaction panel
// and 3 the frame panel. In the sprite list, 0 is the plain picture and 1 the selected one, so
// both lists must keep their order.
void SettingController::ResetButton(int i) {
  bottomButtom.at(i)->GetComponent<engine::UiImage>()->sprite = selectUnSelectBottomSprite.at(0);
}

void SettingController::SelectButtonPicture(GameObject* button) {
  button->GetComponent<engine::UiImage>()->sprite = selectUnSelectBottomSprite.at(1);
}

void SettingController::OpenPanel(GameObject& panel) {
  engine::Tweens::Scale(panel.transform(), Vec3::One(), kPanelSeconds).SetUpdate(true);
}

void SettingController::ClosePanel(GameObject& panel) {
  engine::Tweens::Scale(panel.transform(), Vec3{0, 0, 0}, kPanelSeconds).SetUpdate(true);
}

// Changes the alpha alone and leaves the object active, so activeSelf does not tell whether the
// strip has been faded out; IsStripShown does.
void SettingController::ShowStrip(bool show) {
  engine::Tweens::FadeGroup(*lyricsTemaplteScroller, show ? 1.0f : 0.0f, kStripSeconds).SetUpdate(true);
}

// The openings play PreviewOut and the closings PreviewIn. Going straight from one section to
// another plays PreviewOut again with no PreviewIn between.
void SettingController::Preview(const char* state) { previewPanel->GetComponent<engine::Animator>()->Play(state); }

void SettingController::ShowThemePanel(GameObject* button) {
  PrintLog("ShowThemePanel");
  // The other sections are cleared before this one opens. Closing a panel that is already closed
  // only tweens its scale from 0 to 0, so there is no need to ask which of them was open.
  if (IsStripShown() || IsFramePanelOpen()) {
    ShowStrip(false);
    ResetButton(0);
    ClosePanel(*framePanel);
    ClosePanel(*transactionPanel);
    ResetButton(3);
  }
  // A tap on the button of an open panel closes it. HidThemePanel also resets the picture and the
  // gradient, so nothing further may run after it.
  if (IsThemePanelOpen()) {
    HidThemePanel();
    return;
  }
  OpenPanel(*themePanel);
  Preview("PreviewOut");
  SelectButtonPicture(button);
  HandleBottomGradientButton(bottomButtom.at(1).Get(), true);
}

void SettingController::HidThemePanel() {
  PrintLog("HidThemePanel");
  Preview("PreviewIn");
  ClosePanel(*themePanel);
  ResetButton(1);
  HandleBottomGradientButton(bottomButtom.at(1).Get(), false);
}

void SettingController::ShowTransactionPanel(GameObject* button) {
  PrintLog("ShowTransactionPanel");
  // The strip object's being active counts here, whatever its alpha.
  if (lyricsTemaplteScroller->gameObject().activeSelf() || IsFramePanelOpen()) {
    ShowStrip(false);
    ResetButton(0);
    ClosePanel(*framePanel);
    ClosePanel(*themePanel);
    ResetButton(3);
  }
  if (IsTransactionPanelOpen()) {
    HidTransactionPanel();
    return;
  }
  OpenPanel(*transactionPanel);
  // Needs the panel's first child to have the scrolled content as its own first child. The
  // coroutine receives it as a reference, not as a bare pointer.
  transcationContent = &transactionPanel->transform().GetChild(0)->GetChild(0)->gameObject();
  StartCoroutine(LoadTranscation(transcationContent), "LoadTranscation");
  Preview("PreviewOut");
  SelectButtonPicture(button);
  HandleBottomGradientButton(bottomButtom.at(2).Get(), true);
}

void SettingController::HidTransactionPanel() {
  PrintLog("HidTransactionPanel");
  ClosePanel(*transactionPanel);
  Preview("PreviewIn");
  ResetButton(2);
  HandleBottomGradientButton(bottomButtom.at(2).Get(), false);
}

engine::Routine SettingController::LoadTranscation(engine::Ref<GameObject> go) {
  // A frame's wait on real time: a scaled wait would hang in the replay state.
  co_await engine::WaitForSecondsRealtime{0.00005f};
  // Looked up again because the content may have gone during the wait. Only x returns to 0; y and
  // z stay as they are.
  if (auto* content = go.Get()) {
    Vec3 p = LocalPosition(*content);
    SetLocalPosition(*content, {0, p.y, p.z});
  }
}

void SettingController::ShowFramePanel(GameObject* button) {
  if (lyricsTemaplteScroller->gameObject().activeSelf() || IsThemePanelOpen() || IsTransactionPanelOpen()) {
    ShowStrip(false);
    ResetButton(0);
    ClosePanel(*themePanel);
    ClosePanel(*transactionPanel);
    ResetButton(1);
    ResetButton(2);
  }
  if (IsFramePanelOpen()) {
    HideFramePanel();
    return;
  }
  OpenPanel(*framePanel);
  Preview("PreviewOut");
  SelectButtonPicture(button);
  HandleBottomGradientButton(bottomButtom.at(3).Get(), true);
}

void SettingController::HideFramePanel() {
  ClosePanel(*framePanel);
  Preview("PreviewIn");
  ResetButton(3);
  HandleBottomGradientButton(bottomButtom.at(3).Get(), false);
}

// The argument is not used: button 0 is taken from the list, so any caller may pass null.
void SettingController::OnShowLyricsTemplate(GameObject*) {
  if (IsThemePanelOpen() || IsTransactionPanelOpen() || IsFramePanelOpen()) {
    ClosePanel(*themePanel);
    ClosePanel(*transactionPanel);
    ClosePanel(*framePanel);
    ResetButton(1);
    ResetButton(2);
    ResetButton(3);
  }
  // Tested after the panels are closed, so a strip that is visible is hidden even when a panel was
  // open as well.
  if (IsStripShown()) {
    OnHideLyricsTemplate();
    return;
  }
  Preview("PreviewOut");
  // The list scrolls back to its first template.
  if (auto* content = TemplateStrip::Checked().LyricButtonParent()) {
    SetLocalPosition(*content, {0, 0, 0});
    // Zero offsets put the rectangle's corners on its anchors, which also settles its size; the
    // position set above moves it without resizing it.
    if (auto* r = dynamic_cast<engine::RectTransform*>(&content->transform())) {
      r->set_offsetMin({0, 0});
      r->set_offsetMax({0, 0});
    }
  }
  ShowStrip(true);
  HandleBottomGradientButton(bottomButtom.at(0).Get(), true);
}

void SettingController::OnHideLyricsTemplate() {
  ShowStrip(false);
  Preview("PreviewIn");
  ResetButton(0);
  HandleBottomGradientButton(bottomButtom.at(0).Get(), false);
}

void SettingController::ShowParticlePanel() { ShowStrip(true); }
void SettingController::HidParticlePanel() { ShowStrip(false); }

// Swaps an open panel for the template strip; with the strip already visible, or with no panel
// open, it changes nothing. No Preview state is played, since opening the panel has already played
// PreviewOut.
void SettingController::SetManualOpenOnGalleryClick() {
  if (IsStripShown() || !(IsThemePanelOpen() || IsTransactionPanelOpen() || IsFramePanelOpen())) return;
  ClosePanel(*themePanel);
  ClosePanel(*transactionPanel);
  ClosePanel(*framePanel);
  ResetButton(1);
  ResetButton(2);
  ResetButton(3);
  ShowStrip(true);
}

void SettingController::ShowPhotosPanel() {
  _PreviewLoadingPanel->SetActive(true);
  SetManualOpenOnGalleryClick();
  auto& song = Song();
  // A stopped song is started so that the next Update lets scaled time run, and it is muted so
  // that it is not heard behind the gallery. Nothing in this method lifts the mute again.
  if (!song.isPlaying()) song.Play();
  song.mute = true;
  PrintLog("Opening gallery.!");
  if (engine::Application::IsHosted()) PackageManager::CallStaticAndroidMethod("QuibImageSelectActivity");
  _PreviewLoadingPanel->SetActive(false);
}

void SettingController::ShowAudioPanel() {
  if (!engine::Application::IsHosted()) return;
  try {
    PackageManager::CallByRunOnUiThreadStaticWithContext("QuibMusicListActivity");
  } catch (const std::exception& e) {
    // A failure to open the music list is only logged, and the editor stays as it was.
    PrintLog("E1 : " + engine::Describe(e).message);
  }
}

void SettingController::OnReplayClick() {
  // Set here at once, so that what restarts below does not wait for the next FollowPlayState to
  // release scaled time.
  engine::Engine::Get().set_timeScale(1);
  Song().Play();
  // Transitions run between pictures, so they are restarted only when several are selected, both
  // in the preview and in the placed prefab.
  if (ExportController::instance->selectedMultipleImage) {
    TransactionManager::instance->RestartTransactionInPreview();
    TransactionManager::instance->RestartTransactionInPrafab();
  }
  auto* sync = dynamic_cast<LyricalSync*>(TemplateDataD::instance->_myLyricSynchronizer.Get());
  // Reached after the song and the transitions have restarted, so a template whose synchroniser is
  // missing or of another type throws with those already running.
  if (!sync) throw engine::NullReferenceError("the template on show has no lyrics synchroniser");
  sync->ResetAnimation();
}

void SettingController::LoadOldTemplate() { CatalogueTemplates::Checked().LoadCurrentSelectedTemplate(); }

void SettingController::ChooseRandome() {
  // Uniform over the positions whose template is not the one on show; with
  // none there is nothing else to load.
  std::vector<int32_t> others;
  for (int32_t id : TemplateStrip::Checked().AvailableTemplateIds())
    if (id != lastSelectedTemplate) others.push_back(id);
  if (others.empty()) return;
  // The upper bound has to be exclusive for others[pick] to stay in range. With ids 4, 7 and 9 and
  // template 7 on show, others is {4, 9} and pick is 0 or 1.
  const int pick = engine::Engine::Get().RandomRange(0, static_cast<int>(others.size()));
  TemplateSelection::Checked().FindAndLoadTemplateForTransaction(others[pick], false, -1);
}

void SettingController::LoadThemeById() { ThemeManager::instance->LoadThemeById(51); }
void SettingController::LoadTranscationBYId() { TransactionManager::instance->LoadTransactionById(3); }

void SettingController::FinalExport() {
  // Pairs with the banner load in Start, under the same hosted condition, and comes before the
  // scene is left.
  if (engine::Application::IsHosted()) ADManager::Instance->DestoryBannerAds();
  isInteruppt = false;
  engine::Engine::Get().LoadScene(kExportScene);
}

void SettingController::OnClickDirectExportVideo() { FinalExport(); }

// Calls action once, after the request has finished: true for a success, false for any other
// result. The function is taken by value so that the coroutine keeps its own copy across the wait;
// it must not be empty, since it is called without a test.
engine::Routine SettingController::checkInternetConnection(std::function<void(bool)> action) {
  auto request = engine::WebRequest::Get(connectionCheckUrl);
  request->Send(this);
  engine::WaitUntilDone done{request};
  co_await done;
  action(request->result() == engine::WebResult::Success);
}

// Checks the clock once a frame, so it ends on the first frame at or past the time asked for, not
// exactly on it; zero or a negative time does not hold it back. The start is kept as a double,
// which keeps short waits exact after a long run.
engine::Routine SettingController::WaitForRealSeconds(float time) {
  auto& e = engine::Engine::Get();
  const double start = e.realtimeSinceStartup();
  while (e.realtimeSinceStartup() < start + time) co_await engine::NextFrame{};
}

}  // namespace quib
