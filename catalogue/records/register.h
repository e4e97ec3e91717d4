#pragma once

namespace quib {

// The catalogue's record and button types, by their stored names.
void RegisterCatalogueRecordsTypes();

}  // namespace quib
