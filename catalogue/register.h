#pragma once

namespace quib {

// The catalogue screens' component types, by their stored names.
void RegisterCatalogueTypes();

}  // namespace quib
