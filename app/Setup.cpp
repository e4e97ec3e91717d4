#include "app/Setup.h"

#include <cstdlib>

#include "ads/ADManager.h"
#include "engine/core/Registry.h"
#include "shell/register.h"

namespace quib::app {

void RegisterAllTypes() {
  engine::RegisterCoreTypes();
  RegisterShellTypes();
  RegisterAdsTypes();
}

std::string DefaultScenesDir() {
  if (const char* env = std::getenv("QUIB_SCENES"); env && *env) return env;
  return QUIB_DEFAULT_SCENES;
}

}  // namespace quib::app
