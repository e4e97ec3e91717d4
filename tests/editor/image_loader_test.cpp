// The photo loader on a small editor made in code (three themes, three
// transitions, a six-second song): photo files of one flat colour each, read
// after the fixed waits, put into the theme or the slideshow on show and the
// miniatures, timed, and every kind of bad file logged and left out.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "composition/ImageSetupManager.h"
#include "editor/FrameManager.h"
#include "editor/ImageLoader.h"
#include "ItemStripTest.h"
#include "tests/support/PhotoFiles.h"

namespace quib {
namespace {

using quib::test::EncodePhoto;
using quib::test::PhotoFormat;

// Straight ARGB colours of the photos a, b, c ...
const uint32_t kColours[] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffff00u,
                             0xff00ffffu, 0xffff00ffu, 0xff808080u, 0xffffffffu};

class ImageLoaderTest : public quibtest::ItemStripTest {
 protected:
  void SetUp() override {
    ItemStripTest::SetUp();
    editor_->themes = &Container("ThemeList");
    editor_->transactions = &Container("TransitionList");
    editor_->returnAssetLoading = &Container("Returning");
    AudioHelperMain::instance->audioClip = songClip_;
  }

  // A PNG of one flat colour.
  std::string Photo(const std::string& name, uint32_t argb, int w = 8, int h = 6) {
    quib::test::Pattern p{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb)};
    auto path = (dir_ / name).string();
    quib::test::WriteBytes(path, EncodePhoto(p, PhotoFormat::Png));
    return path;
  }
  // Photos "0.png", "1.png" ... joined by "?".
  std::string Photos(int n) {
    std::string joined;
    for (int i = 0; i < n; ++i) joined += (i ? "?" : "") + Photo(std::to_string(i) + ".png", kColours[i]);
    return joined;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame();
  }

  // Which photo a sprite shows (its colour's index), -1 for a picture of no photo.
  static int Which(const engine::AssetPtr<engine::SpriteAsset>& sprite) {
    if (!sprite || !sprite->Pixels()) return -1;
    const uint32_t pixel = sprite->Pixels()->At(0, 0);
    for (int i = 0; i < 8; ++i)
      if (pixel == kColours[i]) return i;
    return -1;
  }
  static std::vector<int> Slots(const engine::GameObject& transition) {
    std::vector<int> shown;
    for (auto& slot : transition.GetComponent<ImageSetupManager>()->lstOFImage)
      shown.push_back(Which(slot._Image.at(0)->sprite));
    return shown;
  }
};

TEST_F(ImageLoaderTest, ReadsAPhotoIntoAWholePictureSpriteAfterTheWait) {
  const auto path = Photo("red.png", 0xffff0000u, 8, 6);
  photos_->StartCoroutine(photos_->LoadImageFromGivenPath(path));
  Frames(2);  // 0.067 s: still waiting
  EXPECT_TRUE(photos_->pathSprites.empty());
  Frames(2);
  ASSERT_EQ(photos_->pathSprites.size(), 1u);
  const auto& sprite = photos_->pathSprites[0]->sprite();
  EXPECT_EQ(sprite.rect.width, 8);
  EXPECT_EQ(sprite.rect.height, 6);
  EXPECT_EQ(sprite.pivot.x, 0.5f);
  EXPECT_EQ(sprite.pivot.y, 0.5f);
  EXPECT_EQ(sprite.pixelsPerUnit, 100);
  EXPECT_FALSE(log_.Contains("Err "));
}

TEST_F(ImageLoaderTest, APhotoTakenSidewaysIsReadUpright) {
  auto file = EncodePhoto(quib::test::Quadrants(8, 4), PhotoFormat::Jpeg);
  quib::test::WriteBytes((dir_ / "turned.jpg").string(),
                         quib::test::WithOrientation(file, PhotoFormat::Jpeg, 6, 8, 4));
  photos_->StartCoroutine(photos_->LoadImageFromGivenPath((dir_ / "turned.jpg").string()));
  Frames(4);
  ASSERT_EQ(photos_->pathSprites.size(), 1u);
  EXPECT_EQ(photos_->pathSprites[0]->sprite().rect.width, 4);
  EXPECT_EQ(photos_->pathSprites[0]->sprite().rect.height, 8);
}

TEST_F(ImageLoaderTest, BadPhotosAreLoggedAndLeftOut) {
  // A PNG whose header claims 20 000 pixels across.
  auto huge = EncodePhoto({4, 4, std::vector<uint32_t>(16, 0xff00ff00u)}, PhotoFormat::Png);
  huge[16] = 0, huge[17] = 0, huge[18] = 0x4e, huge[19] = 0x20;
  quib::test::WriteBytes((dir_ / "huge.png").string(), huge);
  quib::test::WriteBytes((dir_ / "notes.png").string(), {'h', 'e', 'l', 'l', 'o'});
  std::filesystem::create_directories(dir_ / "folder.png");
  struct Case {
    std::string path;
    bool unreadable;  // "Err 1 : " before the "Err 2 : " every failure has
    std::string says;
  };
  const std::vector<Case> cases = {
      {"", true, "path is empty"},
      {(dir_ / "missing.png").string(), true, "missing.png"},
      {(dir_ / "folder.png").string(), true, "folder.png"},
      {(dir_ / "notes.png").string(), false, "notes.png"},
      {(dir_ / "huge.png").string(), false, "20000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    log_.Clear();
    photos_->StartCoroutine(photos_->LoadImageFromGivenPath(c.path));
    Frames(5);
    EXPECT_TRUE(photos_->pathSprites.empty());
    EXPECT_EQ(log_.Count("Err 1 : "), c.unreadable ? 1u : 0u);
    EXPECT_EQ(log_.Count("Err 2 : "), 1u);
    bool named = false;
    for (const auto& line : log_.Lines()) named |= line.find(c.says) != std::string::npos;
    EXPECT_TRUE(named);
  }
}

TEST_F(ImageLoaderTest, SeveralPhotosFillTheSixSlotsInTurnAndShareTheSong) {
  Themes();
  auto& transitions = Transitions();
  struct Case {
    int photos;
    bool trailingMark;  // "a?b?" has an empty third part
    std::vector<int> slots;
    int count;
    size_t read;
    size_t failures;
  };
  const std::vector<Case> cases = {
      // First, while the miniatures still show their own pictures: the empty
      // slots fail and the slots take the photos read, in order, the last
      // two keeping what they had.
      {2, true, {0, 1, 0, 1, -1, -1}, 3, 4, 2},
      {1, false, {0, 0, 0, 0, 0, 0}, 1, 6, 0},
      {3, false, {0, 1, 2, 0, 1, 2}, 3, 6, 0},
      {8, false, {0, 1, 2, 3, 4, 5}, 8, 6, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.photos);
    log_.Clear();
    if (auto* shown = editor_->selectedTranscation.Get()) engine_->DestroyImmediate(shown);
    photos_->GetSelectedMultipleImagePath(Photos(c.photos) + (c.trailingMark ? "?" : ""));
    EXPECT_TRUE(ExportController::instance->selectedMultipleImage);
    EXPECT_EQ(ExportController::instance->selectedImageCount, c.count);
    EXPECT_FALSE(editor_->themes->activeSelf());
    EXPECT_TRUE(editor_->transactions->activeSelf());
    Frames(5);  // 0.17 s: read, the transition not yet filled
    EXPECT_EQ(photos_->pathSprites.size(), c.read);
    ASSERT_TRUE(editor_->selectedTranscation);
    auto& shown = *editor_->selectedTranscation;
    Frames(2);  // 0.23 s
    EXPECT_EQ(Slots(shown), c.slots);
    EXPECT_EQ(ExportController::instance->id, photos_->pathSprites);
    EXPECT_FALSE(editor_->_PreviewLoadingPanel->activeSelf());
    EXPECT_TRUE(source_->isPlaying());
    auto& timing = shown.GetComponent<ImageSetupManager>()->imgManager;
    // Restarted against the photos read, so the slideshow ends on the last of them.
    EXPECT_EQ(timing._TotalImages, static_cast<int>(c.read));
    EXPECT_FLOAT_EQ(timing.distance, 6.0f / static_cast<float>(c.count));
    Frames(3);  // 0.33 s: the miniatures too
    for (auto& miniature : transitions.prefabEffectDetails) EXPECT_EQ(Slots(*miniature), c.slots);
    EXPECT_EQ(log_.Count("Err 1 : "), c.failures);
    EXPECT_EQ(log_.Count("Err 2 : "), c.failures);
  }
}

// Three photos in six slots are three pictures in memory, each slot with its
// own sprite; a file changed on disk is read as it is now.
TEST_F(ImageLoaderTest, APhotoInSeveralSlotsIsDecodedOnce) {
  Themes();
  Transitions();
  photos_->GetSelectedMultipleImagePath(Photos(3));
  Frames(12);
  const auto first = photos_->pathSprites;
  ASSERT_EQ(first.size(), 6u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_NE(first[k], first[k + 3]);
    EXPECT_EQ(first[k]->SharedPixels(), first[k + 3]->SharedPixels()) << k;
    EXPECT_NE(first[k]->SharedPixels(), first[(k + 1) % 3]->SharedPixels()) << k;
  }

  const std::string changed = Photo("0.png", kColours[4]);
  photos_->GetSelectedMultipleImagePath(changed + "?" + Photo("1.png", kColours[1]));
  Frames(12);
  const auto second = photos_->pathSprites;
  ASSERT_EQ(second.size(), 6u);
  EXPECT_EQ(Which(second[0]), 4);
  EXPECT_NE(second[0]->SharedPixels(), first[0]->SharedPixels());
  EXPECT_EQ(second[1]->SharedPixels(), first[1]->SharedPixels());
}

TEST_F(ImageLoaderTest, OfTwoPhotoSetsChosenBackToBackOnlyTheLastIsShownAndKept) {
  Themes();
  auto& transitions = Transitions();
  const auto first = Photos(3);
  const auto second = Photo("y.png", kColours[3]) + "?" + Photo("c.png", kColours[4]);
  photos_->GetSelectedMultipleImagePath(first);
  Frames(2);  // the first set's reads are still waiting
  photos_->GetSelectedMultipleImagePath(second);
  // The cover stays up until the second set is in: the first one's fill changes nothing.
  int frames = 0;
  for (; frames < 20 && editor_->_PreviewLoadingPanel->activeSelf(); ++frames) engine_->Frame();
  EXPECT_GE(frames, 6);
  Frames(12);
  EXPECT_EQ(photos_->pathSprites.size(), 6u);
  const std::vector<int> expected = {3, 4, 3, 4, 3, 4};
  EXPECT_EQ(Slots(*editor_->selectedTranscation), expected);
  for (auto& miniature : transitions.prefabEffectDetails) EXPECT_EQ(Slots(*miniature), expected);
  std::vector<int> kept;
  for (auto& sprite : ExportController::instance->id) kept.push_back(Which(sprite));
  EXPECT_EQ(kept, expected);
  EXPECT_EQ(ExportController::instance->selectedImageCount, 2);
  EXPECT_FLOAT_EQ(editor_->selectedTranscation->GetComponent<ImageSetupManager>()->imgManager.distance, 3.0f);
}

TEST_F(ImageLoaderTest, OnePhotoGoesIntoTheThemeOnShowAndEveryThemeMiniature) {
  auto& themes = Themes();
  Transitions();
  photos_->GetSelectedMultipleImagePath(Photos(2));
  Frames(12);
  ASSERT_TRUE(editor_->selectedTranscation);
  engine::Ref<engine::GameObject> slideshow = editor_->selectedTranscation;
  photos_->GetSelectedImgPath(Photo("one.png", kColours[5]));
  EXPECT_FALSE(editor_->selectedTranscation);  // gone at once, destroyed at the frame's end
  EXPECT_FALSE(ExportController::instance->selectedMultipleImage);
  EXPECT_TRUE(editor_->themes->activeSelf());
  EXPECT_FALSE(editor_->transactions->activeSelf());
  EXPECT_FALSE(editor_->returnAssetLoading->activeSelf());
  ASSERT_TRUE(editor_->selectedPrefabTheme);
  Frames(4);
  EXPECT_FALSE(slideshow);
  EXPECT_EQ(Which(ExportController::instance->selectedImageSprite), 5);
  editor_->selectedPrefabTheme->GetComponent<ThemeDetails>()->ForEachUserImage(
      [](engine::UiImage& image) { EXPECT_EQ(Which(image.sprite), 5); });
  for (auto& miniature : themes.prefabEffectDetails)
    miniature->ForEachUserImage([](engine::UiImage& image) { EXPECT_EQ(Which(image.sprite), 5); });
  // A single photo leaves the slideshow's photo set as it was.
  EXPECT_EQ(photos_->pathSprites.size(), 6u);
  EXPECT_FALSE(log_.Contains("Err "));
  EXPECT_TRUE(source_->isPlaying());
}

TEST_F(ImageLoaderTest, OnePhotoGoesIntoEveryFrameMiniatureAndABrokenOneIsLogged) {
  Themes();
  auto& frames = *quibtest::Child(canvas_, "Frames")->AddComponent<FrameManager>();
  for (const char* name : {"frame a", "frame b"})
    frames.prefabEffectDetails.push_back(engine_->Instantiate(*ThemePrefab(name)->root)->GetComponent<ThemeDetails>());
  photos_->GetSelectedImgPath(Photo("one.png", kColours[4]));
  Frames(4);
  for (auto& miniature : frames.prefabEffectDetails)
    miniature->ForEachUserImage([](engine::UiImage& image) { EXPECT_EQ(Which(image.sprite), 4); });
  EXPECT_FALSE(log_.Contains("Err "));

  // A miniature whose photo image is gone: logged, and the cover still hidden.
  engine_->DestroyImmediate(&frames.prefabEffectDetails[1]->lstOfUserImage[0]._Images[0]->gameObject());
  editor_->_PreviewLoadingPanel->SetActive(true);
  photos_->isFromAndroid = false;  // this editor has no bottom bar to open the theme panel from
  photos_->GetSelectedImgPath(Photo("two.png", kColours[6]));
  Frames(4);
  EXPECT_TRUE(log_.Contains("Err 4 : "));
  EXPECT_FALSE(editor_->_PreviewLoadingPanel->activeSelf());
  frames.prefabEffectDetails[0]->ForEachUserImage([](engine::UiImage& image) { EXPECT_EQ(Which(image.sprite), 6); });
}

TEST_F(ImageLoaderTest, WithFewerThanFiveThemesTheDrawnThemeIsOneThatExists) {
  auto& themes = Themes();  // positions 0, 1, 2
  std::set<std::string> drawn;
  for (int i = 0; i < 40; ++i) {
    if (auto* shown = editor_->selectedPrefabTheme.Get()) engine_->DestroyImmediate(shown);
    editor_->selectedPrefabTheme = nullptr;
    photos_->isFromAndroid = false;
    photos_->GetSelectedImgPath(Photo("p.png", kColours[0]));
    ASSERT_TRUE(editor_->selectedPrefabTheme);
    drawn.insert(editor_->selectedPrefabTheme->name);
  }
  EXPECT_EQ(drawn.size(), 3u);
  for (auto& name : drawn) {
    bool listed = false;
    for (auto& entry : themes.lstOFThemePrefab) listed |= name.find(entry.ThemeName) != std::string::npos;
    EXPECT_TRUE(listed) << name;
  }
}

TEST_F(ImageLoaderTest, PhotoChoiceEndedWithoutAPhotoUndoesTheCoverAndMute) {
  Themes();
  Transitions();
  photos_->GetSelectedMultipleImagePath(Photos(2));
  Frames(12);
  auto& slideshow = *editor_->selectedTranscation->GetComponent<ImageSetupManager>();
  Frames(100);
  ASSERT_GT(slideshow.imgManager.CurrentImage, 0);
  editor_->_PreviewLoadingPanel->SetActive(true);
  source_->mute = true;
  source_->Pause();
  photos_->NothingIsChanged();
  EXPECT_EQ(slideshow.imgManager.CurrentImage, 0);  // started over
  EXPECT_FALSE(editor_->_PreviewLoadingPanel->activeSelf());
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_FALSE(source_->mute);
  source_->mute = true;
  photos_->OnNotChangeInImage();
  EXPECT_FALSE(source_->mute);
}

}  // namespace
}  // namespace quib
