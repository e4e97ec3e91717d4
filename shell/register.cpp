/*
 * Enters the shell's types in the engine's type registry; the ad tests call it after the core
 * types and before loading the configuration asset.
 */
#include "shell/register.h"

#include "engine/core/Registry.h"
#include "shell/APPMANAGER.h"
#include "shell/BackGroundCanvas.h"
#include "shell/DoNotDestroyee.h"
#include "shell/ExportController.h"
#include "shell/LaunchApp.h"
#include "shell/Language.h"
#include "shell/LogViewer.h"
#include "shell/LoggerHelper.h"
#include "shell/PackageManager.h"
#include "shell/PlayerPrefsHelper.h"

namespace quib {

void RegisterShellTypes() {
  using engine::TypeRegistry;
  // APPMANAGER is data read from an asset file, not something added to a scene object, so it is
  // registered as a record.
  TypeRegistry::RegisterRecord<APPMANAGER>();
  TypeRegistry::RegisterComponent<PackageManager>();
  TypeRegistry::RegisterComponent<LoggerHelper>();
  TypeRegistry::RegisterComponent<LogViewer>();
  TypeRegistry::RegisterComponent<PlayerPrefsHelper>();
  TypeRegistry::RegisterComponent<ExportController>();
  TypeRegistry::RegisterComponent<DoNotDestroyee>();
  TypeRegistry::RegisterComponent<LaunchApp>();
  TypeRegistry::RegisterComponent<BackGroundCanvas>();
  TypeRegistry::RegisterComponent<LanguageManager>();
  TypeRegistry::RegisterComponent<SetLanguage>();
}

}  // namespace quib
