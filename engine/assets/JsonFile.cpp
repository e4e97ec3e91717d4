/*
 * Turns a parser exception into an EngineError that carries the file's path and the parser's
 * message, so callers face one error type; an empty file fails here as invalid JSON.
 */
#include "engine/assets/JsonFile.h"

#include <fstream>

#include "engine/core/Errors.h"

namespace engine {

nlohmann::json ReadJsonObjectFile(const std::string& fullPath, const std::string& what) {
  std::ifstream in(fullPath);
  if (!in) throw EngineError("FileNotFoundException", what + " file '" + fullPath + "' cannot be read");
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    throw EngineError("Exception", what + " file '" + fullPath + "' is not valid JSON: " + e.what());
  }
  if (!j.is_object()) throw EngineError("Exception", what + " file '" + fullPath + "' is not a JSON object");
  return j;
}

}  // namespace engine
