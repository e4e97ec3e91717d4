/*
 * Adds the beat module's component classes to the engine's type registry, one explicit call per
 * class. Nothing is stored or returned here: the whole effect lies in the registry, so a class
 * without its call stays unknown to whatever looks types up there. It therefore has to run before
 * a scene that holds beat components is loaded.
 */
#include "beat/register.h"

#include "beat/AddInSynchronizeColor.h"
#include "beat/AddInSynchronizeFlare.h"
#include "beat/AddInSynchronizeGivenGrayscale.h"
#include "beat/AddInSynchronizeImageFill.h"
#include "beat/AddInSynchronizeLight.h"
#include "beat/AddInSynchronizeParticle.h"
#include "beat/AddInSynchronizeParticleNoice.h"
#include "beat/AddInSynchronizeParticleSize.h"
#include "beat/AddInSynchronizePosition.h"
#include "beat/AddInSynchronizeRotation.h"
#include "beat/AddInSynchronizeScale.h"
#include "beat/AddInSynchronizeUIGradient.h"
#include "beat/AddInSynchronizeUiEffectToneMode.h"
#include "beat/AddInSynchronizeVibration.h"
#include "beat/AudioSpectrum.h"
#include "beat/DisplayScore.h"
#include "beat/GrayscaleEffectApplier.h"
#include "beat/LineRendererPositionUpdater.h"
#include "beat/SoundSyncer.h"
#include "beat/SynchronizeColor.h"
#include "beat/SynchronizeFlare.h"
#include "beat/SynchronizeGrayscaleToneMode.h"
#include "beat/SynchronizeImageFill.h"
#include "beat/SynchronizeLight.h"
#include "beat/SynchronizeParticle.h"
#include "beat/SynchronizeParticleNoice.h"
#include "beat/SynchronizeParticleSize.h"
#include "beat/SynchronizeParticleSpwamedSize.h"
#include "beat/SynchronizePosition.h"
#include "beat/SynchronizeRotation.h"
#include "beat/SynchronizeScale.h"
#include "beat/SynchronizeUIGradient.h"
#include "beat/SynchronizeUiEffectToneMode.h"
#include "beat/SynchronizeVibration.h"
#include "beat/TemplateDataD.h"
#include "beat/WaveFilter.h"
#include "engine/core/Registry.h"

namespace quib {

// A new component class takes two edits: its include above and its line below. Leaving out the
// include stops the build, but leaving out the line does not: the class still compiles and is
// merely absent from the registry.
void RegisterBeatTypes() {
  using engine::TypeRegistry;
  TypeRegistry::RegisterComponent<AudioSpectrum>();
  TypeRegistry::RegisterComponent<SoundSyncer>();
  TypeRegistry::RegisterComponent<SynchronizeImageFill>();
  TypeRegistry::RegisterComponent<SynchronizeFlare>();
  TypeRegistry::RegisterComponent<SynchronizeLight>();
  TypeRegistry::RegisterComponent<SynchronizePosition>();
  TypeRegistry::RegisterComponent<SynchronizeRotation>();
  TypeRegistry::RegisterComponent<SynchronizeScale>();
  TypeRegistry::RegisterComponent<SynchronizeVibration>();
  TypeRegistry::RegisterComponent<SynchronizeColor>();
  TypeRegistry::RegisterComponent<SynchronizeParticle>();
  TypeRegistry::RegisterComponent<SynchronizeParticleNoice>();
  TypeRegistry::RegisterComponent<SynchronizeParticleSize>();
  TypeRegistry::RegisterComponent<SynchronizeParticleSpwamedSize>();
  TypeRegistry::RegisterComponent<SynchronizeUIGradient>();
  TypeRegistry::RegisterComponent<SynchronizeUiEffectToneMode>();
  TypeRegistry::RegisterComponent<SynchronizeGrayscaleToneMode>();
  // The placeholders are separate classes with their own entries, and they do not pair off one to
  // one with the effects above: AddInSynchronizeGivenGrayscale has no effect of the same name, and
  // SynchronizeParticleSpwamedSize and SynchronizeGrayscaleToneMode have no such placeholder.
  TypeRegistry::RegisterComponent<AddInSynchronizeColor>();
  TypeRegistry::RegisterComponent<AddInSynchronizeFlare>();
  TypeRegistry::RegisterComponent<AddInSynchronizeGivenGrayscale>();
  TypeRegistry::RegisterComponent<AddInSynchronizeImageFill>();
  TypeRegistry::RegisterComponent<AddInSynchronizeLight>();
  TypeRegistry::RegisterComponent<AddInSynchronizeParticle>();
  TypeRegistry::RegisterComponent<AddInSynchronizeParticleNoice>();
  TypeRegistry::RegisterComponent<AddInSynchronizeParticleSize>();
  TypeRegistry::RegisterComponent<AddInSynchronizePosition>();
  TypeRegistry::RegisterComponent<AddInSynchronizeRotation>();
  TypeRegistry::RegisterComponent<AddInSynchronizeScale>();
  TypeRegistry::RegisterComponent<AddInSynchronizeUIGradient>();
  TypeRegistry::RegisterComponent<AddInSynchronizeUiEffectToneMode>();
  TypeRegistry::RegisterComponent<AddInSynchronizeVibration>();
  // Its SynchronizablePlugins members are held by value as fields, so that type needs no entry of
  // its own.
  TypeRegistry::RegisterComponent<TemplateDataD>();
  TypeRegistry::RegisterComponent<GrayscaleEffectApplier>();
  // Both spellings need an entry, as content uses either. Their common base WaveFilter holds the
  // behaviour but has no component name, so it is not listed.
  TypeRegistry::RegisterComponent<Add_wave_fill>();
  TypeRegistry::RegisterComponent<add_wave_fill>();
  TypeRegistry::RegisterComponent<LineRendererPositionUpdater>();
  TypeRegistry::RegisterComponent<DisplayScore>();
}

}  // namespace quib
