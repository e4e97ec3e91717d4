#include "app/Setup.h"

#include <cstdlib>

#include "ads/ADManager.h"
#include "beat/register.h"
#include "composition/register.h"
#include "engine/anim/register.h"
#include "engine/audio/register.h"
#include "engine/core/Registry.h"
#include "engine/fx/register.h"
#include "engine/ui/Register.h"
#include "shell/register.h"

namespace quib::app {

void RegisterAllTypes() {
  engine::RegisterCoreTypes();
  engine::RegisterUiTypes();
  engine::RegisterAnimTypes();
  engine::RegisterFxTypes();
  engine::RegisterAudioTypes();
  RegisterShellTypes();
  RegisterAdsTypes();
  RegisterBeatTypes();
  RegisterCompositionTypes();
}

void AddModuleSystems(engine::Engine& engine) {
  engine::AddAnimSystems(engine);
  engine::AddFxSystems(engine);
}

std::string DefaultScenesDir() {
  if (const char* env = std::getenv("QUIB_SCENES"); env && *env) return env;
  return QUIB_DEFAULT_SCENES;
}

}  // namespace quib::app
