/*
 * Writes the stored beat threshold into the effects of a placed theme, transition or lyric
 * template, and the stored speed into a template's particle effects. Both entry points end in the
 * same template walk; one is given the values, the other reads them from the export controller at
 * the time of the call. The walk only assigns, so applying the same values twice gives the same
 * result.
 */
#include "editor/ExportBeatSettings.h"

#include <cmath>

#include "composition/ImageSetupManager.h"
#include "editor/BeatSettingWalk.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"

namespace quib {

namespace {

// A missing effect ends the walk with a log entry: effects already reached keep the new values,
// and a failure among the particles leaves the lists after them untouched.
void ApplyToTemplate(const TemplateDataD& data, float beatValue, float simulationValue) {
  try {
    const auto& p = data.AllUsedSynchronizablePlugins;
    for (const auto& ref : p._SynchronizeParticle) {
      auto* particle = ref->gameObject().GetComponent<SynchronizeParticle>();
      if (!particle) throw engine::NullReferenceError("Object reference not set to an instance of an object");
      SetThreshold(*particle, beatValue);
      // A negative speed would run the particles backwards or freeze them.
      particle->max = std::fabs(simulationValue);
    }
    SetFlaggedThresholds(beatValue, p._SynchronizeParticleNoice, p._SynchronizeFlare, p._SynchronizeColors,
                         p._SynchronizeImageFill, p._SynchronizeLight, p._SynchronizeScale, p._SynchronizeVibration,
                         p._SynchronizeUiEffectToneMode, p._SynchronizeGrayscaleToneMode, p._SynchronizeRotation,
                         p._SynchronizePosition, p._SynchronizeParticleSize, p._SynchronizeUIGradient);
  } catch (const std::exception& e) {
    PrintLog(std::string("Found an erorr on ApplyPaticlesSettings()") + e.what());
  }
}

}  // namespace

// Each kind is looked for separately. An absent effect in a theme or transition throws out of this
// function, and the kinds after it are then not reached.
void ApplyStoredBeatSettings(engine::GameObject& placed, float beatValue, float simulationValue) {
  if (auto* theme = placed.GetComponent<ThemeDetails>()) SetThemeThresholds(*theme, beatValue);
  if (auto* transition = placed.GetComponent<ImageSetupManager>()) SetTransitionThresholds(*transition, beatValue);
  if (auto* data = placed.GetComponent<TemplateDataD>()) ApplyToTemplate(*data, beatValue, simulationValue);
}

void ExportBeatSettings::ApplyToPlacedTemplate(TemplateDataD& templateData) {
  const auto& stored = *ExportController::instance;
  ApplyToTemplate(templateData, stored.beatValue, stored.simulationValue);
}

}  // namespace quib
