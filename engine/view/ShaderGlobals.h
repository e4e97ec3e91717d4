#pragma once
// Global shader floats ("_waveLength", "_waveNumber"), set by content from
// anywhere and handed to the renderer before each frame is drawn.

#include <map>
#include <string>

namespace engine {

struct Shader {
  static void SetGlobalFloat(const std::string& name, float value);
  static float GetGlobalFloat(const std::string& name);
  static const std::map<std::string, float>& Globals();
  static void ClearGlobals();
};

}  // namespace engine
