#pragma once
// A material as a scene asset ("*.material.json"): the renderer's Material
// with the asset's name kept equal to the material's own. Scene fields and
// images share one instance, so a property set on it reaches every user.
//
//   {"name": "GrayscaleEffect", "shader": "GrayscaleEffect",
//    "floats": {"_EffectAmount": 1}, "colors": {"_TintColor": [1, 1, 1, 0.5]},
//    "textures": {"_MainTex": {"asset": "Pictures/dot.png"}}}

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"
#include "engine/render/Material.h"

namespace engine {

class TextureAsset;

class MaterialAsset : public Asset, public Material {
 public:
  MaterialAsset() = default;
  MaterialAsset(std::string name, std::string shader);
  // A copy with the same shader and properties (a material made from another at run time).
  MaterialAsset(const MaterialAsset& other);

  // Changes both the asset name and the material name.
  void Rename(const std::string& newName);

  // Reads a material file; throws EngineError naming the file.
  static std::shared_ptr<MaterialAsset> LoadFile(const std::string& fullPath, const std::string& path);
  // A material from its JSON ({"name", "shader", "floats", "colors",
  // "textures"}); `loadTexture` resolves the textures' asset paths; `where`
  // names the file in warnings.
  static std::shared_ptr<MaterialAsset> FromJson(
      const nlohmann::json& j, const std::string& path, const std::string& where,
      const std::function<std::shared_ptr<TextureAsset>(const std::string&)>& loadTexture);
};

using MaterialAssetPtr = std::shared_ptr<MaterialAsset>;

}  // namespace engine
