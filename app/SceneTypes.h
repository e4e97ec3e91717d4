#pragma once
// `quib scene types [TYPE]`: the field reference for template authors. Every
// registered component and record type (or the one named) with its fields as
// a scene file writes them: name, kind and default, read from the one
// declaration each type makes of its fields.

#include <iosfwd>
#include <string>
#include <vector>

namespace quib::app {

int RunSceneTypes(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The text for one type; throws std::runtime_error when no such type is registered.
std::string DescribeType(const std::string& type);

}  // namespace quib::app
