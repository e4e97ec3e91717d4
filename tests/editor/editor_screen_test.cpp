// The editor screen driven as a user drives it: the bottom bar's states, the
// back key, the replay state, the random template and the slider columns.

#include <fstream>
#include <optional>
#include <set>
#include <vector>

#include "EditorScreen.h"
#include "ads/ADManager.h"
#include "ads/AdNetworkHandler.h"
#include "app/SynthCommand.h"
#include "beat/TemplateDataD.h"
#include "composition/AudioHelperMain.h"
#include "composition/LyricalSync.h"
#include "editor/CatalogueLinks.h"
#include "editor/LocalPlace.h"
#include "editor/PopUpDetails.h"
#include "editor/Projector.h"
#include "editor/SetResolution.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Animator.h"
#include "engine/view/RenderSystem.h"
#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UIGradient.h"
#include "engine/ui/UiImage.h"
#include "editor/TransactionManager.h"
#include "editor/UnlockLyricsTemplates.h"
#include "shell/ExportController.h"
#include "shell/PlayerPrefsHelper.h"
#include "tests/support/Golden.h"

namespace quib {
namespace {

// Presses the editor's buttons and back key, runs frames, then reads back which panel is open,
// which button is lit and where things stand. Do makes one press and waits for the movement to
// end; Walk plays a table of presses on one open screen, so each row starts from the state the row
// before it left. PlaySong supplies a generated song, because the time scale is 1 while a song
// plays and 0 without one or after its end. Tests open the screen before using the helpers, which
// work through sc_ and the shared instances.
class EditorScreenTest : public quibtest::EditorScreen {
 protected:
  // The first four values double as indices 0 to 3 into bottomButtom, so their order has to match
  // the bar. BackKey and Photos have no place in that list and get their own cases in Do.
  enum Press { Templates, Themes, Transitions, Frames, BackKey, Photos };

  // A failed ASSERT leaves this function alone, not the test: the wait is skipped and the caller
  // carries on with its next check.
  void Do(Press p) {
    switch (p) {
      case BackKey:
        Back();
        break;
      case Photos:
        ASSERT_TRUE(Object("EditorCanvas/ToolsRow/PhotosButton").GetComponent<engine::Button>()->Press());
        break;
      default:
        ASSERT_TRUE(sc_->bottomButtom.at(p)->GetComponent<engine::Button>()->Press()) << "button " << p;
    }
    Run(0.6);  // panels and the strip finish moving, on unscaled time
  }

  // Joins the names of all open panels, so two panels open together give a text such as
  // "templates+themes", which matches no single-state expectation. A plain index would hide the
  // overlap.
  std::string BottomState() const {
    std::vector<std::string> on;
    if (sc_->IsStripShown()) on.push_back("templates");
    if (sc_->IsThemePanelOpen()) on.push_back("themes");
    if (sc_->IsTransactionPanelOpen()) on.push_back("transitions");
    if (sc_->IsFramePanelOpen()) on.push_back("frames");
    if (on.empty()) return "none";
    std::string s = on[0];
    for (size_t i = 1; i < on.size(); ++i) s += "+" + on[i];
    return s;
  }
  // Besides returning the index, this checks every button: child 2's gradient and child 3's image
  // must be enabled together, and just on the button that currentlySelectedBottomButton names. The
  // result is -1 when none of the four is selected.
  int Highlighted() const {
    for (int i = 0; i < 4; ++i) {
      auto& b = *sc_->bottomButtom[i];
      const bool lit = b.transform().GetChild(2)->gameObject().GetComponent<engine::UIGradient>()->enabled();
      EXPECT_EQ(lit, b.transform().GetChild(3)->gameObject().GetComponent<engine::UiImage>()->enabled()) << i;
      if (sc_->currentlySelectedBottomButton.Get() == &b) {
        EXPECT_TRUE(lit) << i;
      } else {
        EXPECT_FALSE(lit) << i;
      }
    }
    for (int i = 0; i < 4; ++i)
      if (sc_->currentlySelectedBottomButton.Get() == sc_->bottomButtom[i].Get()) return i;
    return -1;
  }
  std::string PreviewState() const { return sc_->previewPanel->GetComponent<engine::Animator>()->currentState(); }
  // Requires the active flag, the screen's own record of the current pop-up and a panel at exactly
  // y 0, so it is false while the panel is still rising. Let the movement finish before calling
  // it.
  bool Shown(const engine::Ref<engine::GameObject>& panel) const {
    auto* d = panel->GetComponent<PopUpDetails>();
    return d->isActive && sc_->currentShowedPopup.Get() == d && LocalPosition(*d->popUpPanel).y == 0;
  }

  struct Step {
    Press press;
    const char* state;
    int highlight;
    const char* preview;
  };
  // The trace counts from 1, so "step 12" in a failure is the twelfth row of the table. State and
  // highlight are compared separately because they can differ, as when the strip is open over a
  // highlighted theme button.
  void Walk(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i + 1));
      Do(steps[i].press);
      EXPECT_EQ(BottomState(), steps[i].state);
      EXPECT_EQ(Highlighted(), steps[i].highlight);
      EXPECT_EQ(PreviewState(), steps[i].preview);
    }
  }

  // The file name is fixed, so a second call within a test overwrites the first song. The rate and
  // channel count given here have to agree with the samples that SynthesizeSong makes.
  std::string Song(double seconds) {
    app::SynthOptions o;
    o.seconds = seconds;
    const std::string path = (dir_ / "song.wav").string();
    app::WriteWav16(path, app::SynthesizeSong(o), 48000, 2);
    return path;
  }
  // Playback does not have to begin within the call, so up to 30 frames are run until the source
  // reports playing. The final ASSERT tells a slow or failed load apart from later failures.
  void PlaySong(double seconds) {
    AudioHelperMain::instance->GetSelectedMusicPath(Song(seconds), std::nullopt);
    for (int i = 0; i < 30 && !AudioHelperMain::instance->audioSourceAndroid->isPlaying(); ++i) engine_->Frame();
    ASSERT_TRUE(AudioHelperMain::instance->audioSourceAndroid->isPlaying());
  }
  // Three objects make up the replay display. The first one's state is returned, and the other two
  // are required to agree with it whether it is shown or hidden.
  bool ReplayShown() const {
    const bool a = sc_->replayBtn->gameObject().activeSelf();
    EXPECT_EQ(a, sc_->replayButton->gameObject().activeSelf());
    EXPECT_EQ(a, sc_->replyButton->activeSelf());
    return a;
  }
};

TEST_F(EditorScreenTest, StartsWithTheTemplateButtonChosenAndTheStripHidden) {
  Open();
  EXPECT_EQ(BottomState(), "none");
  EXPECT_EQ(Highlighted(), 0);
  // Entry 1 of the sprite pair is what the highlighted button carries; the highlight at start is
  // set even though its strip is closed.
  EXPECT_EQ(sc_->bottomButtom[0]->GetComponent<engine::UiImage>()->sprite, sc_->selectUnSelectBottomSprite[1]);
  EXPECT_EQ(sc_->appName->text, engine::Application::productName());
  EXPECT_TRUE(sc_->waterMarkButton->activeSelf());
  EXPECT_EQ(engine::PlayerPrefs::GetString("IsAllUnlock"), "0");
  EXPECT_EQ(engine::PlayerPrefs::GetString("IsLibLoaded"), "1");
  EXPECT_EQ(engine::Screen::sleepTimeout(), -1);
  EXPECT_FLOAT_EQ(ExportController::instance->beatValue, 14);
  EXPECT_FLOAT_EQ(ExportController::instance->simulationValue, 8);

  // The preview texture is on screen once: a second copy over it would draw
  // the template's see-through parts twice, brighter than the video has them.
  const auto preview = quib::Projector::instance->rednTexture.shared();
  // Collects names instead of a count, so a failure tells which object draws the extra copy.
  std::vector<std::string> shown;
  for (auto* root : engine_->Roots())
    for (auto* raw : root->GetComponentsInChildren<engine::RawImage>())
      if (raw->enabled() && raw->texture.shared() == preview) {
        bool visible = true;
        // A zero x or y scale on any ancestor flattens the image to nothing, so the whole parent
        // chain is walked, not just the image's own transform.
        for (const engine::Transform* t = &raw->transform(); t; t = t->parent())
          visible = visible && t->localScale.x != 0 && t->localScale.y != 0;
        if (visible) shown.push_back(raw->gameObject().name);
      }
  EXPECT_EQ(shown, std::vector<std::string>{"PreviewImage"});
}

TEST_F(EditorScreenTest, BottomBarKeepsOneStateAtATimeWithOnePhoto) {
  Open();
  // Pressing the button of an open panel closes it and clears the highlight, while pressing
  // another one swaps panels directly. The photo rows show the exception: the strip opens over
  // themes, the first back key returns to themes, and the second closes them.
  Walk({
      {Templates, "templates", 0, "PreviewOut"},
      {Templates, "none", -1, "PreviewIn"},
      {Themes, "themes", 1, "PreviewOut"},
      {Frames, "frames", 3, "PreviewOut"},
      {Themes, "themes", 1, "PreviewOut"},
      {Templates, "templates", 0, "PreviewOut"},
      {Themes, "themes", 1, "PreviewOut"},
      {Themes, "none", -1, "PreviewIn"},
      {Frames, "frames", 3, "PreviewOut"},
      {BackKey, "none", -1, "PreviewIn"},  // the highlighted button's own click
      {Themes, "themes", 1, "PreviewOut"},
      {Photos, "templates", 1, "PreviewOut"},  // the strip comes back; the highlight stays
      {BackKey, "themes", 1, "PreviewOut"},
      {BackKey, "none", -1, "PreviewIn"},
  });
  // The table ended with nothing open and nothing highlighted, the condition under which the back
  // key brings up the exit pop-up.
  Back();
  EXPECT_TRUE(sc_->exitPanel->GetComponent<PopUpDetails>()->isActive);
}

TEST_F(EditorScreenTest, BottomBarWithSeveralPhotosOffersTransitions) {
  Open();
  // Swaps the two buttons by hand to get the several-photos bar without loading photos.
  sc_->themes->SetActive(false);
  sc_->transactions->SetActive(true);
  auto& content = *sc_->transactionPanel->transform().GetChild(0)->GetChild(0);
  // The list starts scrolled to x -200 so that a return to 0 is visible. The odd y of 5 shows that
  // the reset leaves the other axis alone.
  SetLocalPosition(content.gameObject(), {-200, 5, 0});
  Walk({
      {Transitions, "transitions", 2, "PreviewOut"},
      {Templates, "templates", 0, "PreviewOut"},
      {Transitions, "transitions", 2, "PreviewOut"},
      {Frames, "frames", 3, "PreviewOut"},
      {Transitions, "transitions", 2, "PreviewOut"},
      {Transitions, "none", -1, "PreviewIn"},
  });
  // Opening the panel scrolled the list back to its start, in the replay state too.
  EXPECT_EQ(engine_->timeScale(), 0);
  EXPECT_EQ(sc_->transcationContent.Get(), &content.gameObject());
  EXPECT_EQ(LocalPosition(content.gameObject()).x, 0);
  EXPECT_EQ(LocalPosition(content.gameObject()).y, 5);
}

TEST_F(EditorScreenTest, BackKeyClosesWhatIsOnTopFirst) {
  Open();
  // Opening the screen leaves button 0 highlighted, and the back key would press that button
  // first. One press opens the strip and the second closes it and drops the highlight, which
  // leaves the exit pop-up as the next target.
  Do(Templates);
  Do(Templates);  // nothing open, nothing highlighted
  auto& exit = *sc_->exitPanel->GetComponent<PopUpDetails>();
  Back();
  // The panel travels from y -450 to 0. After 0.3 s it is still between the two, and the further
  // 0.4 s takes it to rest, where Shown can hold.
  Run(0.3);
  EXPECT_TRUE(exit.isActive);
  EXPECT_GT(LocalPosition(*exit.popUpPanel).y, -450);  // half-way up
  EXPECT_LT(LocalPosition(*exit.popUpPanel).y, 0);
  Run(0.4);
  EXPECT_TRUE(Shown(sc_->exitPanel));
  EXPECT_TRUE(exit.backGround->gameObject().activeSelf());

  Back();  // presses the pop-up's own close button
  Run(0.7);
  EXPECT_FALSE(exit.isActive);
  EXPECT_EQ(sc_->currentShowedPopup.Get(), nullptr);
  EXPECT_EQ(LocalPosition(*exit.popUpPanel).y, -450);
  EXPECT_FALSE(exit.backGround->gameObject().activeSelf());

  // A pop-up hidden while another shows leaves none named: the back key goes
  // past the one still up, to the highlighted button.
  sc_->ShowExitDialog();
  auto& offer = *sc_->unlockThemePanel->GetComponent<PopUpDetails>();
  sc_->PopUpShowHide(offer, true, false);
  sc_->PopUpShowHide(offer, false, false);
  Do(Themes);
  // Repeats the sequence with the theme button highlighted. Hiding the offer clears the current
  // pop-up although the exit one is still active, so the back key presses the theme button: the
  // panel closes and exit.isActive stays true.
  sc_->ShowExitDialog();
  sc_->PopUpShowHide(offer, true, false);
  sc_->PopUpShowHide(offer, false, false);
  Back();
  Run(0.6);
  EXPECT_EQ(BottomState(), "none");
  EXPECT_TRUE(exit.isActive);
}

TEST_F(EditorScreenTest, BackKeyOnTheWatermarkOfferClosesItAndPlaysOn) {
  Open();
  // Three seconds leave enough song to go on with after the pause; a song that had run out would
  // lead to the replay state instead.
  PlaySong(3);
  auto& offer = *sc_->waterMarkPanel->GetComponent<PopUpDetails>();
  // Sets up the interrupted state by hand: flag, offer, paused song and stopped time. With the
  // flag set, frames leave the time scale at 0, and the back key has to undo all four.
  sc_->isInteruppt = true;
  sc_->PopUpShowHide(offer, true, false);
  AudioHelperMain::instance->audioSourceAndroid->Pause();
  engine_->set_timeScale(0);
  Run(0.7);
  EXPECT_EQ(engine_->timeScale(), 0);  // the play state is not followed meanwhile
  Back();
  EXPECT_FALSE(sc_->isInteruppt);
  EXPECT_FALSE(offer.isActive);
  EXPECT_EQ(engine_->timeScale(), 1);
  EXPECT_TRUE(AudioHelperMain::instance->audioSourceAndroid->isPlaying());
}

TEST_F(EditorScreenTest, BackKeyFailureGoesToTheEngineLogWhateverTheSwitch) {
  Open();
  auto& exit = *sc_->exitPanel->GetComponent<PopUpDetails>();
  sc_->currentShowedPopup = &exit;
  // Without a close button or a panel the pop-up cannot be dismissed, which forces the back key
  // into its failure path. The log text is matched exactly as spelled, so changing the message
  // breaks this check.
  exit.dismissButton = nullptr;
  exit.popUpPanel = nullptr;
  Back();
  EXPECT_TRUE(log_.Contains("Found an error on Start method of Setting contoller :-"));
}

TEST_F(EditorScreenTest, SongEndFreezesTimeUntilReplayRestartsSongLyricsAndSlideshow) {
  Open();
  auto* shown = engine_->CreateObject("Template");
  auto* data = shown->AddComponent<TemplateDataD>();
  auto* sync = shown->AddComponent<LyricalSync>();
  // The replay finds the lyrics through this link from template data to synchronizer. The bare
  // template object carries just these two components.
  data->_myLyricSynchronizer = sync;
  PlaySong(2);
  engine_->Frame();
  EXPECT_EQ(engine_->timeScale(), 1);
  EXPECT_FALSE(ReplayShown());
  EXPECT_FALSE(sc_->isPlaying);
  int frames = 0;
  // A two-second song lasts about 60 frames at 30 a second, so 90 is a margin that stops the loop
  // if the song does not end. Inside it, each frame must keep the time scale at 1.
  while (AudioHelperMain::instance->audioSourceAndroid->isPlaying() && frames++ < 90) {
    EXPECT_EQ(engine_->timeScale(), 1);
    engine_->Frame();
  }
  ASSERT_LT(frames, 90);
  engine_->Frame();  // the frame after the song's end
  EXPECT_EQ(engine_->timeScale(), 0);
  EXPECT_TRUE(ReplayShown());
  // Here the flag is true in the replay state and false while the song sounds, so read it by this
  // use and not by its name.
  EXPECT_TRUE(sc_->isPlaying);

  ExportController::instance->selectedMultipleImage = false;
  // Any index other than 0 would do; it makes the reset to the first lyric visible. The press
  // restores the time scale and lyric index before another frame runs, while the song is checked
  // one frame later.
  sync->_CurrentLyricIndexNo = 4;
  ASSERT_TRUE(sc_->replayBtn->Press());
  EXPECT_EQ(engine_->timeScale(), 1);
  EXPECT_EQ(sync->_CurrentLyricIndexNo, 0);
  engine_->Frame();
  EXPECT_TRUE(AudioHelperMain::instance->audioSourceAndroid->isPlaying());
  EXPECT_FALSE(ReplayShown());
}

TEST_F(EditorScreenTest, ChooseRandomeNeverReloadsTheTemplateOnShow) {
  Open();
  auto* fake = catalogue_;
  struct Case {
    std::vector<int32_t> ids;
    int32_t last;
    std::set<int32_t> expected;  // every id drawn, over many presses
  };
  // The rule is about ids, not positions: {7, 7, 7} with 7 on show has three entries but nothing
  // different to load. With last 0, which is not in the list, all three ids may be drawn.
  const Case cases[] = {
      {{7}, 7, {}},
      {{7, 7, 7}, 7, {}},
      {{7, 9}, 7, {9}},
      {{7, 8, 9}, 9, {7, 8}},
      {{7, 8, 9}, 0, {7, 8, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.ids) + " last " + std::to_string(c.last));
    fake->ids = c.ids;
    fake->loaded.clear();
    sc_->lastSelectedTemplate = c.last;
    // Sixty draws make it very unlikely that an allowed id is missed. The last id is set once per
    // case and not between presses, so in the case with last 9 the id 9 must stay out all sixty
    // times.
    for (int i = 0; i < 60; ++i) sc_->ChooseRandome();
    EXPECT_EQ(std::set<int32_t>(fake->loaded.begin(), fake->loaded.end()), c.expected);
    EXPECT_EQ(fake->loaded.size(), c.expected.empty() ? 0u : 60u);
  }
}

TEST_F(EditorScreenTest, SliderColumnsFollowTheScreenAndHostedStartsKeepStoredPlaces) {
  Open(1080, 2340);
  auto* place = Object("SettingController").GetComponent<SetResolution>();
  EXPECT_NEAR(LocalPosition(*place->BeatsSlide).x, -277.35f, 0.01f);
  EXPECT_NEAR(LocalPosition(*place->RefreshParticleSimulation).x, 277.35f, 0.01f);
  EXPECT_EQ(LocalPosition(*place->ChangeLayer).y, LocalPosition(*place->leftLayer).y);
  EXPECT_NEAR(engine::PlayerPrefs::GetFloat("LeftPos"), -277.35f, 0.01f);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Width"), 1080);

  // Stored places are reused only hosted; standalone works them out again.
  engine::PlayerPrefs::SetFloat("LeftPos", -250);
  engine::PlayerPrefs::SetFloat("RightPos", 250);
  // The platform is switched just around this one Start and put back before the checks, so the
  // later Start runs standalone and must ignore the stored -250.
  engine::Run::Current().app.platform = engine::RuntimePlatform::Android;
  place->Start();
  engine::Run::Current().app.platform = engine::RuntimePlatform::Standalone;
  EXPECT_EQ(LocalPosition(*place->BeatsSlide).x, -250);
  EXPECT_EQ(LocalPosition(*place->ParticleSimulationSlider).x, 250);
  place->Start();
  EXPECT_NEAR(LocalPosition(*place->BeatsSlide).x, -277.35f, 0.01f);
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

TEST_F(EditorScreenTest, UtilityRoutinesReportTheConnectionAndWaitRealTime) {
  Open();
  const auto page = dir_ / "page.html";
  std::ofstream(page) << "<html></html>";
  struct Case {
    std::string url;
    bool answer;
  };
  // File addresses give one page that can be read and one that does not exist, so both answers are
  // tested without a network.
  const Case cases[] = {{"file://" + page.string(), true}, {"file://" + (dir_ / "none.html").string(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    SettingController::connectionCheckUrl = c.url;
    // An optional keeps "no answer yet" apart from the answer false; with a plain bool the second
    // case would pass even if the callback were not called.
    std::optional<bool> got;
    sc_->StartCoroutine(sc_->checkInternetConnection([&](bool ok) { got = ok; }));
    for (int i = 0; i < 10 && !got; ++i) engine_->Frame();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.answer);
  }

  // Real time runs on while the time scale is 0 (no song here).
  ASSERT_EQ(engine_->timeScale(), 0);
  bool done = false;
  // The coroutine reads its captures from this lambda object after each suspension, so the lambda
  // needs a name and must live until done is set. Calling a temporary lambda here would leave the
  // captures dangling.
  auto waiter = [&]() -> engine::Routine {
    co_await SettingController::WaitForRealSeconds(0.5f);
    done = true;
  };
  const double start = engine_->realtimeSinceStartup();
  sc_->StartCoroutine(waiter());
  while (!done && engine_->realtimeSinceStartup() < start + 2) engine_->Frame();
  EXPECT_TRUE(done);
  // The wait can end just at a frame, so the measured time may differ from 0.5 s by part of a
  // frame; one and a half frames at 30 a second are allowed.
  EXPECT_NEAR(engine_->realtimeSinceStartup() - start, 0.5, 1.5 / 30);
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

// Stands in for an ad network: counts the banner requests.
class RecordingNetwork : public engine::Component, public AdNetworkHandler {
  QUIB_COMPONENT(RecordingNetwork)

 public:
  int banners = 0, destroyed = 0;
  // The interface hands out references, so the events have to be members that live as long as the
  // component. This class raises neither of them.
  engine::Event<> loaded, failed;
  engine::Event<>& RewardAdLoadedEvent() override { return loaded; }
  engine::Event<>& RewardAdFailedEvent() override { return failed; }
  void LoadBanner() override { ++banners; }
  void DestroyBanner() override { ++destroyed; }
  void LoadRewarded() override {}
  bool ShowRewarded() override { return false; }
};

TEST_F(EditorScreenTest, HostedStartAsksForABannerAndExportRemovesItFirst) {
  RecordingNetwork* network = nullptr;
  // The network is registered inside the setup callback so that it is in place when the editor's
  // start asks for its banner; registered after OpenHosted, it would miss that request.
  OpenHosted([&] {
    auto* holder = engine_->CreateObject("Network");
    // The holder must survive the change to scene 2, because the counters are read through the
    // network pointer after it.
    engine_->DontDestroyOnLoad(holder);
    network = holder->AddComponent<RecordingNetwork>();
    ADManager::Instance->UseHandler(ADType::Google, network);
  });
  EXPECT_EQ(network->banners, 1);
  EXPECT_EQ(network->destroyed, 0);
  auto calls = HostCalls();
  // The launch's, the editor's, then the intake's.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "setContext"), 3);

  sc_->isInteruppt = true;
  ASSERT_TRUE(Object("EditorCanvas/TopBar/ExportButton").GetComponent<engine::Button>()->Press());
  // Checked before the next frame runs: the press itself removes the banner and clears the flag,
  // and the scene changes afterwards. The banner count still being 1 at the end shows that no new
  // one was asked for.
  EXPECT_EQ(network->destroyed, 1);
  EXPECT_FALSE(sc_->isInteruppt);
  engine_->Frame();
  EXPECT_EQ(engine_->activeSceneIndex(), 2);
  EXPECT_EQ(network->banners, 1);
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

// The preview area of a screen image (720 × 1280), above where pop-ups rise to.
std::vector<uint32_t> PreviewPixels(const engine::Image& screen) {
  std::vector<uint32_t> px;
  // Every fourth pixel in each direction gives 188 rows of 110 samples, enough to catch the
  // 80-unit mark moving without comparing the full area.
  for (int y = 130; y < 880; y += 4)
    for (int x = 140; x < 580; x += 4) px.push_back(screen.At(x, y));
  return px;
}

TEST_F(EditorScreenTest, InTheReplayStateThePreviewStandsWhilePopUpsMove) {
  Open();
  auto* shown = engine_->CreateObject("Template");
  shown->AddComponent<TemplateDataD>()->_myLyricSynchronizer = shown->AddComponent<LyricalSync>();
  // The song is one second long: the first 0.5 s of running falls inside it, and the next full
  // second runs past its end into the replay state.
  PlaySong(1);
  // Something of the template that moves on scaled time, as effects and lyrics do.
  auto* mover = engine_->CreateObject("Mover", &Object("EditorCanvas/PreviewPanel/ParticleSystem").transform(), true);
  auto* mark = mover->AddComponent<engine::UiImage>();
  mark->color = {0.2f, 0.9f, 0.4f, 1};
  static_cast<engine::RectTransform&>(mover->transform()).sizeDelta = {80, 80};
  auto move = [&](float to) { engine::Tweens::Float(mover->transform(), "anchoredPosition.x", to, 3); };
  // The three-second move outlasts the song, so it is cut off part way and still has distance to
  // cover after replay. A shorter one could finish first and would then stand still for the wrong
  // reason.
  move(150);
  Run(0.5);
  const float whilePlaying = LocalPosition(*mover).x;
  EXPECT_GT(whilePlaying, 0);  // it moves while the song plays
  Run(1);
  ASSERT_EQ(engine_->timeScale(), 0);
  const float stopped = LocalPosition(*mover).x;

  auto& exit = *sc_->exitPanel->GetComponent<PopUpDetails>();
  sc_->ShowExitDialog();
  Run(0.3);
  EXPECT_GT(LocalPosition(*exit.popUpPanel).y, -450);  // on its way up
  EXPECT_LT(LocalPosition(*exit.popUpPanel).y, 0);
  Run(0.4);
  // Taken after 0.7 s, when the pop-up is at rest, then compared with an image one second later.
  // The position check covers the mover, and the pixels cover whatever else the preview draws.
  const auto first = PreviewPixels(run_->render()->Screen());
  Run(1);
  EXPECT_EQ(LocalPosition(*exit.popUpPanel).y, 0);
  EXPECT_EQ(LocalPosition(*mover).x, stopped);
  EXPECT_EQ(PreviewPixels(run_->render()->Screen()), first);

  ASSERT_TRUE(sc_->replayBtn->Press());
  Run(0.5);
  EXPECT_GT(LocalPosition(*mover).x, stopped);  // and moves on after replay
  EXPECT_NE(PreviewPixels(run_->render()->Screen()), first);
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

// A band of the screen, full width, rows [top, top + height).
engine::Image Band(const engine::Image& screen, int top, int height) {
  // The rows asked for must lie within the screen, since they are copied without a range check.
  // Both bands used below end at the bottom edge: 1170 + 110 and 900 + 380 are each 1280.
  engine::Image out(screen.width, height);
  for (int y = 0; y < height; ++y)
    std::copy(screen.Row(top + y), screen.Row(top + y) + screen.width, out.Row(y));
  return out;
}

// The parts of the screen this part of the editor draws alone: the bottom
// bar with the theme button chosen, and the exit sheet at rest.
TEST_F(EditorScreenTest, BottomBarAndExitSheetMatchTheirGoldens) {
  Open();
  sc_->OnShowLyricsTemplate(nullptr);  // as the intake does once the user data is in
  Run(0.6);
  Do(Themes);
  const std::string dir = "tests/fixtures/editor/";
  EXPECT_TRUE(test::MatchesGolden(Band(run_->render()->Screen(), 1170, 110), dir + "bottom_bar_themes.png"));
  // The second press closes the theme panel and clears the highlight; otherwise the back key would
  // go to the theme button and the exit sheet would not open.
  Do(Themes);
  Back();
  Run(0.7);
  EXPECT_TRUE(test::MatchesGolden(Band(run_->render()->Screen(), 900, 380), dir + "exit_sheet.png"));
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

TEST_F(EditorScreenTest, EverythingUnlockedIsToldToTheHostOnlyWhenTemplatesAndTransitionsAreAll) {
  Open();
  EXPECT_EQ(engine::PlayerPrefs::GetString("IsAllUnlock"), "0");  // locked transitions come with the app
  int locked = 0;
  for (auto& t : TransactionManager::instance->lstOfTranscation)
    if (!t.IsUnlockedDefault) {
      // Unlocks go through the stored preferences, so they carry over to the next start. The count
      // checked below proves that something was locked at first; with nothing locked, the later
      // "1" would show nothing.
      PlayerPrefsHelper::instance->UnlockTransaction(t.id);
      ++locked;
    }
  ASSERT_GT(locked, 0);
  // Ends the current run so that Open starts afresh; the all-unlocked value is looked at after
  // that second start.
  run_.reset();
  Open();  // the next start: the built-in template is free, every transition unlocked
  EXPECT_EQ(engine::PlayerPrefs::GetString("IsAllUnlock"), "1");

  // A template that is not free counts until it is unlocked (themes never do).
  TemplatePrefab free, paid;
  free.UniqueID = 1;
  free._UnlockDefault = true;
  paid.UniqueID = 7;
  // The catalogue keeps the addresses of these two locals, so they have to outlive the checks.
  // Template 1 counts as unlocked by its default flag, while 7 holds the answer at false until its
  // own unlock is stored.
  catalogue_->builtIn = {&free, &paid};
  EXPECT_FALSE(UnlockLyricsTemplates::instance->IsUnlockedAllParticle());
  PlayerPrefsHelper::instance->UnLockTemplate(7);
  EXPECT_TRUE(UnlockLyricsTemplates::instance->IsUnlockedAllParticle());
}

}  // namespace
}  // namespace quib
