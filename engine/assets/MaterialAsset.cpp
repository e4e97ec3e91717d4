/*
 * Builds a material from a JSON object whose floats, colors and textures are set on it by key.
 * LoadFile reads the file and passes AssetDb as the texture source; FromJson takes that source as
 * a function, so it can also work on JSON and textures from elsewhere. A section that is absent or
 * not an object is skipped without a message.
 */
#include "engine/assets/MaterialAsset.h"

#include "engine/assets/JsonFile.h"
#include "engine/assets/TextureAsset.h"
#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"

namespace engine {

MaterialAsset::MaterialAsset(std::string name_, std::string shader) : Material(name_, std::move(shader)) {
  name = std::move(name_);
}

MaterialAsset::MaterialAsset(const MaterialAsset& other) : Asset(), Material(other) { name = other.name; }

// The name is kept twice, in the name member and through SetName, so both must change together.
void MaterialAsset::Rename(const std::string& newName) {
  name = newName;
  SetName(newName);
}

std::shared_ptr<MaterialAsset> MaterialAsset::LoadFile(const std::string& fullPath, const std::string& path) {
  const nlohmann::json j = ReadJsonObjectFile(fullPath, "material");
  return FromJson(j, path, fullPath, [](const std::string& p) { return AssetDb::Load<TextureAsset>(p); });
}

std::shared_ptr<MaterialAsset> MaterialAsset::FromJson(
    const nlohmann::json& j, const std::string& path, const std::string& where,
    const std::function<std::shared_ptr<TextureAsset>(const std::string&)>& loadTexture) {
  std::vector<std::string> warnings;
  std::string name = StringMember(j, "name", "", warnings, where);
  if (name.empty()) {
    auto slash = path.find_last_of('/');
    name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // Cuts at the first dot, not the last: props/rock.mat.json gives rock.
    name = name.substr(0, name.find('.'));
  }
  auto m = std::make_shared<MaterialAsset>(name, StringMember(j, "shader", "default", warnings, where));
  for (auto& w : warnings) Log::Problem(w);
  if (auto f = j.find("floats"); f != j.end() && f->is_object())
    for (auto& [k, v] : f->items())
      if (v.is_number()) m->SetFloat(k, v.get<float>());
  if (auto c = j.find("colors"); c != j.end() && c->is_object())
    for (auto& [k, v] : c->items())
      if (v.is_array() && v.size() >= 3)
        m->SetColor(k, {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.0f});
  // A texture that the loader returns as null leaves its key unset; the rest of the material still
  // loads.
  if (auto t = j.find("textures"); t != j.end() && t->is_object())
    for (auto& [k, v] : t->items())
      if (v.is_object() && v.contains("asset") && v["asset"].is_string())
        if (auto texture = loadTexture(v["asset"].get<std::string>())) m->SetTexture(k, texture->SharedPixels());
  return m;
}

}  // namespace engine
