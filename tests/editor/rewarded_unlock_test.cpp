// The remove-watermark offer watched on each network, through the editor's
// own buttons and the networks' stand-ins: what the user sees at the end,
// what the next export gets, and that no reward handler is left behind.

#include <string>
#include <vector>

#include "EditorScreen.h"
#include "ads/ADManager.h"
#include "ads/FacebookManager.h"
#include "ads/GoogleADHandlers.h"
#include "catalogue/TemplateList.h"
#include "catalogue/records/TemplateButtonDetails.h"
#include "editor/UnlockLyricsTemplates.h"
#include "editor/CatalogueLinks.h"
#include "editor/PopUpDetails.h"
#include "editor/Projector.h"
#include "editor/ThemeButtons.h"
#include "editor/ThemeManager.h"
#include "editor/TransactionManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "platform/ads/AdSdk.h"
#include "shell/APPMANAGER.h"
#include "shell/ExportController.h"

namespace quibtest {
namespace {

using quib::ADManager;
using quib::ADType;
using quib::AdNetworkHandler;
using quib::ExportController;
using quib::PopUpDetails;

// Drives the rewarded-ad offers end to end, from the offer's watch button to what is unlocked. A
// test chooses a network and a policy for its ad unit, presses watch, lets engine time run, and
// then reads the selection, pop-ups, log and preferences. The ad manager and the export selection
// are shared by every row of a table, so rows reset what they check. Reward handlers are attached
// per watch and must be gone afterwards, because one left behind would also answer the next
// interstitial.
class RewardedUnlockTest : public EditorScreen {
 protected:
  void SetUp() override {
    EditorScreen::SetUp();
    sdk_ = std::make_unique<platform::ads::AdSdk>();
  }
  // The screen is torn down while the ad SDK still exists. The platform then goes back to
  // Standalone, undoing OpenHosted(), because the standalone test relies on that value without
  // setting it.
  void TearDown() override {
    EditorScreen::TearDown();
    sdk_.reset();
    engine::Run::Current().app.platform = engine::RuntimePlatform::Standalone;
  }

  // The editor as the device brings it up: the networks' handlers exist.
  void OpenHosted() {
    Open();
    // Set before ADManager::Start(), so the ad manager already starts on Android. With Standalone
    // the watermark reward is given without any ad request.
    engine::Run::Current().app.platform = engine::RuntimePlatform::Android;
    Config()->isLogEnabled = true;
    ADManager::Instance->Start();
    engine_->Frame();
  }
  // The run's configuration; each run reads it afresh.
  static quib::APPMANAGER* Config() {
    return engine::AssetDb::Load<quib::APPMANAGER>("config/APPMANAGER.asset.json").get();
  }
  // Raises the click event directly, with no pointer input, so a handler's immediate effects can
  // be checked on the next line.
  void Click(const std::string& path) { Object(path).GetComponent<engine::Button>()->onClick.Invoke(); }
  bool Shown(const engine::Ref<engine::GameObject>& panel) { return panel->GetComponent<PopUpDetails>()->isActive; }
  // The watermark offer as its button opens it, then its watch button.
  void WatchWatermarkOffer() {
    sc_->PopUpShowHide(*sc_->waterMarkPanel->GetComponent<PopUpDetails>(), true, false);
    Click("EditorCanvas/WaterMarkPanel/WaterMarkPanelBox/WaterMarkWatch");
  }
  // None of the ad manager's reward handlers on either network.
  void ExpectNoRewardHandlerLeft() {
    auto& m = *ADManager::Instance;
    for (ADType t : {ADType::Google, ADType::Facebook}) {
      // A fatal assertion ends only this helper, not the test that called it. The checks below
      // match a handler by both object and method, so other listeners on the same events do not
      // count.
      AdNetworkHandler* h = m.Handler(t);
      ASSERT_NE(h, nullptr);
      EXPECT_FALSE(h->DoRewardToUserWaterMark.Contains(&m, &ADManager::RemoveWaterMark)) << quib::ADTypeName(t);
      EXPECT_FALSE(h->DoRewardByUnlockingEffect.Contains(&m, &ADManager::RewardToUserByUnlockAnEffect))
          << quib::ADTypeName(t);
    }
  }
  // The export dialog's interstitial, watched to its close.
  void ExportInterstitial() {
    // Load and show are separate steps with engine time between them, because the ad has to be
    // filled before it can be shown. Callers set the policy of B.interstitial to a plain fill
    // first; the policy of the preceding row might fail or close early.
    auto& m = *ADManager::Instance;
    m.LoadFBInterAd();
    Run(0.1);
    EXPECT_TRUE(m.ShowFBInterAd());
    Run(0.2);
  }

  std::unique_ptr<platform::ads::AdSdk> sdk_;
};

TEST_F(RewardedUnlockTest, WatermarkOfferOnEachNetworkAndEachOutcome) {
  struct Case {
    ADType network;
    const char* policy;
    // Turns a failed ad into a reward. The same policy, for example nofill on Google, appears once
    // without it and once with it, and only the second removes the watermark.
    bool rewardIfFailed;
    bool cancel;  // the user cancels while the ad loads
    bool removed;
    // Independent of the reward: when rewardIfFailed is set, a failed ad both removes the
    // watermark and shows this panel. An ad closed early or cancelled shows no such panel.
    bool notLoadedShown;
  } cases[] = {
      {ADType::Google, "fill", false, false, true, false},
      {ADType::Google, "fill,late-reward", false, false, true, false},
      {ADType::Google, "fill,closed", false, false, false, false},
      {ADType::Google, "nofill:No fill", false, false, false, true},
      {ADType::Google, "nofill:No fill", true, false, true, true},
      {ADType::Google, "fill,showfail", false, false, false, true},
      {ADType::Google, "fill:5", false, true, false, false},
      {ADType::Facebook, "fill", false, false, true, false},
      {ADType::Facebook, "fill,destroyed", false, false, false, false},
      {ADType::Facebook, "nofill:No fill", false, false, false, true},
      {ADType::Facebook, "nofill:No fill", true, false, true, true},
      {ADType::Facebook, "fill,showfail", true, false, true, true},
      {ADType::Facebook, "fill:5", false, true, false, false},
  };
  OpenHosted();
  auto& selection = *ExportController::instance;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(quib::ADTypeName(c.network)) + " " + c.policy + (c.rewardIfFailed ? " rewarded" : "") +
                 (c.cancel ? " cancelled" : ""));
    ADManager::Instance->aDType = c.network;
    // Google's offer runs on a rewarded unit, but Facebook's uses B.interstitial, the very unit
    // the export dialog shows. That sharing is why a forgotten reward handler could fire on
    // export.
    sdk_->SetPolicy(c.network == ADType::Google ? "A.rewarded" : "B.interstitial", c.policy);
    Config()->shouldRewardIfAdFailed = c.rewardIfFailed;
    // The editor stays open across all rows, so the flag and the button are put back to the state
    // before any reward; otherwise a row expecting no reward would see the previous row's.
    selection.shouldRemoveWatermark = false;
    sc_->waterMarkButton->SetActive(true);
    // Cleared per row, so the counts below cover one watch and the export interstitial that
    // follows it.
    log_.Clear();

    WatchWatermarkOffer();
    EXPECT_TRUE(Shown(sc_->adLoadingPanel));
    EXPECT_FALSE(Shown(sc_->waterMarkPanel));
    EXPECT_FALSE(sc_->currentShowedPopup) << "shown before the offer's hide: nothing left for the back key";
    // Pressed before any engine time passes, so the request is still open. The later run then has
    // to produce neither a reward nor the not-loaded panel.
    if (c.cancel) Click("EditorCanvas/AdLoadingPanel/AdLoadingPanelBox/AdLoadingCancel");
    Run(0.5);

    EXPECT_EQ(selection.shouldRemoveWatermark, c.removed);
    EXPECT_EQ(sc_->waterMarkButton->activeSelf(), !c.removed);
    EXPECT_FALSE(Shown(sc_->adLoadingPanel));
    EXPECT_EQ(Shown(sc_->adNotLoadedPanel), c.notLoadedShown);
    // Exactly one request per watch, also where the ad fails or is cancelled: there is no silent
    // retry.
    EXPECT_EQ(log_.Count(" Requesting for reward ad.! "), 1u);
    ExpectNoRewardHandlerLeft();

    // No reward without a watched ad: the export's interstitial afterwards
    // neither removes the watermark again nor unlocks anything.
    sdk_->SetPolicy("B.interstitial", "fill");
    // Put back even in rows that earned the reward; otherwise a second, unearned removal could not
    // be told from the first.
    selection.shouldRemoveWatermark = false;
    ExportInterstitial();
    EXPECT_FALSE(selection.shouldRemoveWatermark);
    // The count reaches back to the start of the row, so it also shows that the watermark reward
    // does not write this line. The theme, transition and template unlocks do.
    EXPECT_EQ(log_.Count("Rewarding to user.!"), 0u);
    // The panel is closed here so that the next row starts without it, since every row checks
    // whether it is shown.
    if (c.notLoadedShown) Click("EditorCanvas/AdNotLoadedPanel/AdNotLoadedPanelBox/AdNotLoadedClose");
    EXPECT_FALSE(Shown(sc_->adNotLoadedPanel));
  }
}

TEST_F(RewardedUnlockTest, LeavingTheEditorMidFlowLeavesNoHandlerBehind) {
  OpenHosted();
  ADManager::Instance->aDType = ADType::Facebook;
  // With this policy the ad stays on show until DriveShown() ends it, which leaves room to change
  // the scene in between.
  sdk_->SetPolicy("B.interstitial", "fill,manual");
  WatchWatermarkOffer();
  Run(0.2);
  ASSERT_TRUE(sdk_->Waiting()) << "the ad is on show";
  // The editor's scene is replaced while the ad is still showing. After this the test reads only
  // the ad manager and the export selection, and no longer touches sc_.
  engine_->LoadScene(1);
  Run(0.2);
  ExpectNoRewardHandlerLeft();
  std::string why;
  // The user finishes the ad after the editor has gone. The watch counts for the SDK, yet it must
  // not reach the selection.
  ASSERT_TRUE(sdk_->DriveShown(platform::ads::Drive::Watch, why));
  Run(0.1);
  EXPECT_FALSE(ExportController::instance->shouldRemoveWatermark) << "the flow ended with its screen";
  auto* b = ADManager::Instance->fbAd.Get();
  // Besides the reward handlers, the load and failure listeners attached for the request must have
  // been dropped as well.
  EXPECT_EQ(b->onInterstitialAdLoaded.LiveCount(), 0u);
  EXPECT_EQ(b->onInterstitialAdFailedToLoad.LiveCount(), 0u);
}

// Uses Open() alone, so the platform stays Standalone. No engine time runs between the watch click
// and the checks: the reward is given within the click itself.
TEST_F(RewardedUnlockTest, StandaloneTheWatermarkGoesAtOnceAndNothingIsRequested) {
  Open();
  WatchWatermarkOffer();
  EXPECT_TRUE(ExportController::instance->shouldRemoveWatermark);
  EXPECT_FALSE(sc_->waterMarkButton->activeSelf());
  EXPECT_TRUE(Shown(sc_->adLoadingPanel)) << "left shown until cancelled";
  EXPECT_EQ(sdk_->Pending(), 0u);
  Click("EditorCanvas/AdLoadingPanel/AdLoadingPanelBox/AdLoadingCancel");
  EXPECT_FALSE(Shown(sc_->adLoadingPanel));
}

TEST_F(RewardedUnlockTest, ThemeAndTransitionOffersUnlockOnlyAWatchedAd) {
  OpenHosted();
  auto& themes = *quib::ThemeManager::instance;
  auto& transitions = *quib::TransactionManager::instance;
  const quib::ThemePrefabList* theme = nullptr;
  // There is no break, so the last locked entry wins. Both pointers lead into the managers' own
  // lists and hold only while those lists are not resized.
  for (auto& t : themes.lstOFThemePrefab)
    if (!t.IsUnlockedDefault) theme = &t;
  const quib::Transactions* transition = nullptr;
  for (auto& t : transitions.lstOfTranscation)
    if (!t.IsUnlockedDefault) transition = &t;
  ASSERT_TRUE(theme && transition) << "the scene offers a locked theme and a locked transition";
  struct Case {
    bool isTheme;
    ADType network;
    const char* policy;
    bool rewardIfFailed;
    bool unlocked;
  } cases[] = {
      {true, ADType::Google, "fill", false, true},          {true, ADType::Google, "fill,closed", false, false},
      {true, ADType::Facebook, "fill", false, true},        {true, ADType::Facebook, "fill,destroyed", false, false},
      {true, ADType::Google, "nofill", false, false},       {true, ADType::Facebook, "nofill", true, true},
      {true, ADType::Google, "fill,late-reward", false, true}, {true, ADType::Facebook, "fill,showfail", false, false},
      {false, ADType::Google, "fill", false, true},         {false, ADType::Facebook, "fill,destroyed", false, false},
      {false, ADType::Facebook, "fill", false, true},       {false, ADType::Google, "nofill", true, true},
  };
  auto& selection = *ExportController::instance;
  for (const auto& c : cases) {
    const int id = c.isTheme ? theme->id : transition->id;
    // Themes and transitions store their unlock under different prefixes, so equal ids do not
    // collide: id 52 gives THM52 for a theme and TRN52 for a transition.
    const std::string key = (c.isTheme ? "THM" : "TRN") + std::to_string(id);
    SCOPED_TRACE(key + " " + quib::ADTypeName(c.network) + " " + c.policy);
    // Several rows use the same item, so it is locked again before each one.
    engine::PlayerPrefs::SetInt(key, 0);
    ADManager::Instance->aDType = c.network;
    sdk_->SetPolicy(c.network == ADType::Google ? "A.rewarded" : "B.interstitial", c.policy);
    Config()->shouldRewardIfAdFailed = c.rewardIfFailed;
    selection.lyricTemplateToUnlock = 12;  // a template load left its id: the theme's watch clears it
    log_.Clear();
    // The locked card's button opens the offer; the user presses watch.
    if (c.isTheme) {
      themes.OnClickToUnlockTransaction(id, theme->ThemeName, theme->Prefab());
      Click("EditorCanvas/UnlockThemePanel/UnlockThemePanelBox/UnlockThemeWatch");
    } else {
      transitions.OnClickToUnlockTransaction(id, transition->TransactionName, transition->Object());
      Click("EditorCanvas/UnlockTranscationPanel/UnlockTranscationPanelBox/UnlockTransitionWatch");
    }
    // Checked for transitions too: either watch button clears the pending template id before the
    // ad ends, so the reward cannot go to template 12.
    EXPECT_EQ(selection.lyricTemplateToUnlock, 0);
    EXPECT_TRUE(Shown(sc_->adLoadingPanel));
    if (c.isTheme)  // hidden, then shown: the back key reaches the ad-loading pop-up
      EXPECT_EQ(sc_->currentShowedPopup.Get(), sc_->adLoadingPanel->GetComponent<PopUpDetails>());
    Run(0.5);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(key), c.unlocked ? 1 : 0);
    // One reward line per unlock and none otherwise. A late reward still counts once, and a failed
    // ad counts when rewardIfFailed is set.
    EXPECT_EQ(log_.Count("Rewarding to user.!"), c.unlocked ? 1u : 0u);
    // A granted reward uses up the pending id. Rows without a reward are left out, as nothing is
    // required of the id there.
    if (c.unlocked) EXPECT_EQ(selection.themeToUnlock, 0);
    if (c.unlocked && c.isTheme) {  // the card's buttons have swapped
      // Cards and list entries share their order, so the index of the matching entry also finds
      // its card.
      for (size_t i = 0; i < themes.lstOFThemePrefab.size(); ++i)
        if (themes.lstOFThemePrefab[i].id == id) {
          auto& buttons = *themes.totalTheme.at(i)->GetComponent<quib::ThemeButtons>();
          EXPECT_FALSE(buttons.UnLockButtonTransaction->gameObject().activeSelf());
          EXPECT_TRUE(buttons.TransactionButton->gameObject().activeSelf());
        }
    }
    EXPECT_FALSE(Shown(sc_->adLoadingPanel));
    ExpectNoRewardHandlerLeft();
    // Opening a theme offer scales the applied theme to zero to make room for the preview. However
    // the ad ended, the scale has to be back at 1.
    EXPECT_EQ((c.isTheme ? themes.themes : transitions.theme)->transform().localScale.x, 1.f) << "the preview is back";
    if (Shown(sc_->adNotLoadedPanel)) Click("EditorCanvas/AdNotLoadedPanel/AdNotLoadedPanelBox/AdNotLoadedClose");

    // The export's interstitial afterwards unlocks nothing.
    engine::PlayerPrefs::SetInt(key, 0);
    sdk_->SetPolicy("B.interstitial", "fill");
    ExportInterstitial();
    // The preference was reset to 0 just before, so a stray unlock would show as 1 even in rows
    // that had rightly unlocked the item.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(key), 0);
  }
}

// The reward picks its target from the pending ids in the selection. A cancelled theme offer
// leaves its id there, so the template's watch has to clear it or the theme would be rewarded.
TEST_F(RewardedUnlockTest, ATemplateOfferWatchedAfterACancelledThemeOfferRewardsTheTemplate) {
  OpenHosted();
  auto& themes = *quib::ThemeManager::instance;
  auto& entry = themes.lstOFThemePrefab.back();
  themes.OnClickToUnlockTransaction(entry.id, entry.ThemeName, entry.Prefab());
  Click("EditorCanvas/UnlockThemePanel/UnlockThemePanelBox/UnlockThemeCancel");
  EXPECT_FALSE(Shown(sc_->unlockThemePanel));
  EXPECT_EQ(themes.themes->transform().localScale.x, 1.f);
  EXPECT_EQ(ExportController::instance->themeToUnlock, entry.id) << "a cancel leaves the pending ids";
  // The template offer's watch clears the theme's id, so the reward goes to the template.
  std::vector<int> unlocked;
  // The callback keeps a reference to the local vector, so no reward may fire after the test body
  // has returned.
  ADManager::Instance->RegisterReward(quib::RewardAction::UnlockTemplate, sc_, [&](int id) { unlocked.push_back(id); });
  ExportController::instance->lyricTemplateToUnlock = 7;
  sc_->PopUpShowHide(*sc_->UnlockParticlePanel->GetComponent<PopUpDetails>(), true, false);
  Click("EditorCanvas/UnlockParticlePanel/UnlockParticlePanelBox/UnlockParticleWatch");
  EXPECT_TRUE(log_.Contains("Lyrics Template Id : 7:0"));
  Run(0.5);
  EXPECT_EQ(unlocked, std::vector<int>{7});
  EXPECT_EQ(ExportController::instance->themeToUnlock, 0);
  EXPECT_EQ(ExportController::instance->lyricTemplateToUnlock, 0);
}

// The catalogue's answer to the editor's reload of its last template.
class RecordingCatalogue : public engine::Component, public quib::CatalogueTemplates {
  QUIB_COMPONENT(RecordingCatalogue)

 public:
  int reloads = 0;
  std::vector<int> loaded;
  engine::Ref<engine::GameObject> button;  // a catalogue template's button, under one id
  int buttonId = 0;
  void LoadCurrentSelectedTemplate() override { ++reloads; }
  // Returns null for every id but buttonId, and with the defaults for every id, so a test without
  // a catalogue button needs no further setup.
  engine::GameObject* TemplateButtonById(int32_t id) const override { return id == buttonId ? button.Get() : nullptr; }
  void LoadParticalById(int32_t id) override { loaded.push_back(id); }
};

TEST_F(RewardedUnlockTest, TemplateOfferRewardUnlocksItAndItsCancelLoadsTheFirstByItsOwnId) {
  OpenHosted();
  auto& list = *quib::TemplateList::instance;
  quib::TemplateStrip::Register(&list);
  auto* catalogue = engine_->CreateObject("Catalogue2")->AddComponent<RecordingCatalogue>();
  quib::CatalogueTemplates::Register(catalogue);
  // Created only when the scene has none, so an existing Projector keeps its place as the
  // instance.
  if (!quib::Projector::instance)  // the preview texture the loader points a template's cameras at
    engine_->CreateObject("Projector")->AddComponent<quib::Projector>();
  ASSERT_FALSE(list._particlePrefab.empty());
  const int first = list._particlePrefab[0]->UniqueID;

  // Cancelled with nothing on show: the first built-in template, recorded by its own id.
  sc_->selectedTemplate = nullptr;
  ExportController::instance->lyricTemplateToUnlock = 0;
  sc_->PopUpShowHide(*sc_->UnlockParticlePanel->GetComponent<PopUpDetails>(), true, false);
  Click("EditorCanvas/UnlockParticlePanel/UnlockParticlePanelBox/UnlockParticleCancel");
  // The text after << is evaluated only if the check fails. The log then holds at least the error
  // line, so back() is not called on an empty list.
  EXPECT_FALSE(log_.Contains("Found an error on OnUnlockCancelClicked(): ")) << log_.Lines().back();
  EXPECT_TRUE(sc_->selectedTemplate);
  EXPECT_EQ(sc_->lastSelectedTemplate, first);
  // The cancel leaves the template's id pending. The watch further down depends on this: it sets
  // no id itself and unlocks exactly this one.
  EXPECT_EQ(ExportController::instance->lyricTemplateToUnlock, first);
  EXPECT_EQ(catalogue->reloads, 1);
  EXPECT_FALSE(Shown(sc_->UnlockParticlePanel));
  EXPECT_TRUE(sc_->particleSystem->activeSelf());

  // Watched on network A: stored, its button swapped, selected.
  engine::PlayerPrefs::SetInt(std::to_string(first), 0);
  sc_->PopUpShowHide(*sc_->UnlockParticlePanel->GetComponent<PopUpDetails>(), true, false);
  Click("EditorCanvas/UnlockParticlePanel/UnlockParticlePanelBox/UnlockParticleWatch");
  Run(0.5);
  // Templates are stored under the bare id, without the prefix that themes and transitions have.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(std::to_string(first)), 1);
  EXPECT_TRUE(log_.Contains(" Unlocking template !!!! :- " + std::to_string(first)));
  EXPECT_EQ(log_.Count("Rewarding to user.!"), 1u);
  EXPECT_TRUE(list._particlePrefab[0]->_IsUnlocked);
  EXPECT_EQ(ExportController::instance->lyricTemplateToUnlock, 0);
  ExpectNoRewardHandlerLeft();
}

TEST_F(RewardedUnlockTest, ALockedSwitchAlsoUnlocksTheCatalogueTemplateOfThatId) {
  OpenHosted();
  auto* catalogue = engine_->CreateObject("Catalogue2")->AddComponent<RecordingCatalogue>();
  quib::CatalogueTemplates::Register(catalogue);
  auto* button = engine_->CreateObject("WebTemplate");
  auto* details = button->AddComponent<quib::TemplateButtonDetails>();
  auto* select = engine_->CreateObject("Select", &button->transform());
  auto* unlock = engine_->CreateObject("Unlock", &button->transform());
  details->SelectParticleButton = select->AddComponent<engine::Button>();
  details->UnlockButton = unlock->AddComponent<engine::Button>();
  // The locked look to start from: select hidden, unlock visible. The test later reads these two
  // states to see whether the buttons were swapped.
  select->SetActive(false);
  catalogue->button = button;
  catalogue->buttonId = 4001;

  auto& unlocker = *quib::UnlockLyricsTemplates::instance;
  // The order matters. The pass without the switch must leave the buttons alone, and the second
  // pass swaps them for good; run the other way round, the unlocked pass would find them already
  // swapped.
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked);
    unlocker.isLocked = locked;
    catalogue->loaded.clear();
    unlocker.UnlockParticalsFromAndroid(4001);
    // Stored in both passes: the switch decides only whether the catalogue's button changes and
    // its template is loaded.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("4001"), 1);
    EXPECT_EQ(select->activeSelf(), locked) << "the catalogue's button only with the switch";
    EXPECT_EQ(unlock->activeSelf(), !locked);
    EXPECT_EQ(catalogue->loaded, locked ? std::vector<int>{4001} : std::vector<int>{});
  }
}

}  // namespace
}  // namespace quibtest
