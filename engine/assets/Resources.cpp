/*
 * Finds built-in resources by a path without extension and builds asset objects according to the
 * ending of a file's name. LoadAs tries the known endings in order under the root folder and
 * passes the first existing file to AssetDb. RegisterUiAssetLoaders gives AssetDb one function,
 * LoadByName, for four asset types. The root is kept in the current Run's state, where SetRoot and
 * Root both reach it.
 */
#include "engine/assets/Resources.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/JsonFile.h"
#include "engine/assets/MaterialAsset.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/TextureLoader.h"
#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Run.h"

namespace engine {
namespace {

// Empty: the asset root's Resources folder.
struct ResourcesRoot {
  std::string folder;
};
std::string& RootSetting() { return Run::Current().State<ResourcesRoot>().folder; }

std::shared_ptr<Asset> LoadRenderTexture(const std::string& fullPath) {
  const nlohmann::json j = ReadJsonObjectFile(fullPath, "render texture");
  // A missing width or height becomes 0, which the RenderTexture constructor rejects with
  // ArgumentError.
  return std::make_shared<RenderTexture>(j.value("width", 0), j.value("height", 0), j.value("depth", 0));
}

std::shared_ptr<Asset> LoadByName(const std::string& fullPath, const std::string& path) {
  std::shared_ptr<Asset> a;
  if (EndsWithNoCase(path, ".material.json")) a = MaterialAsset::LoadFile(fullPath, path);
  else if (EndsWithNoCase(path, ".rendertexture.json")) a = LoadRenderTexture(fullPath);
  else if (EndsWithNoCase(path, ".sprite.json")) a = SpriteAsset::LoadFile(fullPath);
  else if (IsPicturePath(path)) a = std::make_shared<SpriteAsset>(ScenePicture(TextureLoader::Load(fullPath, ScenePictureSide())));
  else throw EngineError("Exception", "no loader for asset '" + path + "'");
  if (a->name.empty()) a->name = AssetStem(path);
  return a;
}

// Order decides when several files share a name: with Button.sprite.json and Button.png side by
// side, the sprite file wins, so its rect and border apply.
const char* const kExtensions[] = {".material.json", ".sprite.json", ".png", ".jpg", ".jpeg", ".webp", ".rendertexture.json",
                                   ".prefab.json", ".asset.json"};

}  // namespace

// Only s is lowered, so the suffix must be given in lower case: "A.PNG" matches ".png", but no
// name matches ".PNG".
bool EndsWithNoCase(const std::string& s, const char* suffix) {
  const std::string x(suffix);
  if (s.size() < x.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - x.size() + i])) != x[i]) return false;
  return true;
}

bool IsPicturePath(const std::string& p) {
  return EndsWithNoCase(p, ".png") || EndsWithNoCase(p, ".jpg") || EndsWithNoCase(p, ".jpeg") ||
         EndsWithNoCase(p, ".webp");
}

std::string AssetStem(const std::string& path) {
  auto slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  // Cuts at the first dot, so "UI/Dot.png" and "UI/Dot.material.json" both give "Dot".
  return file.substr(0, file.find('.'));
}

// A picture is never drawn larger than the screen; decoding it at that size
// once spares every frame resampling the whole file.
int ScenePictureSide() { return std::max(Screen::width(), Screen::height()); }

Sprite ScenePicture(const TexturePtr& texture) {
  // A file 4096 pixels wide decoded at 2048 goes from 100 to 50 pixels per unit, and 2048 / 50 is
  // the same 40.96 units as 4096 / 100.
  Sprite s = Sprite::Whole(texture);
  // Its size in the world stays what the file's pixels make it.
  s.pixelsPerUnit *= static_cast<float>(texture->Width()) / static_cast<float>(texture->SourceWidth());
  return s;
}

void Resources::SetRoot(std::string folder) { RootSetting() = std::move(folder); }

std::string Resources::Root() {
  const std::string& folder = RootSetting();
  return folder.empty() ? AssetDb::Root() + "/Resources" : folder;
}

std::shared_ptr<Asset> Resources::LoadAs(std::type_index type, const std::string& path) {
  for (const char* ext : kExtensions) {
    // An exception ends the search instead of moving on to the next ending, so a broken file is
    // logged and not hidden by another of the same name.
    try {
      std::filesystem::path file = ResolveInsideRoot(Root(), path + ext);
      if (!std::filesystem::is_regular_file(file)) continue;
      return AssetDb::LoadResolved(type, std::filesystem::absolute(file).lexically_normal().string());
    } catch (const std::exception& e) {
      Log::Problem("Resources: '" + path + "' cannot be loaded: " + e.what());
      return nullptr;
    }
  }
  return nullptr;
}

void RegisterUiAssetLoaders() {
  AssetDb::RegisterLoader<TextureAsset>(LoadByName);
  AssetDb::RegisterLoader<SpriteAsset>(LoadByName);
  AssetDb::RegisterLoader<RenderTexture>(LoadByName);
  AssetDb::RegisterLoader<MaterialAsset>(LoadByName);
}

}  // namespace engine
