#pragma once
// The editor screen's controller: the bottom bar and its panels, the pop-ups,
// the replay state, the exits to the host's screens and to the export. It also
// holds the editor's shared references (what is placed in the preview, which
// cards are marked, the loading cover) that the other editor parts read and
// write through `instance`.

#include <cstdint>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "engine/assets/TextureAsset.h"
#include "engine/bundle/Bundle.h"
#include "engine/core/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "engine/ui/UiImage.h"
#include "beat/TemplateDataD.h"
#include "beat/UserBeatSettings.h"
#include "composition/ImageSetupManager.h"
#include "editor/PopUpDetails.h"

namespace quib {

class AdNetworkHandler;
class ThemeDetails;

class SettingController : public engine::Component, public UserBeatSettings {
  QUIB_COMPONENT(SettingController)

 public:
  static engine::Ref<SettingController> instance;

  // In declaration order; object fields point into the editor scene.
  engine::Ref<engine::GameObject> selectedPrefabTheme;
  engine::Ref<engine::GameObject> selectedPrefabFrame;
  engine::Ref<engine::GameObject> selectedTemplate;
  engine::Ref<engine::GameObject> selectedTemplatePreviewOnly;
  engine::Ref<engine::GameObject> selectedTranscation;
  engine::Ref<engine::GameObject> selectedTemplateButton;
  // Opened by the last bundle load; whoever opens the next one unloads this.
  // Run-time state only: a bundle is never stored in a scene file.
  std::shared_ptr<engine::Bundle> inProcessAssetBundle;
  engine::Ref<engine::GameObject> previewSystem;
  engine::Ref<engine::GameObject> particleSystem;
  engine::Ref<engine::GameObject> themePanel;
  engine::Ref<engine::GameObject> framePanel;
  engine::Ref<engine::GameObject> transactionPanel;
  engine::Ref<engine::GameObject> themes;
  engine::Ref<engine::GameObject> transactions;
  bool isPlaying = false;
  engine::Ref<engine::Button> replayBtn;
  engine::Ref<engine::Button> replayButton;
  engine::Ref<engine::Text> txtTitlePnlUnlock;
  engine::Ref<engine::CanvasGroup> lyricsTemaplteScroller;
  engine::Ref<engine::GameObject> bottomPanel;
  engine::Ref<engine::Slider> sliderBeat;
  engine::Ref<engine::Slider> sliderSimulation;
  engine::Ref<engine::GameObject> selectedTheme;
  engine::Ref<engine::GameObject> selectedFrame;
  engine::Ref<engine::GameObject> selectedThemeContainer;
  engine::AssetPtr<engine::SpriteAsset> templateSelectedBorder;
  engine::AssetPtr<engine::SpriteAsset> templateUnSelectBorder;
  engine::AssetPtr<engine::SpriteAsset> themeSelected;
  engine::AssetPtr<engine::SpriteAsset> themeUnSelected;
  engine::AssetPtr<engine::SpriteAsset> frameSelectedBorder;
  engine::AssetPtr<engine::SpriteAsset> frameUnSelectBorder;
  engine::Ref<engine::GameObject> currentlySelectedCategory;
  engine::Ref<engine::GameObject> returnAssetLoading;
  engine::Ref<engine::GameObject> adLoadingPanel;
  bool isInteruppt = false;
  engine::Ref<engine::UiImage> layerIndex;
  engine::Ref<engine::UiImage> changeLayer;
  engine::Ref<engine::Text> panelDetails;
  engine::Ref<engine::GameObject> _PreviewLoadingPanel;
  engine::Ref<engine::GameObject> unlockTranscationPanel;
  engine::Ref<engine::GameObject> unlockThemePanel;
  engine::Ref<engine::GameObject> UnlockParticlePanel;
  engine::Ref<engine::GameObject> exitPanel;
  engine::Ref<engine::Text> transcationName;
  engine::Ref<engine::Text> themeName;
  engine::Ref<engine::GameObject> transcationInProcessPrefab;
  engine::Ref<engine::GameObject> replyButton;
  engine::Ref<engine::GameObject> pointCheck;
  engine::Ref<engine::GameObject> transcationContent;
  engine::Ref<engine::GameObject> frameContent;
  engine::Ref<engine::GameObject> waterMarkPanel;
  engine::Ref<engine::GameObject> waterMarkButton;
  engine::Ref<engine::GameObject> adNotLoadedPanel;
  engine::Ref<engine::GameObject> previewPanel;  // carries the "PreviewIn"/"PreviewOut" animator
  engine::Ref<engine::GameObject> downloadPanel;
  engine::Ref<engine::ScrollRect> templateScrollRect;
  std::vector<engine::AssetPtr<engine::SpriteAsset>> selectUnSelectBottomSprite;  // [0] not chosen, [1] chosen
  std::vector<engine::Ref<engine::GameObject>> bottomButtom;  // templates, themes, transitions, frames
  engine::Ref<engine::CanvasGroup> waitPanel;
  engine::Ref<engine::UiImage> currentProcessingImg;
  engine::Ref<engine::TextMesh> currentProcessingImg1;
  engine::Ref<engine::Text> appName;
  engine::Ref<PopUpDetails> currentShowedPopup;
  engine::Ref<engine::GameObject> currentlySelectedBottomButton;
  int32_t lastSelectedTemplate = 0;

  void Fields(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& t) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  // The ad events this screen listens to sit on objects that outlive it.
  void OnDestroy() override;

  // Pop-ups slide in and out on unscaled time, so they move in the replay state.
  void PopUpShowHide(PopUpDetails& popUp, bool shouldDisplay, bool shouldClickDefaul);
  void DisableGameObject();
  void HandleBottomGradientButton(engine::GameObject* gameObject, bool shouldSelect);
  void ShowExitDialog();
  void HideExitDialog();
  void GotoHome();
  engine::Routine WaitForSomeTimeAndGoToHome();
  void OnDirectGotoHome();

  // The bottom bar: one of none, templates, themes, transitions, frames.
  void ShowThemePanel(engine::GameObject* button);
  void HidThemePanel();
  void ShowTransactionPanel(engine::GameObject* button);
  void HidTransactionPanel();
  engine::Routine LoadTranscation(engine::Ref<engine::GameObject> go);
  void ShowFramePanel(engine::GameObject* button);
  void HideFramePanel();
  void OnShowLyricsTemplate(engine::GameObject* button);
  void OnHideLyricsTemplate();
  void ShowParticlePanel();
  void HidParticlePanel();
  void SetManualOpenOnGalleryClick();

  void ShowPhotosPanel();
  void ShowAudioPanel();
  void OnReplayClick();
  void LoadOldTemplate();
  void ChooseRandome();
  // Theme 51 and transition 3; no button offers them, as the other photo
  // mode would show what the export does not make.
  void LoadThemeById();
  void LoadTranscationBYId();
  void FinalExport();
  void OnClickDirectExportVideo();

  // Whether a fixed well-known page answers; nothing in the editor asks yet.
  engine::Routine checkInternetConnection(std::function<void(bool)> action);
  static engine::Routine WaitForRealSeconds(float time);
  // The page checkInternetConnection asks for.
  static inline std::string connectionCheckUrl = "https://www.google.com";

  bool IsThemePanelOpen() const;
  bool IsTransactionPanelOpen() const;
  bool IsFramePanelOpen() const;
  bool IsStripShown() const;

  // The beat and simulation sliders (SettingControllerBeat.cpp). The beat
  // slider's value is the threshold itself; the simulation slider's is kept
  // with its sign and its magnitude is the speed.
  void BeatsController();
  void ApplyBeatSettingForParticles(TemplateDataD* templateData);
  // A failure in these two goes to the caller.
  void ApplyingBeatSettingForTheme(ThemeDetails& themeDetails);
  void ApplyingBeatSettingForMultipleTheme(ImageSetupManager& imgSetupManager);
  void SimulationController();
  // Back to the song's suggested threshold when it has one, else 14.
  void RefreshBeatsSlider();
  void RefreshSimulationSlider();
  // A template's placeholders have entered their effects: the current slider
  // values again, in the order the loader applies them.
  void ApplyToPlacedTemplate(TemplateDataD& templateData) override;
  void BeatMethods(engine::MethodTable& t);

  // The layer button and the remove-watermark pop-up (SettingControllerOverlays.cpp).
  void OnLayerButtonClicked();
  void OnRemoveWaterMarkClick();
  void OnCancelWatermarkClick();
  void OverlayMethods(engine::MethodTable& t);
  // The watermark reward hides this screen's remove-watermark button.
  void RegisterWatermarkReward();

  // Rewarded unlocking: the offers' watch and cancel buttons, the ad-loading
  // and ad-not-loaded pop-ups, and the chosen network's events.
  void OnUnlockClicked();
  void OnUnlockThemeClicked();
  void OnUnlockTransactionClicked();
  void OnWatchVideoClick();
  void OnUnlockCancelClicked();
  void OnUnlockThemeCancelClicked();
  void OnUnlockTransactionCancelClicked();
  void OnRewardAdLoaded();
  void OnRewardAdFailedToLoad();
  void RewardByRemoveWatermark();
  void CloseADNotLoadPopup();
  void CancelAd();
  void RemoveAllEventSubscription();

 private:
  void AdMethods(engine::MethodTable& t);
  void RegisterRewardSteps();
  void RequestRewardedAd(bool watermark);
  void SubscribeAdEvents(AdNetworkHandler& h, bool watermark);
  void UnsubscribeAdEvents(AdNetworkHandler& h);
  void RemoveOfferSubscriptions();
  bool DropRequestHandlers();
  void ResetButton(int i);
  void SelectButtonPicture(engine::GameObject* button);
  void OpenPanel(engine::GameObject& panel);
  void ClosePanel(engine::GameObject& panel);
  void ShowStrip(bool show);
  void Preview(const char* state);
  void FollowPlayState();
  void OnBackKey();
};

}  // namespace quib
