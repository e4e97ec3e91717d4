// Outside JSON (host messages' records, scene and template files) through the
// field reader and the scene builder: any input must load or fail with an
// engine error, never crash.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/FieldJson.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneFile.h"

namespace {
struct Record {
  int32_t TemplateId = 0;
  engine::NullableString sound, image, ThemeId;
  std::vector<int32_t> ids;
  std::vector<std::string> names;
  engine::Color tint;
  void Fields(engine::FieldVisitor& v) {
    engine::Field(v, "TemplateId", TemplateId);
    engine::Field(v, "sound", sound);
    engine::Field(v, "image", image);
    engine::Field(v, "ThemeId", ThemeId);
    engine::Field(v, "ids", ids);
    engine::Field(v, "names", names);
    engine::Field(v, "tint", tint);
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = (engine::RegisterCoreTypes(), true);
  (void)registered;
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    std::vector<std::string> warnings;
    (void)engine::FromJson<Record>(text, &warnings);
  } catch (const engine::EngineError&) {
  }
  try {
    auto doc = engine::Json::parse(text);
    (void)engine::BuildSceneDocument(doc, "fuzz");
  } catch (const engine::Json::exception&) {
  } catch (const engine::EngineError&) {
  }
  return 0;
}
