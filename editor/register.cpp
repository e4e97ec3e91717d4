/*
 * Introduces the editor's component classes to the engine's type registry in one straight run,
 * with no branches and no state of its own. The class is passed as a template argument, so its
 * header has to be included above. A new editor component therefore takes two edits here: the
 * include and the registration line.
 */
#include "editor/register.h"

#include "editor/ImageLoader.h"
#include "editor/ExportBeatSettings.h"
#include "editor/FrameManager.h"
#include "editor/LayerManagement.h"
#include "editor/LoadTemplate.h"
#include "editor/PopUpDetails.h"
#include "editor/Projector.h"
#include "editor/SetResolution.h"
#include "editor/SettingController.h"
#include "editor/ThemeButtons.h"
#include "editor/ThemeDetails.h"
#include "editor/ThemeManager.h"
#include "editor/TransactionManager.h"
#include "editor/UnlockTheme.h"
#include "editor/UnlockTransaction.h"
#include "editor/UnlockLyricsTemplates.h"
#include "editor/WatermarkLogo.h"
#include "engine/core/Registry.h"

namespace quib {

void RegisterEditorTypes() {
  using engine::TypeRegistry;
  TypeRegistry::RegisterComponent<ImageLoader>();
  TypeRegistry::RegisterComponent<ExportBeatSettings>();
  TypeRegistry::RegisterComponent<FrameManager>();
  TypeRegistry::RegisterComponent<LayerManagement>();
  TypeRegistry::RegisterComponent<LoadTemplate>();
  TypeRegistry::RegisterComponent<PopUpDetails>();
  TypeRegistry::RegisterComponent<Projector>();
  TypeRegistry::RegisterComponent<SettingController>();
  TypeRegistry::RegisterComponent<SetResolution>();
  TypeRegistry::RegisterComponent<ThemeDetails>();
  TypeRegistry::RegisterComponent<ThemeButtons>();
  TypeRegistry::RegisterComponent<ThemeManager>();
  // Registering a type does not fill its `instance`. `UnlockTheme` sets its own in `Start`, while
  // `UnlockTransaction`, `UnlockLyricsTemplates` and `WatermarkLogo` do so in `Awake`.
  TypeRegistry::RegisterComponent<UnlockTheme>();
  TypeRegistry::RegisterComponent<TransactionManager>();
  TypeRegistry::RegisterComponent<UnlockTransaction>();
  TypeRegistry::RegisterComponent<UnlockLyricsTemplates>();
  TypeRegistry::RegisterComponent<WatermarkLogo>();
}

}  // namespace quib
