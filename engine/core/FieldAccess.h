#pragma once
// Reading and writing one declared field by name, for code that knows a
// field's name but not the component's type (a label's "text").

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Fields.h"

namespace engine {

// False when `record` declares no string field of that name.
bool SetStringField(const std::function<void(FieldVisitor&)>& visit, const std::string& name, const std::string& value);
std::optional<std::string> GetStringField(const std::function<void(FieldVisitor&)>& visit, const std::string& name);

}  // namespace engine
