// The transition strip and the slideshow on show: a card click places one
// copy with the user's photos, timed to the song, in place of the theme; every
// song restart starts the slideshows again; unlocks through the preferences.

#include "ItemStripTest.h"

#include "beat/TemplateDataD.h"
#include "composition/LyricalSync.h"
#include "tests/support/PhotoFiles.h"

namespace quib {
namespace {

using quibtest::ItemStripTest;

class TransitionsTest : public ItemStripTest {
 protected:
  // Three photos read, as the photo intake leaves them.
  std::vector<quibtest::Sprite> ThreePhotos() {
    // The sprites and the count are separate state and have to agree: tests that time the
    // slideshow rely on 3 photos sharing the six-second song, 2 seconds each. Call this before a
    // transition is placed, since the slideshow takes its pictures and timing at that point. The
    // returned sprites let a test check which photo sits in which slot.
    std::vector<quibtest::Sprite> p = {quibtest::NewSprite(), quibtest::NewSprite(), quibtest::NewSprite()};
    photos_->pathSprites = p;
    ExportController::instance->selectedImageCount = 3;
    return p;
  }
  static const quibtest::Sprite& Shown(const ImageSetupManager& s, size_t group) {
    // Neither index is checked here, so the group must exist and hold at least one image.
    return s.lstOFImage[group]._Image[0]->sprite;
  }
};

TEST_F(TransitionsTest, ManageTransactionSharesTheSongByThePhotoCount) {
  auto& m = Transitions();
  SetSong(60);
  // The result is the photo count, the song length and the seconds per photo: 60 / 4 = 15. The
  // clip is passed after SetSong(60), so it carries the new length.
  const auto timing = m.ManageTransaction(4, songClip_);
  EXPECT_EQ(timing, (std::vector<float>{4, 60, 15}));
}

TEST_F(TransitionsTest, TheStripHasACardPerTransitionWithALiveMiniature) {
  // A stored 0 still means locked: this key belongs to Push, whose card is expected locked below.
  // It is set before the strip is fetched.
  engine::PlayerPrefs::SetInt("TRN3", 0);
  auto& m = Transitions();
  ASSERT_EQ(m.themeContainers.size(), 3u);
  ASSERT_EQ(m.prefabEffectDetails.size(), 3u);
  const struct {
    const char* name;
    bool locked, isNew;
  } want[] = {{"Crossfade", false, false}, {"Push", true, false}, {"Zoom", false, true}};
  // One index has to reach the matching card, miniature, button and data entry, so these lists
  // must stay in the same order.
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i].name);
    auto& card = *m.themeContainers[i];
    EXPECT_EQ(card.transform().parent(), &m.themeParent->transform());
    EXPECT_EQ(At(card, {1, 0, 0}).GetComponent<engine::Text>()->text, want[i].name);
    EXPECT_EQ(Locked(card), want[i].locked);
    EXPECT_EQ(UnlockedMark(card), !want[i].locked);
    EXPECT_EQ(At(card, {3}).activeSelf(), want[i].isNew);
    // The miniature hangs inside the card's own picture area, not beside the card in the strip.
    EXPECT_EQ(m.prefabEffectDetails[i]->transform().parent(), &At(card, {0, 0}).transform());
    // Ids are not indices: Push has id 3 at index 1, and Zoom has id 7 at index 2.
    EXPECT_EQ(m.lstOfThemeButton[i].id, m.lstOfTranscation[i].id);
  }
}

TEST_F(TransitionsTest, ACardClickReplacesTheThemeWithOneSlideshowOfThePhotos) {
  auto& themes = Themes();
  auto& m = Transitions();
  // A theme goes on show first, so that the later count of 0 children proves the click removed it.
  themes.LoadThemeById(51);
  engine_->Frame();
  const auto photos = ThreePhotos();
  // No listener is attached to the slider in this test, so the 9 expected on the slideshow has to
  // be read from the slider when the copy is placed.
  editor_->sliderBeat->set_value(9);

  // Both picks are unlocked cards. The second pass also finds the first slideshow still in place,
  // so a count of one child shows that the old copy goes when a new one comes.
  for (int pick : {2, 0}) {
    SCOPED_TRACE(pick);
    At(*m.themeContainers[pick], {0}).GetComponent<engine::Button>()->onClick.Invoke();
    engine_->Frame();
    EXPECT_EQ(Children(*themes.themes), 0);
    EXPECT_EQ(Children(*m.theme), 1);
    // The selection keeps the prefab's root, while selectedTranscation is the placed copy.
    EXPECT_EQ(ExportController::instance->transactionData.Get(), m.lstOfTranscation[pick].Prefab->root.get());
    auto& s = *editor_->selectedTranscation->GetComponent<ImageSetupManager>();
    // Three photos fill the first three of six groups; groups 3 to 5 keep the picture they came
    // with.
    for (size_t g = 0; g < 6; ++g) EXPECT_EQ(Shown(s, g), g < 3 ? photos[g] : ownPicture_) << g;
    // Timed for the song at once, and given the slider's threshold at once.
    EXPECT_TRUE(s.isSetupDone) << testing::PrintToString(log_.Lines());
    EXPECT_EQ(s.imgManager._TotalImages, 3);
    // Six seconds shared by three photos gives 2 seconds each.
    EXPECT_FLOAT_EQ(s.imgManager.distance, 2);
    EXPECT_EQ(s.audioSyncWithGivenAxis[0]->bias, 9);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Marked(*m.themeContainers[i]), i == pick) << i;
    EXPECT_FALSE(editor_->_PreviewLoadingPanel->activeSelf());
  }
}

TEST_F(TransitionsTest, TheBeatResetReachesTheThemeOrTransitionOnShow) {
  auto& themes = Themes();
  auto& m = Transitions();
  // As the editor scene wires the slider.
  editor_->sliderBeat->onValueChanged.AddListener([this](float) { editor_->BeatsController(); });
  // 25 differs from the 14 a reset gives, so the checks can tell the slider's value from the reset
  // one.
  editor_->sliderBeat->set_value(25);
  themes.LoadThemeById(51);
  engine_->Frame();
  auto& theme = *editor_->selectedPrefabTheme->GetComponent<ThemeDetails>();
  EXPECT_EQ(theme.effectWithGivenAxis[0]->bias, 25);
  editor_->RefreshBeatsSlider();
  // The reset gives the two axes different values, 14 and 5, rather than one shared threshold.
  EXPECT_EQ(theme.effectWithGivenAxis[0]->bias, 14);
  EXPECT_EQ(theme.effectWithGivenAxis[1]->bias, 5);

  ThreePhotos();
  // Moved back to 25 after the reset, so that the slideshow starts from a value the next reset has
  // to change.
  editor_->sliderBeat->set_value(25);
  m.LoadTransactionById(1);
  auto& slideshow = *editor_->selectedTranscation->GetComponent<ImageSetupManager>();
  EXPECT_EQ(slideshow.audioSyncWithGivenAxis[0]->bias, 25);  // the slider's value as it is placed
  editor_->RefreshBeatsSlider();
  // Checked without running a frame: the reset has to reach the slideshow within the call.
  EXPECT_EQ(slideshow.audioSyncWithGivenAxis[0]->bias, 14);
}

TEST_F(TransitionsTest, TheSlideshowStepsThroughThePhotosWithTheSong) {
  auto& m = Transitions();
  ThreePhotos();
  m.LoadTransactionById(1);
  auto& animator = *editor_->selectedTranscation->GetComponent<engine::Animator>();
  std::vector<std::pair<int, std::string>> changes;
  std::string last = animator.currentState();
  // At 30 frames a second, 180 frames cover the whole six-second song.
  for (int frame = 1; frame <= 6 * 30; ++frame) {
    engine_->Frame();
    // The inner assignment records the new state and makes it the one to compare with next, so a
    // state that lasts many frames is listed once.
    if (animator.currentState() != last) changes.push_back({frame, last = animator.currentState()});
  }
  // Three photos over six seconds: a change about every two seconds (each
  // step a frame or two late, as the countdown runs out).
  ASSERT_EQ(changes.size(), 2u) << testing::PrintToString(changes);
  // 2 seconds at 30 frames a second is frame 60, and the next change falls at 120. The first photo
  // is the starting state, so three photos make two changes, and a third one would mean the show
  // wrapped round before the song ended.
  EXPECT_NEAR(changes[0].first, 60, 5);
  EXPECT_NEAR(changes[1].first, 120, 5);
}

TEST_F(TransitionsTest, ThreePhotosFromTheHostPlayInTheFirstTransitionWithTheSong) {
  auto& m = Transitions();
  std::string paths;
  for (int i = 0; i < 3; ++i) {
    const std::string path = (dir_ / ("photo" + std::to_string(i) + ".png")).string();
    // The widths are 40, 50 and 60, so a loaded sprite can be traced back to its file by width
    // alone.
    quib::test::WriteBytes(path, quib::test::EncodePhoto(quib::test::Quadrants(40 + 10 * i, 60), quib::test::PhotoFormat::Png));
    // The host's format is one string with "?" between paths and none at the front:
    // photo0.png?photo1.png?photo2.png, each with its directory.
    paths += (i ? "?" : "") + path;
  }
  photos_->GetSelectedMultipleImagePath(paths);
  engine_->Frame();
  ASSERT_TRUE(editor_->selectedTranscation);
  EXPECT_EQ(ExportController::instance->transactionData.Get(), m.lstOfTranscation[0].Prefab->root.get());
  EXPECT_TRUE(Marked(*m.themeContainers[0]));
  auto& s = *editor_->selectedTranscation->GetComponent<ImageSetupManager>();
  auto& animator = *s.animator;
  std::vector<std::pair<int, std::string>> changes;
  std::string last = animator.currentState();
  // Counting starts at 2 because the frame run after the paths arrived was the first.
  for (int frame = 2; frame <= 6 * 30; ++frame) {
    engine_->Frame();
    if (animator.currentState() != last) changes.push_back({frame, last = animator.currentState()});
  }
  // The six slots hold the three photos twice over, in order.
  ASSERT_EQ(photos_->pathSprites.size(), 6u);
  for (size_t g = 0; g < 6; ++g) EXPECT_EQ(Shown(s, g), photos_->pathSprites[g]) << g;
  for (size_t g = 0; g < 6; ++g) EXPECT_EQ(Shown(s, g)->sprite().rect.width, 40 + 10 * (g % 3)) << g;  // photos 1, 2, 3, 1, 2, 3
  // Filling six slots must not change the timing. Two changes, near 60 and 120, show the song is
  // still shared by three photos; six would give a change about every 30 frames.
  ASSERT_EQ(changes.size(), 2u) << testing::PrintToString(changes);
  EXPECT_NEAR(changes[0].first, 60, 12);
  EXPECT_NEAR(changes[1].first, 120, 12);
}

TEST_F(TransitionsTest, SongRestartsStartEverySlideshowAgainFromTheFirstPhoto) {
  auto& m = Transitions();
  ThreePhotos();
  m.LoadTransactionById(7);
  // 130 frames is about 4.3 seconds, past both changes, so the last photo is on show and a restart
  // has something to undo.
  for (int frame = 0; frame < 130; ++frame) engine_->Frame();
  auto& shown = *editor_->selectedTranscation->GetComponent<ImageSetupManager>();
  ASSERT_NE(shown.animator->currentState(), "Image0");
  // Image1 is still set at this point, which gives the restart a flag to clear.
  ASSERT_TRUE(shown.animator->GetBool("Image1"));

  // No frame runs between this and the checks, so the restart must be complete when Raise()
  // returns.
  AudioHelperMain::instance->slideshowRestart.Raise();
  std::vector<ImageSetupManager*> all = {&shown};
  // The miniatures in the cards listen to the same event as the slideshow on show, so they are
  // checked alike.
  for (auto& mini : m.prefabEffectDetails) all.push_back(mini->GetComponent<ImageSetupManager>());
  for (auto* s : all) {
    SCOPED_TRACE(s->gameObject().name);
    EXPECT_EQ(s->animator->currentState(), "Image0");
    for (int k = 0; k < 5; ++k) EXPECT_FALSE(s->animator->GetBool("Image" + std::to_string(k))) << k;
    EXPECT_FALSE(s->isItLastImage);
    // The countdown is back at its full 2 seconds, not at what was left of the interrupted photo.
    EXPECT_FLOAT_EQ(s->imgManager.calculateDistance, 2);
  }
}

TEST_F(TransitionsTest, ReplayStartsEverySlideshowAgainInTimeWithTheSong) {
  auto& m = Transitions();
  ThreePhotos();
  auto* shownTemplate = engine_->CreateObject("Template");
  auto* data = shownTemplate->AddComponent<TemplateDataD>();
  // Gives the template the lyric part whose absence another test expects to see logged.
  data->_myLyricSynchronizer = shownTemplate->AddComponent<LyricalSync>();
  ExportController::instance->selectedMultipleImage = true;
  m.LoadTransactionById(1);
  for (int frame = 0; frame < 130; ++frame) engine_->Frame();
  auto& shown = *editor_->selectedTranscation->GetComponent<ImageSetupManager>();
  // The second change comes near frame 120, so after 130 frames the third photo is showing.
  ASSERT_EQ(shown.animator->currentState(), "To2");

  editor_->OnReplayClick();
  std::vector<ImageSetupManager*> all = {&shown};
  for (auto& mini : m.prefabEffectDetails) all.push_back(mini->GetComponent<ImageSetupManager>());
  for (auto* s : all) {
    EXPECT_EQ(s->animator->currentState(), "Image0") << s->gameObject().name;
    for (int k = 0; k < 5; ++k) EXPECT_FALSE(s->animator->GetBool("Image" + std::to_string(k)));
  }
  // Stepping again: the first change a third of the song on.
  int firstChange = 0;
  // The loop stops at the first change. If none comes within 90 frames, firstChange stays 0 and
  // the check below fails.
  for (int frame = 1; frame <= 90 && !firstChange; ++frame) {
    engine_->Frame();
    if (shown.animator->currentState() != "Image0") firstChange = frame;
  }
  EXPECT_NEAR(firstChange, 60, 5);
}

TEST_F(TransitionsTest, ATemplateWithoutLyricsIsLoggedAndTheTransitionStillApplies) {
  auto& m = Transitions();
  ThreePhotos();
  auto* shown = engine_->CreateObject("Template");
  // The template data gets no lyric synchronizer, which is the case the message reports.
  shown->AddComponent<TemplateDataD>();
  editor_->selectedTemplate = shown;
  m.LoadTransactionById(1);
  EXPECT_TRUE(log_.Contains(" Found lyrics null in prefab.!"));
  EXPECT_TRUE(editor_->selectedTranscation);
}

TEST_F(TransitionsTest, AFailureIsWrittenToTheEngineLogAndTheStepsBeforeItStay) {
  auto& m = Transitions();
  ThreePhotos();
  LoggerHelper::instance->appManager->isLogEnabled = false;  // not the switchable log
  // Removed after the strip and photos are ready, so that the failure comes in the timing step and
  // not earlier.
  source_->clip = nullptr;  // no song to time the slideshow by
  m.LoadTransactionById(3);
  EXPECT_TRUE(log_.Contains("Found an error on :- OnClickToTransaction()no song clip")) << testing::PrintToString(log_.Lines());
  // Nothing is rolled back: the selection already points to id 3, at index 1, and the placed copy
  // stays on show.
  EXPECT_EQ(ExportController::instance->transactionData.Get(), m.lstOfTranscation[1].Prefab->root.get());
  EXPECT_TRUE(editor_->selectedTranscation);
}

TEST_F(TransitionsTest, ALockedCardOffersItsSlideshowInThePreviewWithTheUsersPhotos) {
  auto& m = Transitions();
  const auto photos = ThreePhotos();
  // A transition is already on show, so the scale checks below can see it give way to the preview.
  m.LoadTransactionById(1);
  At(*m.themeContainers[1], {0, 1, 0}).GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_TRUE(log_.Contains("Found On Unlock Tranction Click event.!"));
  EXPECT_TRUE(editor_->unlockTranscationPanel->GetComponent<PopUpDetails>()->isActive);
  EXPECT_EQ(editor_->transcationName->text, "Push");
  // The id is stored, not the card's index 1, because unlocking goes by id.
  EXPECT_EQ(ExportController::instance->themeToUnlock, 3);
  auto& preview = *editor_->transcationInProcessPrefab;
  EXPECT_EQ(preview.transform().parent(), &m.previewTheme->transform());
  auto& s = *preview.GetComponent<ImageSetupManager>();
  for (size_t g = 0; g < 6; ++g) EXPECT_EQ(Shown(s, g), g < 3 ? photos[g] : ownPicture_) << g;
  EXPECT_TRUE(s.isSetupDone);
  // The slideshow on show is hidden by a zero scale instead of being destroyed, and the preview is
  // shown by a scale of one.
  EXPECT_EQ(m.theme->transform().localScale, engine::Vec3{});
  EXPECT_EQ(m.previewTheme->transform().localScale, engine::Vec3::One());
  // A song restart now restarts the offered slideshow too.
  for (int frame = 0; frame < 70; ++frame) engine_->Frame();
  ASSERT_NE(s.animator->currentState(), "Image0");
  AudioHelperMain::instance->slideshowRestart.Raise();
  EXPECT_EQ(s.animator->currentState(), "Image0");
}

TEST_F(TransitionsTest, UnlockingATransitionStoresItAndAppliesIt) {
  auto& m = Transitions();
  ThreePhotos();
  UnlockTransaction::instance->UnlockTransactionFromAndroid(3);
  EXPECT_TRUE(log_.Contains(" Unlocking Theme !!! : 3"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("TRN3"), 1);
  // Unlocking one id leaves the other keys alone; the free transition gets no entry of its own.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("TRN1"));
  auto& buttons = *m.themeContainers[1]->GetComponent<ThemeButtons>();
  EXPECT_FALSE(buttons.UnLockButtonTransaction->gameObject().activeSelf());
  EXPECT_TRUE(buttons.TransactionButton->gameObject().activeSelf());
  // Unlocking also selects the transition, with no card click needed.
  EXPECT_EQ(ExportController::instance->transactionData.Get(), m.lstOfTranscation[1].Prefab->root.get());
  EXPECT_TRUE(Marked(*m.themeContainers[1]));
  EXPECT_FALSE(Locked(*Transitions().themeContainers[1]));
}

TEST_F(TransitionsTest, TheUnlockAllSwitchStoresEveryTransition) {
  auto& m = Transitions(/*unlockAllSwitch=*/true);
  ThreePhotos();
  // The argument does not limit what is unlocked. It names the transition to apply afterwards: id
  // 7, at index 2.
  UnlockTransaction::instance->UnlockAllTransaction(7);
  for (int id : {1, 3, 7}) EXPECT_EQ(engine::PlayerPrefs::GetInt("TRN" + std::to_string(id)), 1) << id;
  EXPECT_EQ(ExportController::instance->transactionData.Get(), m.lstOfTranscation[2].Prefab->root.get());
}

TEST_F(TransitionsTest, AllUnlockedCountsOnlyTransitionsThatAreNotFree) {
  auto& m = Transitions();
  auto& unlock = *UnlockTransaction::instance;
  EXPECT_FALSE(unlock.IsUnlockedAllTransition());
  // Push is the one transition here that is not free, so a single stored key is enough.
  engine::PlayerPrefs::SetInt("TRN3", 1);
  EXPECT_TRUE(unlock.IsUnlockedAllTransition());
  for (auto& e : m.lstOfTranscation) e.IsUnlockedDefault = true;
  // With the key back at 0, the answer can come only from the entries being free.
  engine::PlayerPrefs::SetInt("TRN3", 0);
  EXPECT_TRUE(unlock.IsUnlockedAllTransition());
}

}  // namespace
}  // namespace quib
