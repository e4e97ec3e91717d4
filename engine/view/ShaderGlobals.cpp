#include "engine/view/ShaderGlobals.h"

namespace engine {
namespace {
std::map<std::string, float>& Map() {
  static std::map<std::string, float> m;
  return m;
}
}  // namespace

void Shader::SetGlobalFloat(const std::string& name, float value) { Map()[name] = value; }
float Shader::GetGlobalFloat(const std::string& name) {
  auto it = Map().find(name);
  return it == Map().end() ? 0.0f : it->second;
}
const std::map<std::string, float>& Shader::Globals() { return Map(); }
void Shader::ClearGlobals() { Map().clear(); }

}  // namespace engine
