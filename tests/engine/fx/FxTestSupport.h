#pragma once
// An engine on the fixed clock with the effects module, and helpers to place
// a particle system and draw into a picture.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemRenderer.h"
#include "engine/fx/register.h"

namespace engine::test {

class FxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterFxTypes();
    Log::SetStderr(false);
    MakeEngine(7);
  }
  void TearDown() override {
    engine.reset();
    Log::SetStderr(true);
  }
  void MakeEngine(uint32_t seed) {
    engine.reset();
    EngineSettings s;
    s.seed = seed;
    engine = std::make_unique<Engine>(s);
    engine->Seed(seed);
    AddFxSystems(*engine);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame();
  }
  // A system that emits nothing by itself and whose particles live long,
  // so each test turns on only what it looks at.
  ParticleSystem* MakeSystem(const std::function<void(ParticleSystem&)>& setup = {}) {
    auto o = std::make_unique<GameObject>("ps");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startLifetime = 100;
    ps->main.duration = 100;
    ps->emission.rateOverTime = 0;
    if (setup) setup(*ps);
    engine->Place(std::move(o));
    return ps;
  }
  std::unique_ptr<Engine> engine;
  LogCapture log;
};

}  // namespace engine::test
