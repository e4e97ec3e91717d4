/*
 * Start sets the resolution first and then places the side controls, taking stored x values only
 * when hosted. CalculatePosition turns the screen size into a mirrored pair of x values, and
 * SetPosition gives each of them to three objects.
 */
#include "editor/SetResolution.h"

#include <cmath>

#include "editor/LocalPlace.h"
#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "shell/PlayerPrefsHelper.h"

namespace quib {

void SetResolution::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "BeatsSlide", BeatsSlide);
  engine::Field(v, "ParticleSimulationSlider", ParticleSimulationSlider);
  engine::Field(v, "RefreshBeatSlider", RefreshBeatSlider);
  engine::Field(v, "RefreshParticleSimulation", RefreshParticleSimulation);
  engine::Field(v, "leftLayer", leftLayer);
  engine::Field(v, "ChangeLayer", ChangeLayer);
}

void SetResolution::Start() {
  auto& prefs = *PlayerPrefsHelper::instance;
  if (prefs.IsStoredResolution()) {
    engine::Screen::SetResolution(prefs.GetWidth(), prefs.GetHeight(), true);
  } else {
    engine::Screen::SetResolution(engine::Screen::width(), engine::Screen::height(), true);
    prefs.StoreScreenSize();
  }
  engine::PlayerPrefs::SetString("IsLibLoaded", "1");
  if (prefs.isStoredObjectPosition()) {
    if (engine::Application::IsHosted()) {
      SetPosition(prefs.GetLeftPosition(), prefs.GetRightPosition());
    } else {
      // Outside the host the stored pair is neither used nor overwritten; the place is worked out
      // afresh at each start.
      auto p = CalculatePosition();
      SetPosition(p[0], p[1]);
    }
  } else {
    auto p = CalculatePosition();
    SetPosition(p[0], p[1]);
    prefs.StoreObjectPosition(p[0], p[1]);
  }
}

// c is zero on a 9:16 screen and corrects the divisor on other shapes. For 1080 by 1920, a is 1.5,
// b is -1.5, c is 0, so x is 720 and r is 360 - 58.75 = 301.25; the result is {-301.25, 301.25}.
std::array<float, 2> SetResolution::CalculatePosition() const {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const float a = h / 1280.0f;
  const float b = w / -720.0f;
  const float c = (a + b) / -10.0f * 3.0f;
  const float x = w / (a + c);
  const float r = x * 0.5f - (x - 485.0f) * 0.5f * 0.5f;
  return {-std::fabs(r), r};
}

void SetResolution::SetPosition(float beatX, float simulationX) {
  // Only y and z of the last argument are used; its x is dropped for the new one.
  auto place = [](engine::GameObject& go, float x, engine::Vec3 yz) { SetLocalPosition(go, {x, yz.y, yz.z}); };
  place(*BeatsSlide, beatX, LocalPosition(*BeatsSlide));
  place(*RefreshBeatSlider, beatX, LocalPosition(*RefreshBeatSlider));
  place(*ParticleSimulationSlider, simulationX, LocalPosition(*ParticleSimulationSlider));
  place(*RefreshParticleSimulation, simulationX, LocalPosition(*RefreshParticleSimulation));
  // The right layer button takes the left one's height, not its own.
  const engine::Vec3 left = LocalPosition(*leftLayer);
  place(*leftLayer, beatX, left);
  place(*ChangeLayer, simulationX, left);
}

}  // namespace quib
