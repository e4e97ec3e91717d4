/*
 * Makes the export scene's four components known to the engine's type registry, so it has to run
 * before anything looks them up there.
 */
#include "export/register.h"

#include "engine/core/Registry.h"
#include "export/ApplyExportSetting.h"
#include "export/CaptureController.h"
#include "export/DialogManager.h"
#include "export/OnVideoStopHandler.h"

namespace quib {

void RegisterExportTypes() {
  using engine::TypeRegistry;
  TypeRegistry::RegisterComponent<ApplyExportSetting>();
  TypeRegistry::RegisterComponent<CaptureController>();
  TypeRegistry::RegisterComponent<DialogManager>();
  TypeRegistry::RegisterComponent<OnVideoStopHandler>();
}

}  // namespace quib
