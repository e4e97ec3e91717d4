#pragma once
// An engine with the UI types and a render system, on a small screen, for
// the UI tests; objects are built in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/Register.h"
#include "engine/view/RenderSystem.h"

namespace engine::test {

inline const std::string kUiFixtures = std::string(QUIB_SOURCE_DIR) + "/tests/fixtures/ui/";

// The goldens are drawn on a 360 x 640 screen: half the reference canvas,
// so the canvas scaler and sharp text at a scale are exercised too.
inline void SmallScreen() {
  Run::Current().screen.width = 360;
  Run::Current().screen.height = 640;
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    RegisterCoreTypes();
    RegisterUiTypes();
    AssetDb::Clear();
    AssetDb::SetRoot(kUiFixtures);
    Resources::SetRoot(std::string(QUIB_SOURCE_DIR) + "/scenes/Resources");
    SmallScreen();
    engine = std::make_unique<Engine>();
    render = std::make_unique<RenderSystem>(*engine);
  }
  void TearDown() override {
    render.reset();
    engine.reset();
    Run::Current().screen.width = 720;
    Run::Current().screen.height = 1280;
    Log::SetStderr(true);
  }
  GameObject* Ui(const std::string& name, Transform* parent = nullptr) {
    return engine->CreateObject(name, parent, true);
  }
  std::unique_ptr<Engine> engine;
  std::unique_ptr<RenderSystem> render;
  LogCapture log;
};

}  // namespace engine::test
