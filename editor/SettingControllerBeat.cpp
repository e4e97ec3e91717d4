// The beat and simulation sliders: their values as the thresholds and
// particle speeds of the user-adjustable effects on show, and the same rules
// applied again with the stored values to what the export scene places.

#include <cmath>
#include <stdexcept>

#include "composition/AudioHelperMain.h"
#include "editor/BeatSettingWalk.h"
#include "editor/SettingController.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"

namespace quib {

namespace {

constexpr float kBeatReset = 14;
constexpr float kSimulationReset = 8;

template <class T>
T& Required(T* p) {
  if (!p) throw engine::NullReferenceError("Object reference not set to an instance of an object");
  return *p;
}

}  // namespace

void SettingController::BeatMethods(engine::MethodTable& t) {
  t.Method("BeatsController", [this] { BeatsController(); });
  t.Method("SimulationController", [this] { SimulationController(); });
  t.Method("RefreshBeatsSlider", [this] { RefreshBeatsSlider(); });
  t.Method("RefreshSimulationSlider", [this] { RefreshSimulationSlider(); });
}

void SettingController::BeatsController() {
  ExportController::instance->beatValue = std::fabs(sliderBeat->value());
  // Each step on its own: no theme on show must not keep the transition unset.
  try {
    ApplyBeatSettingForParticles(selectedTemplate->GetComponent<TemplateDataD>());
  } catch (const std::exception&) {
  }
  try {
    ApplyingBeatSettingForTheme(Required(selectedPrefabTheme->GetComponent<ThemeDetails>()));
  } catch (const std::exception&) {
  }
  try {
    ApplyingBeatSettingForMultipleTheme(Required(selectedTranscation->GetComponent<ImageSetupManager>()));
  } catch (const std::exception&) {
  }
}

void SettingController::ApplyBeatSettingForParticles(TemplateDataD* templateData) {
  try {
    const float v = std::fabs(sliderBeat->value());
    const auto& p = Required(templateData).AllUsedSynchronizablePlugins;
    SetFlaggedThresholds(v, p._SynchronizeParticle, p._SynchronizeParticleNoice, p._SynchronizeColors,
                         p._SynchronizeImageFill, p._SynchronizeLight, p._SynchronizeScale, p._SynchronizeVibration,
                         p._SynchronizeUiEffectToneMode, p._SynchronizeGrayscaleToneMode, p._SynchronizeFlare,
                         p._SynchronizeRotation, p._SynchronizePosition, p._SynchronizeParticleSize,
                         p._SynchronizeUIGradient);
  } catch (const std::exception& e) {
    PrintLog(std::string("Found Error or ApplyBeatSettingForParticles ") + e.what());
  }
}

void SettingController::ApplyingBeatSettingForTheme(ThemeDetails& themeDetails) {
  SetThemeThresholds(themeDetails, std::fabs(sliderBeat->value()));
}

void SettingController::ApplyingBeatSettingForMultipleTheme(ImageSetupManager& imgSetupManager) {
  SetTransitionThresholds(imgSetupManager, std::fabs(sliderBeat->value()));
}

void SettingController::SimulationController() {
  try {
    ExportController::instance->simulationValue = sliderSimulation->value();
    const float v = std::fabs(sliderSimulation->value());
    const auto& p = Required(selectedTemplate->GetComponent<TemplateDataD>()).AllUsedSynchronizablePlugins;
    for (const auto& ref : p._SynchronizeParticle) {
      auto& e = *ref;
      if (e._IsAffectedToUserSetting) e.max = v;
    }
    for (const auto& ref : p._SynchronizeParticleNoice) {
      auto& e = *ref;
      if (!e._IsAffectedToUserSetting) continue;
      SetThreshold(e, v);
      e._beatNoice = {v, v, v};
    }
  } catch (const std::exception& e) {
    PrintLog(std::string("Found Error on SimulationController()") + e.what());
  }
}

void SettingController::RefreshBeatsSlider() {
  float reset = kBeatReset;
  const auto& song = AudioHelperMain::instance ? AudioHelperMain::instance->audioSourceAndroid : nullptr;
  if (song && song->clip) {
    if (auto suggested = song->clip->SuggestedBias()) reset = *suggested;
  }
  sliderBeat->set_value(reset);
}

void SettingController::RefreshSimulationSlider() { sliderSimulation->set_value(kSimulationReset); }

void SettingController::ApplyToPlacedTemplate(TemplateDataD& templateData) {
  // Only the template on show took the sliders when it was placed; an unlock
  // preview's copy never did, and the simulation step would walk the template
  // on show (or fail with none) rather than the copy.
  auto* shown = selectedTemplate.Get();
  if (!shown || shown->GetComponent<TemplateDataD>() != &templateData) return;
  ApplyBeatSettingForParticles(&templateData);
  SimulationController();
}

}  // namespace quib
