#pragma once
// Built-in resources by path without extension ("Materials/GrayscaleEffect"),
// found under the resources folder (scenes/Resources unless set). A missing
// resource, or one of another kind, reads as null, as content expects.

#include <memory>
#include <string>
#include <typeindex>

#include "engine/assets/Sprite.h"
#include "engine/core/Asset.h"

namespace engine {

class Resources {
 public:
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    return std::dynamic_pointer_cast<T>(LoadAs(std::type_index(typeid(T)), path));
  }
  static std::shared_ptr<Asset> LoadAs(std::type_index type, const std::string& path);

  // Empty: <asset root>/Resources.
  static void SetRoot(std::string folder);
  static std::string Root();
};

// What the loaders choose by: a file name's ending (any case), whether it
// names a picture, and its name without folder or extensions.
bool EndsWithNoCase(const std::string& s, const char* suffix);
bool IsPicturePath(const std::string& path);
std::string AssetStem(const std::string& path);
// A picture as scenes show it: decoded at most ScenePictureSide() on its long
// side (the screen's), keeping the world size its file's pixels give it.
int ScenePictureSide();
Sprite ScenePicture(const TexturePtr& texture);

// The loaders for the asset kinds of this folder, chosen by file name:
// pictures (.png .jpg .jpeg .webp) as sprites and textures, "*.material.json",
// "*.rendertexture.json" ({"width", "height", "depth"}).
void RegisterUiAssetLoaders();

}  // namespace engine
