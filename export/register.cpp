#include "export/register.h"

#include "engine/core/Registry.h"
#include "export/CaptureController.h"
#include "export/OnVideoStopHandler.h"

namespace quib {

void RegisterExportTypes() {
  using engine::TypeRegistry;
  TypeRegistry::RegisterComponent<CaptureController>();
  TypeRegistry::RegisterComponent<OnVideoStopHandler>();
}

}  // namespace quib
