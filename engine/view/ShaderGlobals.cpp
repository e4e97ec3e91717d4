/*
 * Keeps the named floats in the current run's state, so all accessors share one map; reading a
 * name that was never set gives 0 and adds no entry.
 */
#include "engine/view/ShaderGlobals.h"

#include "engine/core/Run.h"

namespace engine {
namespace {
struct RunGlobals {
  std::map<std::string, float> floats;
};
std::map<std::string, float>& Map() { return Run::Current().State<RunGlobals>().floats; }
}  // namespace

void Shader::SetGlobalFloat(const std::string& name, float value) { Map()[name] = value; }
float Shader::GetGlobalFloat(const std::string& name) {
  auto it = Map().find(name);
  return it == Map().end() ? 0.0f : it->second;
}
const std::map<std::string, float>& Shader::Globals() { return Map(); }
void Shader::ClearGlobals() { Map().clear(); }

}  // namespace engine
