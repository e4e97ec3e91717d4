/*
 * Registers the catalogue screens' components with the engine's type registry; the record and
 * button types they use are registered separately, by RegisterCatalogueRecordsTypes.
 */
#include "catalogue/register.h"

#include "catalogue/CategoryManagement.h"
#include "catalogue/LoadJsonData.h"
#include "catalogue/TemplateList.h"
#include "engine/core/Registry.h"

namespace quib {

void RegisterCatalogueTypes() {
  using engine::TypeRegistry;
  TypeRegistry::RegisterComponent<CategoryContainer>();
  TypeRegistry::RegisterComponent<CategoryManagement>();
  TypeRegistry::RegisterComponent<LoadJsonData>();
  TypeRegistry::RegisterComponent<TemplateList>();
}

}  // namespace quib
