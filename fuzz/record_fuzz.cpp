// Outside JSON (host messages' records, scene and template files) through the
// field reader, the scene builder and the asset database: any input must load
// or fail with an engine error, never crash.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"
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
// A component naming an object tree, so an input can name itself.
class Spawner : public engine::Component {
  QUIB_COMPONENT(Spawner)
 public:
  engine::AssetPtr<engine::PrefabAsset> prefab;
  void Fields(engine::FieldVisitor& v) override { engine::Field(v, "prefab", prefab); }
};

std::string AssetRoot() {
  auto root = std::filesystem::temp_directory_path() / ("quib-record-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  return root.string();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::RegisterCoreTypes();
  engine::TypeRegistry::RegisterComponent<Spawner>();
  engine::Log::SetStderr(false);  // problems with bad input are expected
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
  // The same bytes as an object-tree file in an asset folder, fresh each time.
  static const std::string root = AssetRoot();
  std::ofstream(root + "/in.prefab.json", std::ios::binary | std::ios::trunc) << text;
  engine::AssetDb::SetRoot(root);
  engine::AssetDb::Clear();
  try {
    (void)engine::AssetDb::Load<engine::PrefabAsset>("in.prefab.json");
  } catch (const engine::EngineError&) {
  }
  engine::AssetDb::Clear();
  return 0;
}
