#pragma once
// A fixed-clock engine whose beat level the test sets frame by frame, with
// helpers to put effects on fresh objects.

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "beat/AudioSpectrum.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace quibtest {

class BeatEngineTest : public ::testing::Test {
 public:
  explicit BeatEngineTest(double fps = 30) : engine_(std::make_unique<engine::Engine>(Settings(fps))) {
    quib::AudioSpectrum::spectrumValue = 0;
  }
  ~BeatEngineTest() override { quib::AudioSpectrum::spectrumValue = 0; }

  static engine::EngineSettings Settings(double fps) {
    engine::EngineSettings s;
    s.fixedStep = 1.0 / fps;
    s.seed = 7;
    return s;
  }

  engine::Engine& engine() { return *engine_; }

  // One frame with the given beat level.
  void Frame(float level) {
    quib::AudioSpectrum::spectrumValue = level;
    engine_->Frame();
  }
  void Frames(int n, float level) {
    for (int i = 0; i < n; ++i) Frame(level);
  }

  // A new object with component C (added before its first frame, so the
  // caller can set fields), started by one quiet frame.
  template <class C>
  C* Add(engine::GameObject* go) {
    return go->AddComponent<C>();
  }
  engine::GameObject* Object(const char* name = "Effect", bool rect = false) {
    return engine_->CreateObject(name, nullptr, rect);
  }

  // Quiet frames, then one frame above the threshold: a rising beat in the last.
  void Beat(float level = 20) {
    Frame(0);
    Frame(level);
  }

  std::unique_ptr<engine::Engine> engine_;
};

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace quibtest
