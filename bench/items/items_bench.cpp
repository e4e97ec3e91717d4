// The built-in themes and transitions drawn full screen at 720 x 1280, one
// Engine::Frame per iteration on one core: each theme round a photo with its
// idle motion, each transition in the middle of a photo change (the change
// starts again every second, so every frame draws two moving photos).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/Setup.h"
#include "composition/ImageSetupManager.h"
#include "composition/PlaceCopy.h"
#include "editor/ThemeDetails.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Run.h"
#include "engine/core/SceneFile.h"
#include "shell/ExportController.h"

namespace quib {
namespace {

const std::string kRoot = QUIB_SOURCE_DIR;

// One running engine per benchmark call. `engine` and `stage` point into what `run` owns, so they
// are valid only while it lives; `photo` is declared after `run` and is therefore released before
// it.
struct Stage {
  std::unique_ptr<app::AppRun> run;
  engine::Engine* engine = nullptr;
  engine::GameObject* stage = nullptr;
  engine::AssetPtr<engine::SpriteAsset> photo;

  Stage() {
    engine::Log::SetStderr(false);
    // The screen size is set before the AppRun is built below, so the scene is set up at 720 x
    // 1280 from the start.
    engine::Run::Current().screen.width = 720;
    engine::Run::Current().screen.height = 1280;
    auto s = app::SceneRunSettings(app::RunMode::ScenePng, kRoot + "/bench/items/stage.scene.json");
    // The stage scene lies under bench, but prefabs, materials and photos come from scenes, so
    // both roots are redirected before the run is made.
    s.root = kRoot + "/scenes";
    s.resources = s.root + "/Resources";
    run = std::make_unique<app::AppRun>(s);
    engine = &run->engine();
    // Two matches the number of photos BM_Transition puts into the slots.
    engine->CreateObject("Shell")->AddComponent<ExportController>()->selectedImageCount = 2;
    stage = engine->Find("Screen/Stage");
    photo = engine::AssetDb::Load<engine::SpriteAsset>("demo/photo1.jpg");
  }
  // This body runs before the members are destroyed, so logging is back on while the run shuts
  // down.
  ~Stage() { engine::Log::SetStderr(true); }
  engine::GameObject& Place(const std::string& prefab) {
    return *PlaceCopy(*engine::AssetDb::Load<engine::PrefabAsset>(prefab)->root, stage->transform());
  }
};

void BM_Theme(benchmark::State& state, const char* name) {
  Stage s;
  auto& theme = s.Place(std::string("themes/") + name + ".prefab.json");
  auto light = engine::AssetDb::Load<engine::MaterialAsset>("items/Light.material.json");
  auto& d = *theme.GetComponent<ThemeDetails>();
  // The photo goes into each user image, but the light material only where the theme has its text
  // unlocked; the theme's own image gets it regardless.
  d.ForEachUserImage([&](engine::UiImage& i) {
    i.sprite = s.photo;
    if (d.isTextUnlocked) i.material = light;
  });
  d.img->material = light;
  // Thirty untimed frames, one second of the scene, keep the first frames' setup work out of the
  // measurement.
  for (int i = 0; i < 30; ++i) s.engine->Frame();
  for (auto _ : state) s.engine->Frame();
}

void BM_Transition(benchmark::State& state, const char* name) {
  Stage s;
  auto& t = s.Place(std::string("transitions/") + name + ".prefab.json");
  auto& slideshow = *t.GetComponent<ImageSetupManager>();
  slideshow.FillSlots({s.photo, engine::AssetDb::Load<engine::SpriteAsset>("demo/photo2.jpg")});
  auto& animator = *slideshow.animator;
  int frame = 0;
  for (auto _ : state) {
    // The counter is tested before it grows, so the change starts on iterations 0, 30, 60 and so
    // on; the first timed frame already belongs to a change.
    if (frame++ % 30 == 0) animator.Play("Change1");
    s.engine->Frame();
  }
}

// The second argument labels the row in the report and the third picks the prefab, here
// themes/Neon.prefab.json.
BENCHMARK_CAPTURE(BM_Theme, Neon, "Neon")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Theme, Film, "Film")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Theme, Polaroid, "Polaroid")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Theme, Bold, "Bold")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Theme, Shapes, "Shapes")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, Crossfade, "Crossfade")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, Push, "Push")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, ZoomThrough, "ZoomThrough")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, Wipe, "Wipe")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Transition, SpinIn, "SpinIn")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quib

BENCHMARK_MAIN();
