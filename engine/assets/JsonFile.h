#pragma once
// Reads a small JSON asset file whole; throws EngineError naming the file
// and the kind of asset (`what`) when it cannot be read or parsed, or is not
// a JSON object.

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

nlohmann::json ReadJsonObjectFile(const std::string& fullPath, const std::string& what);

}  // namespace engine
