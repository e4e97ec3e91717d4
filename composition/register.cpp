/*
 * Registers the lyrics, song and slideshow components with the engine's type registry, so that
 * they all come in through one call.
 */
#include "composition/register.h"

#include "composition/AudioHelperMain.h"
#include "composition/ImageSetupManager.h"
#include "composition/LyricalSync.h"
#include "engine/core/Registry.h"

namespace quib {

void RegisterCompositionTypes() {
  using engine::TypeRegistry;
  TypeRegistry::RegisterComponent<LyricalSync>();
  TypeRegistry::RegisterComponent<AudioHelperMain>();
  TypeRegistry::RegisterComponent<ImageSetupManager>();
}

}  // namespace quib
