// Two runs, one after the other in one process: each kind of run state is
// changed in the first and found at its default in the second.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "beat/AudioSpectrum.h"
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Run.h"
#include "engine/core/Transform.h"
#include "engine/view/ShaderGlobals.h"
#include "shell/APPMANAGER.h"

namespace quib::app {
namespace {

namespace fs = std::filesystem;

// Pairs a way to disturb one piece of state with a check that it is back at its default. The
// test's loop calls change only in its first pass and atDefault only in its second, and kind names
// the culprit in the failure message.
struct RunState {
  const char* kind;
  std::function<void()> change;           // in the first run
  std::function<bool()> atDefault;         // in the second
};

TEST(Runs, TheSecondSeesNothingOfTheFirst) {
  engine::Log::SetStderr(false);
  RegisterAllTypes();
  const fs::path root = fs::temp_directory_path() / ("quib-runs-" + std::to_string(::getpid()));
  fs::create_directories(root);
  // The record is false on disk, so the true set in the first run can only be seen later if the
  // loaded object outlives that run.
  std::ofstream(root / "config.asset.json") << R"({"type": "APPMANAGER", "isLogEnabled": false})";
  // Loads at each call, so the second run's check asks the database again instead of reading a
  // pointer kept from the first.
  auto config = [] { return engine::AssetDb::Load<APPMANAGER>("config.asset.json"); };
  // Declared outside the loop because it carries the first run's number into the second run's
  // comparison.
  float firstDraw = 0;

  const std::vector<RunState> states = {
      {"platform and id",
       [] {
         engine::Run::Current().app.platform = engine::RuntimePlatform::Android;
         engine::Run::Current().app.identifier = "org.example.first";
       },
       [] { return !engine::Application::IsHosted() && engine::Application::identifier().empty(); }},
      {"opened URLs and quit", [] { engine::Application::OpenURL("https://example.org"); engine::Application::Quit(); },
       [] { return engine::Application::openedUrls().empty() && !engine::Application::quitRequested(); }},
      {"screen", [] { engine::Screen::SetResolution(90, 160, false); engine::Screen::set_sleepTimeout(-1); },
       [] {
         // The first run set 90 by 160, windowed and -1, so each of the four values would betray a
         // leftover.
         return engine::Screen::width() == 720 && engine::Screen::height() == 1280 && engine::Screen::fullScreen() &&
                engine::Screen::sleepTimeout() == -2;
       }},
      {"root size", [] { engine::RectTransform::SetRootSize({10, 20}); },
       [] { return engine::RectTransform::RootSize() == engine::Vec2{720, 1280}; }},
      {"shared record",
       [&] { config()->isLogEnabled = true; },
       [&] { return !config()->isLogEnabled; }},
      {"built-in resources folder", [] { engine::Resources::SetRoot("/nowhere"); },
       [] { return engine::Resources::Root() != "/nowhere"; }},
      {"shader globals", [] { engine::Shader::SetGlobalFloat("_waveLength", 3); },
       [] { return engine::Shader::Globals().empty(); }},
      {"beat level", [] { AudioSpectrum::spectrumValue = 0.75f; },
       [] { return AudioSpectrum::spectrumValue == 0.0f; }},
      {"random numbers", [&] { firstDraw = engine::Engine::Get().RandomValue(); },
       [&] { return engine::Engine::Get().RandomValue() == firstDraw; }},
  };

  for (int run = 0; run < 2; ++run) {
    // The set-up a front end does before making its engine belongs to that run.
    engine::AssetDb::SetRoot(root.string());
    // Both runs use seed 7, so a generator that starts afresh repeats its first number, while one
    // that carried on would give the next in the sequence. The engine lives for one pass of the
    // loop, so the first is destroyed before the second is made.
    auto eng = std::make_unique<engine::Engine>(engine::EngineSettings{.seed = 7});
    for (const auto& s : states) {
      if (run == 0) s.change();
      else EXPECT_TRUE(s.atDefault()) << s.kind << " carried over from the first run";
    }
    // Comes after the table, so random numbers drawn during the frame cannot shift the two being
    // compared.
    eng->Frame();
  }
  // EXPECT does not leave the test, so a failed check still reaches this clean-up.
  fs::remove_all(root);
  engine::Log::SetStderr(true);
}

}  // namespace
}  // namespace quib::app
