// Template bundles from outside: an input starting "PK" is a whole archive;
// one starting "M" is a manifest, "O" an object tree, "C" an animator
// controller and "K" a clip it names, each put beside fixed entries. Any input must open and load or fail with an engine
// error, never crash, loop or hold more than the limits.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/bundle/Bundle.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneFile.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Entries the manifest and object inputs are put beside.
std::map<std::string, std::vector<uint8_t>> Fixed() {
  return {
      {"manifest.json", Bytes(R"({"format": 1, "name": "f", "objects": {"A": "a.prefab.json"}, "materials": ["m.material.json"]})")},
      {"a.prefab.json", Bytes(R"({"name": "A", "components": [{"type": "RectTransform"},
        {"type": "Animator", "controller": {"asset": "c.controller.json"}}], "children": [{"name": "B"}]})")},
      {"c.controller.json", Bytes(R"({"type": "AnimatorController", "states": [{"name": "S1", "clip": "k.anim.json"},
        {"name": "S2", "clip": "a.prefab.json"}]})")},
      {"k.anim.json", Bytes(R"({"length": 1, "curves": [{"path": "B", "type": "RectTransform", "property": "localScale.x",
        "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]})")},
      {"m.material.json", Bytes(R"({"name": "M", "shader": "default", "floats": {"_x": 1}})")},
      {"b.asset.json", Bytes("{}")},
  };
}

void Exercise(engine::Bundle& bundle) {
  for (const std::string& name : bundle.ObjectNames()) {
    try {
      bundle.LoadObject(name);
    } catch (const engine::EngineError&) {
    }
  }
  bundle.Unload(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = (engine::RegisterCoreTypes(), true);
  (void)registered;
  engine::BundleLimits limits;
  limits.maxEntries = 256;
  limits.maxEntryBytes = 1 << 20;
  limits.maxTotalBytes = 4 << 20;
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    std::shared_ptr<engine::Bundle> bundle;
    static const std::map<char, std::string> replaced = {
        {'M', "manifest.json"}, {'O', "a.prefab.json"}, {'C', "c.controller.json"}, {'K', "k.anim.json"}};
    if (auto which = size >= 1 ? replaced.find(text[0]) : replaced.end(); which != replaced.end()) {
      auto entries = Fixed();
      entries[which->second] = Bytes(text.substr(1));
      bundle = engine::Bundle::FromEntries(std::move(entries), "fuzz");
    } else {
      bundle = engine::Bundle::OpenMemory({data, size}, "fuzz", limits);
    }
    Exercise(*bundle);
  } catch (const engine::EngineError&) {
  }
  return 0;
}
