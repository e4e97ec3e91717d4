/*
 * Gives animation tests a common starting point. Each test gets a new engine, while the asset
 * database, the tweens and the log switch are shared by the whole process and are put back to a
 * known state around it. Tests then advance time by whole frames and read the result from the
 * probe's fields.
 */
#pragma once
// An engine on the fixed clock with the animation module, and a probe
// component whose declared numbers clips and tweens can drive.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Tweens.h"
#include "engine/anim/register.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace engine::test {

struct ProbeModule {
  float speed = 1;
  void Fields(FieldVisitor& v) { Field(v, "speed", speed); }
};

class Probe : public Component {
  QUIB_COMPONENT(Probe)
 public:
  float alpha = 1;
  float fillAmount = 1;
  Color color = Color::White();
  bool flag = false;
  int32_t count = 0;
  ProbeModule main;
  std::string label;
  void Fields(FieldVisitor& v) override {
    Field(v, "alpha", alpha);
    Field(v, "fillAmount", fillAmount);
    Field(v, "color", color);
    Field(v, "flag", flag);
    Field(v, "count", count);
    Field(v, "main", main);
    Field(v, "label", label);
  }
  // The probe has no work of its own per frame; its values change when something else writes them.
  bool WantsUpdate() const override { return false; }
};

class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterAnimTypes();
    TypeRegistry::RegisterComponent<Probe>();
    Log::SetStderr(false);
    AssetDb::SetRoot(std::string(QUIB_SOURCE_DIR) + "/tests/fixtures/anim");
    AssetDb::Clear();
    Tweens::Clear();
    engine = std::make_unique<Engine>();
    AddAnimSystems(*engine);
  }
  void TearDown() override {
    // The engine goes first, so that messages from tearing it down stay off stderr.
    engine.reset();
    Log::SetStderr(true);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame();
  }
  std::unique_ptr<Engine> engine;
  LogCapture log;
};

}  // namespace engine::test
