#include "editor/register.h"

#include "editor/ImageLoader.h"
#include "editor/PopUpDetails.h"
#include "editor/Projector.h"
#include "editor/SetResolution.h"
#include "editor/SettingController.h"
#include "engine/core/Registry.h"

namespace quib {

void RegisterEditorTypes() {
  using engine::TypeRegistry;
  TypeRegistry::RegisterComponent<ImageLoader>();
  TypeRegistry::RegisterComponent<PopUpDetails>();
  TypeRegistry::RegisterComponent<Projector>();
  TypeRegistry::RegisterComponent<SettingController>();
  TypeRegistry::RegisterComponent<SetResolution>();
}

}  // namespace quib
