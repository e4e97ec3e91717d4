// The built-in themes and transitions as a user sees them: each drawn round
// the same photo on a 720 x 1280 screen, told apart from the others, moving
// smoothly on the fixed clock, reacting to a beat, and photos of any shape
// filling their slots.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/PhotoFiles.h"
#include "app/Setup.h"
#include "beat/AudioSpectrum.h"
#include "composition/ImageSetupManager.h"
#include "composition/PlaceCopy.h"
#include "editor/ThemeDetails.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Run.h"
#include "engine/core/SceneFile.h"
#include "engine/render/PngFile.h"
#include "engine/view/RenderSystem.h"
#include "shell/ExportController.h"

namespace quib {
namespace {

namespace fs = std::filesystem;
const std::string kScenes = std::string(QUIB_SOURCE_DIR) + "/scenes";
// These double as file names: the helpers put the folder in front and ".prefab.json" behind, so an
// entry must match its prefab's file exactly.
const std::vector<std::string> kThemes = {"Neon", "Film", "Polaroid", "Bold", "Shapes"};
const std::vector<std::string> kTransitions = {"Crossfade", "Push", "ZoomThrough", "Wipe", "SpinIn"};

// Mean absolute difference over every channel, in 0..255.
double MeanDiff(const engine::Image& a, const engine::Image& b) {
  // Both images must have the same size, since the width and height of the first bound the reading
  // of the second.
  double sum = 0;
  for (int y = 0; y < a.height; ++y) {
    const uint32_t* p = a.Row(y);
    const uint32_t* q = b.Row(y);
    // The shifts 0, 8 and 16 pick the three colour channels and leave out alpha in the top byte.
    // Two images that differ by 30 in one channel at every pixel give 30 / 3 = 10, the least
    // difference that two items must show below.
    for (int x = 0; x < a.width; ++x)
      for (int s = 0; s < 24; s += 8) sum += std::abs(static_cast<int>(p[x] >> s & 0xff) - static_cast<int>(q[x] >> s & 0xff));
  }
  return sum / (3.0 * a.width * a.height);
}

// Runs the real app with its renderer on a bare stage. A case places an item, lets frames pass,
// reads the screen and clears the stage, so that no item is drawn over another.
class ItemLooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetStderr(false);
    engine::Run::Current().screen.width = 720;
    engine::Run::Current().screen.height = 1280;
    app::RunSettings s = app::SceneRunSettings(app::RunMode::ScenePng,
                                               std::string(QUIB_SOURCE_DIR) + "/tests/fixtures/editor/stage.scene.json");
    // The scene is a test fixture, but the assets come from the app's own folder, so the items
    // drawn are the real ones.
    s.root = kScenes;
    s.resources = kScenes + "/Resources";
    run_ = std::make_unique<app::AppRun>(s);
    engine_ = &run_->engine();
    render_ = run_->render();
    engine_->CreateObject("Shell")->AddComponent<ExportController>()->selectedImageCount = 3;
    stage_ = engine_->Find("Screen/Stage");
    light_ = engine::AssetDb::Load<engine::MaterialAsset>("items/Light.material.json");
    // The value is static and outlives the run, so it is zeroed both here and in TearDown to keep
    // one case's beat out of the next.
    AudioSpectrum::spectrumValue = 0;
  }
  void TearDown() override {
    AudioSpectrum::spectrumValue = 0;
    run_.reset();
    engine::Log::SetStderr(true);
  }

  static engine::AssetPtr<engine::SpriteAsset> Photo(const std::string& path) {
    return engine::AssetDb::Load<engine::SpriteAsset>(path);
  }
  engine::AssetPtr<engine::SpriteAsset> MadePhoto(int w, int h) {
    // The process id and the size in the name keep test processes that run side by side from
    // overwriting each other's file.
    const std::string path = (fs::temp_directory_path() / ("quib-looks-" + std::to_string(::getpid()) + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png")).string();
    test::WriteBytes(path, test::EncodePhoto(test::Quadrants(w, h), test::PhotoFormat::Png));
    // Gives null if what was loaded is not a sprite, which the caller has to check. The file is
    // removed straight after the load.
    auto asset = std::dynamic_pointer_cast<engine::SpriteAsset>(
        engine::AssetDb::LoadResolved(typeid(engine::SpriteAsset), path));
    fs::remove(path);
    return asset;
  }

  // Puts a copy on the stage, so the photo and materials set on it do not alter the loaded prefab
  // that later cases use.
  engine::GameObject& Place(const std::string& prefab) {
    auto tree = engine::AssetDb::Load<engine::PrefabAsset>(prefab);
    return *PlaceCopy(*tree->root, stage_->transform());
  }
  engine::GameObject& Theme(const std::string& name, const engine::AssetPtr<engine::SpriteAsset>& photo) {
    auto& copy = Place("themes/" + name + ".prefab.json");
    // As the theme manager dresses a placed theme.
    auto& d = *copy.GetComponent<ThemeDetails>();
    // With a null photo the theme keeps its own picture. The light material goes on the user's
    // images only where the theme asks for it, but on its main image in every case.
    d.ForEachUserImage([&](engine::UiImage& i) {
      if (photo) i.sprite = photo;
      if (d.isTextUnlocked) i.material = light_;
    });
    d.img->material = light_;
    return copy;
  }
  engine::GameObject& Transition(const std::string& name, const std::vector<engine::AssetPtr<engine::SpriteAsset>>& photos) {
    auto& copy = Place("transitions/" + name + ".prefab.json");
    auto* s = copy.GetComponent<ImageSetupManager>();
    s->FillSlots(photos);
    return copy;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame();
  }
  const engine::Image& Screen() const { return render_->Screen(); }
  // The loop walks the very list that the destroyed objects are in, so it relies on Destroy
  // leaving that list alone until later. The frame afterwards completes the removal.
  void Clear() {
    for (auto& c : stage_->children()) engine_->Destroy(c.get());
    engine_->Frame();
  }
  // Plays the change from slot 0 to slot 1 and keeps every frame of it.
  std::vector<engine::Image> PlayFirstChange(engine::GameObject& transition, int frames) {
    auto& animator = *transition.GetComponent<ImageSetupManager>()->animator;
    // The screen before the change comes first, so the result holds one image more than the frames
    // asked for, with the untouched first photo at the front.
    std::vector<engine::Image> shots{Screen()};
    animator.SetBool("Image0", true);
    for (int i = 0; i < frames; ++i) {
      engine_->Frame();
      shots.push_back(Screen());
    }
    return shots;
  }

  std::unique_ptr<app::AppRun> run_;
  engine::Engine* engine_ = nullptr;
  engine::RenderSystem* render_ = nullptr;
  engine::GameObject* stage_ = nullptr;
  engine::AssetPtr<engine::MaterialAsset> light_;
};

TEST_F(ItemLooksTest, EveryThemeLooksUnlikeEveryOtherRoundTheSamePhoto) {
  auto photo = Photo("demo/photo1.jpg");
  std::vector<engine::Image> shots;
  for (auto& name : kThemes) {
    Theme(name, photo);
    Frames(30);
    shots.push_back(Screen());
    // Writes the pictures out for a look by eye when the variable names a folder; it has no
    // bearing on the result.
    if (const char* dir = std::getenv("QUIB_SAVE_FRAMES")) engine::WritePng(Screen(), std::string(dir) + "/theme_" + name + ".png");
    Clear();
  }
  // Starting the inner loop at a + 1 compares each pair once and no image with itself: ten pairs
  // for five themes.
  for (size_t a = 0; a < shots.size(); ++a)
    for (size_t b = a + 1; b < shots.size(); ++b)
      EXPECT_GT(MeanDiff(shots[a], shots[b]), 10) << kThemes[a] << " / " << kThemes[b];
}

TEST_F(ItemLooksTest, EveryTransitionHalfWayThroughAChangeLooksUnlikeTheOthers) {
  std::vector<engine::AssetPtr<engine::SpriteAsset>> photos = {Photo("demo/photo1.jpg"), Photo("demo/photo2.jpg")};
  std::vector<engine::Image> shots;
  for (auto& name : kTransitions) {
    auto& t = Transition(name, photos);
    Frames(2);
    auto frames = PlayFirstChange(t, 30);
    // Half-way: the frame furthest from both the first photo and the second.
    size_t mid = frames.size() / 2;
    // Starts below zero so that the first candidate is taken even if it scores 0.
    double best = -1;
    for (size_t i = 1; i + 1 < frames.size(); ++i) {
      // The smaller distance counts, so a frame close to either end scores low: distances of 5 and
      // 60 score 5, while 35 and 32 score 32 and win. The first and last frames are left out, as
      // each would score 0 against itself.
      const double d = std::min(MeanDiff(frames[i], frames.front()), MeanDiff(frames[i], frames.back()));
      if (d > best) best = d, mid = i;
    }
    shots.push_back(frames[mid]);
    if (const char* dir = std::getenv("QUIB_SAVE_FRAMES"))
      engine::WritePng(frames[mid], std::string(dir) + "/transition_" + name + ".png");
    Clear();
  }
  for (size_t a = 0; a < shots.size(); ++a)
    for (size_t b = a + 1; b < shots.size(); ++b)
      EXPECT_GT(MeanDiff(shots[a], shots[b]), 10) << kTransitions[a] << " / " << kTransitions[b];
}

TEST_F(ItemLooksTest, APhotoChangeIsEasedOverManyFrames) {
  std::vector<engine::AssetPtr<engine::SpriteAsset>> photos = {Photo("demo/photo1.jpg"), Photo("demo/photo2.jpg")};
  for (auto& name : kTransitions) {
    SCOPED_TRACE(name);
    auto& t = Transition(name, photos);
    Frames(2);
    auto frames = PlayFirstChange(t, 40);
    std::vector<double> steps;
    double total = 0;
    // emplace_back returns the stored element, so each step is recorded and added to the total in
    // one go.
    for (size_t i = 1; i < frames.size(); ++i) total += steps.emplace_back(MeanDiff(frames[i], frames[i - 1]));
    int moving = 0;
    double largest = 0;
    for (double s : steps) {
      // A frame counts as moving when its step exceeds a twentieth of the average. With 40 steps
      // adding up to 80, the average is 2 and the limit 0.1. If nothing moves at all, no step
      // passes and the check below fails.
      moving += s > 0.05 * total / steps.size() ? 1 : 0;
      largest = std::max(largest, s);
    }
    EXPECT_GE(moving, 9) << testing::PrintToString(steps);
    // A hard cut would put the whole change into one step. Here no step may hold more than a
    // quarter of it, 20 out of 80.
    EXPECT_LE(largest, total / 4) << testing::PrintToString(steps);
    // It holds the second photo afterwards.
    EXPECT_LT(steps.back(), 0.5);
    Clear();
  }
}

TEST_F(ItemLooksTest, ThemesMoveWithoutJumpsInSilence) {
  auto photo = Photo("demo/photo1.jpg");
  for (auto& name : kThemes) {
    SCOPED_TRACE(name);
    Theme(name, photo);
    Frames(3);
    engine::Image start = Screen();
    engine::Image last = start;
    double worst = 0;
    for (int i = 0; i < 30; ++i) {
      engine_->Frame();
      // Each frame is compared with the one just before it, so steady motion stays small however
      // far it leads, while a jump stands out.
      worst = std::max(worst, MeanDiff(Screen(), last));
      last = Screen();
    }
    EXPECT_LT(worst, 3);
    // Without this a theme that stood still would pass the check for jumps.
    EXPECT_GT(MeanDiff(Screen(), start), 0.3);  // a second later it has moved
    Clear();
  }
}

TEST_F(ItemLooksTest, EveryThemeAndTransitionReactsToABeat) {
  auto photo = Photo("demo/photo1.jpg");
  auto react = [&](engine::GameObject& item) {
    Frames(5);
    engine::Image before = Screen();
    engine_->Frame();
    // How far the item moves in one frame without a beat, which is the measure for the kick.
    const double idle = MeanDiff(Screen(), before);
    before = Screen();
    AudioSpectrum::spectrumValue = 200;  // a kick, far over every threshold
    // Two frames give the effects time to show. Plain motion over two frames comes to about twice
    // the idle value, which is why the limit below asks for more than three times.
    Frames(2);
    AudioSpectrum::spectrumValue = 0;
    const double kicked = MeanDiff(Screen(), before);
    // With an idle value of 0.4 the kick must exceed 1.7. The added 0.5 matters when the item is
    // still, where three times nothing would let any flicker pass.
    EXPECT_GT(kicked, 3 * idle + 0.5) << item.name << ": idle " << idle << ", kicked " << kicked;
    Clear();
  };
  for (auto& name : kThemes) react(Theme(name, photo));
  for (auto& name : kTransitions) react(Transition(name, {photo}));
}

TEST_F(ItemLooksTest, PortraitAndLandscapePhotosBothCoverTheirSlotUndistorted) {
  for (auto [w, h] : {std::pair{90, 160}, std::pair{200, 100}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    auto photo = MadePhoto(w, h);
    ASSERT_TRUE(photo);
    // Makes sure that the loaded sprite kept the photo's shape, 0.5625 for 90 x 160 and 2 for 200
    // x 100; otherwise the comparisons below would test the wrong thing.
    ASSERT_NEAR(photo->sprite().rect.width / photo->sprite().rect.height, static_cast<float>(w) / h, 0.01f);
    auto& theme = Theme("Polaroid", photo);
    // The same photo fills all six slots, so every slot can be measured against one shape.
    auto& transition = Transition("Crossfade", std::vector(6, photo));
    Frames(1);
    std::vector<engine::UiImage*> images;
    theme.GetComponent<ThemeDetails>()->ForEachUserImage([&](engine::UiImage& i) { images.push_back(&i); });
    for (auto& g : transition.GetComponent<ImageSetupManager>()->lstOFImage) images.push_back(g._Image[0].Get());
    for (auto* image : images) {
      const engine::Rect pic = image->rectTransform()->rect();
      // The slot is the image's parent, which the picture may overlap but must not leave
      // uncovered.
      const engine::Rect slot = image->transform().parent()->gameObject().rectTransform()->rect();
      EXPECT_NEAR(pic.width / pic.height, static_cast<float>(w) / h, 0.01f) << image->transform().parent()->gameObject().name << " " << (image->sprite == photo);
      EXPECT_GE(pic.width + 0.5f, slot.width);
      EXPECT_GE(pic.height + 0.5f, slot.height);
      // At least one side has to fit exactly, or the photo would be larger than covering needs. In
      // a 100 x 100 slot a 2:1 photo becomes 200 x 100: the height fits and the width runs over.
      EXPECT_TRUE(std::abs(pic.width - slot.width) < 0.5f || std::abs(pic.height - slot.height) < 0.5f);
    }
    Clear();
  }
}

TEST_F(ItemLooksTest, TheExportSceneStillHoldsTheChosenThemeAndTransition) {
  auto& selection = *ExportController::instance;
  auto photo = Photo("demo/photo1.jpg");
  const std::string stage = std::string(QUIB_SOURCE_DIR) + "/tests/fixtures/editor/stage.scene.json";
  auto shoot = [&](const std::string& prefab, engine::Ref<engine::GameObject>& chosen) {
    auto tree = engine::AssetDb::Load<engine::PrefabAsset>(prefab);
    // Records the root of the prefab and not the copy on the stage, which Clear() destroys a
    // moment later. The local tree pointer ends with the lambda, so the recorded reference has to
    // stay valid without it.
    chosen = tree->root.get();  // as the editor records what it applied
    auto& copy = *PlaceCopy(*chosen, stage_->transform());
    if (auto* d = copy.GetComponent<ThemeDetails>()) d->ForEachUserImage([&](engine::UiImage& i) { i.sprite = photo; });
    Frames(10);
    // A copy is needed, since Screen() returns a reference to the renderer's own image and Clear()
    // runs another frame.
    engine::Image shot = Screen();
    Clear();
    return shot;
  };
  const engine::Image theme = shoot("themes/Film.prefab.json", selection.selectedTheme);
  const engine::Image transition = shoot("transitions/Push.prefab.json", selection.transactionData);

  engine_->ReplaceActiveScene(2, stage);
  engine_->Frame();
  // The old stage went with the old scene, so the pointer must be looked up again before anything
  // is placed.
  stage_ = engine_->Find("Screen/Stage");
  // The controller itself must survive the change of scene, as it carries the two choices across.
  ASSERT_EQ(ExportController::instance.Get(), &selection);
  ASSERT_TRUE(selection.selectedTheme);
  ASSERT_TRUE(selection.transactionData);
  for (auto [chosen, before] : {std::pair{&selection.selectedTheme, &theme}, std::pair{&selection.transactionData, &transition}}) {
    auto& copy = *PlaceCopy(**chosen, stage_->transform());
    // A transition has no ThemeDetails and is left with its own pictures, the same as in the first
    // shot, so the two images remain comparable.
    if (auto* d = copy.GetComponent<ThemeDetails>()) d->ForEachUserImage([&](engine::UiImage& i) { i.sprite = photo; });
    // The same ten frames as before the change, so that both shots catch the animation at the same
    // moment and may differ by next to nothing.
    Frames(10);
    EXPECT_LT(MeanDiff(Screen(), *before), 0.5) << copy.name;
    Clear();
  }
}

}  // namespace
}  // namespace quib
