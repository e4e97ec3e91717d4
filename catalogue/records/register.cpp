/*
 * Registers the template descriptor as a record and the strip's button as a component, since the
 * registry takes each kind separately.
 */
#include "catalogue/records/register.h"

#include "catalogue/records/TemplateButtonDetails.h"
#include "catalogue/records/TemplatePrefab.h"
#include "engine/core/Registry.h"

namespace quib {

void RegisterCatalogueRecordsTypes() {
  using engine::TypeRegistry;
  TypeRegistry::RegisterRecord<TemplatePrefab>();
  TypeRegistry::RegisterComponent<TemplateButtonDetails>();
}

}  // namespace quib
