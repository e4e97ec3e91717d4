// The slideshow timing of a transition: in which frame each "Image" step
// fires for a number of photos and a song length, a stopped song, and timing
// lists too short to use.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "composition/ImageSetupManager.h"
#include "EditorSceneTest.h"
#include "engine/core/Animator.h"
#include "engine/core/Engine.h"
#include "shell/ExportController.h"

namespace quib {
namespace {

// Each test starts with one transition object whose animator and ImageSetupManager are wired
// together. SetUpAnimationData starts the timing, and Watch reads it back from the animator's
// parameters and isItLastImage.
class SlideshowTest : public quibtest::EditorSceneTest {
 protected:
  void SetUp() override {
    EditorSceneTest::SetUp();
    MakeTransition();
  }

  // A transition with the controller's parameters "Image0" ... "Image4" (an
  // animator keeps only the parameters its controller declares).
  void MakeTransition() {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->defaultState = "Image0";
    for (int k = 0; k <= 5; ++k) {
      engine::AnimatorState state;
      state.name = "Image" + std::to_string(k);
      controller->states.push_back(state);
      // Six states need only five links: Image5 is added as a state, then the loop stops before
      // giving it a parameter or a way onward.
      if (k == 5) break;
      engine::AnimatorParameter parameter;
      parameter.name = state.name;
      controller->parameters.push_back(parameter);
      engine::AnimatorTransition step;
      step.from = state.name;
      step.to = "Image" + std::to_string(k + 1);
      step.parameter = state.name;
      controller->transitions.push_back(step);
    }
    auto* transition = engine_->CreateObject("Transition");
    // The object sleeps while the animator gets its controller, so the animator does not wake
    // without one.
    transition->SetActive(false);
    animator_ = transition->AddComponent<engine::Animator>();
    animator_->controller = controller;
    transition->SetActive(true);
    slideshow_ = transition->AddComponent<ImageSetupManager>();
    slideshow_->animator = animator_;
    engine_->Frame();
  }

  // The frame (counted from the set-up) in which each step fired, and the
  // frame the slideshow reached its last slot; `frames` frames at most.
  struct Run {
    std::vector<int> steps;
    int last = -1;
  };
  // Frames are numbered from 1 at each call, so call it right after SetUpAnimationData. It stops
  // once the last slot is reached; last stays -1 if that does not happen in time.
  Run Watch(int frames) {
    Run run;
    for (int frame = 1; frame <= frames && run.last < 0; ++frame) {
      engine_->Frame();
      // Starting at the number of steps already recorded keeps a parameter that stays true from
      // being counted again.
      for (int k = static_cast<int>(run.steps.size()); k < 5; ++k)
        if (animator_->GetBool("Image" + std::to_string(k))) run.steps.push_back(frame);
      if (slideshow_->isItLastImage) run.last = frame;
    }
    return run;
  }

  engine::Animator* animator_ = nullptr;
  ImageSetupManager* slideshow_ = nullptr;
};

TEST_F(SlideshowTest, PhotosShareTheSongWhateverTheSlotCount) {
  // Lengths chosen so no countdown lands on a frame boundary.
  struct Case {
    int photos;
    float song;
    std::vector<int> steps;  // a step every 31 frames + 1
    int last;
  };
  // At 30 frames a second, 3.05 s over 3 photos is about 1.017 s or 30.5 frames, so the countdown
  // takes 31 frames and the step shows one later, in frame 32. 8.4 s over 8 photos is 1.05 s, the
  // same as one photo with 1.05 s, hence equal frames.
  const std::vector<Case> cases = {
      {3, 3.05f, {32, 64, 96, 128, 160}, 192},  // a third of the song each
      {1, 1.05f, {33, 66, 99, 132, 165}, 198},  // the whole song per step
      {8, 8.4f, {33, 66, 99, 132, 165}, 198},   // an eighth: last slot five eighths in
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.photos);
    // A new animator per case, since steps fired in the previous case could still read true and be
    // recorded in frame 1.
    MakeTransition();
    ExportController::instance->selectedImageCount = c.photos;
    // The third value is a sixth of the song, yet the step length must come from the photo count:
    // about 1.017 for the first case, not 0.508.
    slideshow_->SetUpAnimationData({6, c.song, c.song / 6});
    EXPECT_FLOAT_EQ(slideshow_->imgManager.distance, c.song / static_cast<float>(c.photos));
    EXPECT_EQ(slideshow_->imgManager._TotalImages, 6);
    Run run = Watch(400);
    EXPECT_EQ(run.steps, c.steps);
    EXPECT_EQ(run.last, c.last);
    EXPECT_FLOAT_EQ(slideshow_->imgManager.CurrentImage, 5);
    Watch(30);
    EXPECT_FALSE(animator_->GetBool("Image5"));
  }
}

TEST_F(SlideshowTest, StoppedSongMovesOneSlotEverySecondFrame) {
  ExportController::instance->selectedImageCount = 3;
  engine_->set_timeScale(0);
  engine_->Frame();
  // With a running clock, 30 s over 3 photos would mean 10 s a step; at time scale 0 the slideshow
  // must move on without waiting for that.
  slideshow_->SetUpAnimationData({6, 30, 5});
  Run run = Watch(100);
  EXPECT_EQ(run.steps, (std::vector<int>{2, 4, 6, 8, 10}));
  EXPECT_EQ(run.last, 12);
}

TEST_F(SlideshowTest, SetUpAgainStartsOver) {
  ExportController::instance->selectedImageCount = 2;
  slideshow_->SetUpAnimationData({3, 0.5f, 0.25f});
  Run first = Watch(100);
  ASSERT_EQ(first.steps.size(), 2u);
  ASSERT_GT(first.last, 0);
  // Watch records whatever is already true, so values left from the first run would pass for steps
  // of the second.
  animator_->SetBool("Image0", false);
  animator_->SetBool("Image1", false);
  slideshow_->SetUpAnimationData({3, 0.5f, 0.25f});
  EXPECT_FALSE(slideshow_->isItLastImage);
  EXPECT_FLOAT_EQ(slideshow_->imgManager.CurrentImage, 0);
  Run again = Watch(100);
  EXPECT_EQ(again.steps.size(), 2u);
  EXPECT_GT(again.last, 0);
}

TEST_F(SlideshowTest, ShortTimingListIsLoggedAndKeepsTheSetUpFlag) {
  ExportController::instance->selectedImageCount = 3;
  struct Case {
    std::vector<float> list;
    bool setUpBefore;
    int totalAfter;
  };
  // {6} is a list with the single value 6, not six zeros; the last case is an empty list, which
  // must bring the slot total down to 0.
  const std::vector<Case> cases = {{{6}, true, 6}, {{6}, false, 6}, {{}, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list.size());
    // A full list first makes the step length 9 / 3 = 3, so the zero checked below shows that the
    // short list cleared it.
    slideshow_->SetUpAnimationData({6, 9, 1.5f});
    slideshow_->isSetupDone = c.setUpBefore;
    slideshow_->isItLastImage = true;
    log_.Clear();
    slideshow_->SetUpAnimationData(c.list);
    EXPECT_EQ(log_.Count("Found an error on SetUpAnimationData : "), 1u);
    EXPECT_EQ(slideshow_->isSetupDone, c.setUpBefore);
    EXPECT_FALSE(slideshow_->isItLastImage);
    EXPECT_EQ(slideshow_->imgManager._TotalImages, c.totalAfter);
    EXPECT_EQ(slideshow_->imgManager.clipLength, 0);
    EXPECT_EQ(slideshow_->imgManager.distance, 0);
    EXPECT_EQ(slideshow_->imgManager.calculateDistance, 0);
  }
}

TEST_F(SlideshowTest, SlotsBeyondThePhotosKeepTheirPictures) {
  auto own = std::make_shared<engine::SpriteAsset>();
  std::vector<engine::UiImage*> images;
  for (int i = 0; i < 4; ++i) {
    auto* image = engine_->CreateObject("Slot" + std::to_string(i), &slideshow_->transform(), true)
                      ->AddComponent<engine::UiImage>();
    // All four slots start with the same asset, so one that still holds it was not filled.
    image->sprite = own;
    images.push_back(image);
    ImageData slot;
    slot._Image = {image, image};
    slideshow_->lstOFImage.push_back(slot);
  }
  std::vector<engine::AssetPtr<engine::SpriteAsset>> photos = {std::make_shared<engine::SpriteAsset>(),
                                                               std::make_shared<engine::SpriteAsset>()};
  slideshow_->FillSlots(photos);
  EXPECT_EQ(images[0]->sprite, photos[0]);
  EXPECT_EQ(images[1]->sprite, photos[1]);
  EXPECT_EQ(images[2]->sprite, own);
  EXPECT_EQ(images[3]->sprite, own);
}

}  // namespace
}  // namespace quib
