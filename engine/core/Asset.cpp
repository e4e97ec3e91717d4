#include "engine/core/Asset.h"

#include <unordered_map>

namespace engine {

std::shared_ptr<Asset> LoadPrefabAsset(const std::string& fullPath, const std::string& path);
std::shared_ptr<Asset> LoadRecordAsset(const std::string& fullPath, const std::string& path);

namespace {
struct DbState {
  std::string root = "scenes";
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
  std::unordered_map<std::string, std::weak_ptr<Asset>> runtime;
  std::unordered_map<const Asset*, std::string> runtimeKeys;
  std::unordered_map<const Asset*, std::string> loadedPaths;  // what the cache holds, by instance
  uint64_t next = 1;
};
DbState& State() {
  static DbState s;
  return s;
}
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
constexpr const char* kRuntimePrefix = "runtime:";
}  // namespace

std::map<std::type_index, AssetDb::Loader>& AssetDb::Loaders() {
  static std::map<std::type_index, Loader> loaders;
  return loaders;
}

void AssetDb::SetRoot(std::string root) { State().root = std::move(root); }
const std::string& AssetDb::Root() { return State().root; }

std::string AssetDb::FullPath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return State().root + "/" + path;
}

std::shared_ptr<Asset> AssetDb::LoadAs(std::type_index type, const std::string& path) {
  if (path.find("..") != std::string::npos)
    throw ArgumentError("asset path '" + path + "' leaves the data folder");
  auto& s = State();
  auto key = std::make_pair(type, path);
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
  // Same file asked for under a base type: share the instance.
  for (auto& [k, v] : s.cache)
    if (k.second == path) {
      s.cache[key] = v;
      return v;
    }
  std::shared_ptr<Asset> asset;
  std::string full = FullPath(path);
  if (auto it = Loaders().find(type); it != Loaders().end()) asset = it->second(full, path);
  else if (EndsWith(path, ".prefab.json")) asset = LoadPrefabAsset(full, path);
  else if (EndsWith(path, ".json")) asset = LoadRecordAsset(full, path);  // {"type": record type, ...}
  else throw EngineError("Exception", "no loader for asset '" + path + "'");
  if (asset->path.empty()) asset->path = path;
  s.cache[key] = asset;
  s.loadedPaths[asset.get()] = path;
  return asset;
}

std::string AssetDb::KeyOf(const std::shared_ptr<Asset>& asset) {
  if (!asset) return {};
  auto& s = State();
  // Only loaded assets are found again by path; a run-time asset that merely
  // carries a path still needs its own key.
  if (auto it = s.loadedPaths.find(asset.get()); it != s.loadedPaths.end()) return it->second;
  if (auto it = s.runtimeKeys.find(asset.get()); it != s.runtimeKeys.end()) {
    if (auto live = s.runtime[it->second].lock(); live == asset) return it->second;
  }
  std::string key = kRuntimePrefix + std::to_string(s.next++);
  s.runtime[key] = asset;
  s.runtimeKeys[asset.get()] = key;
  return key;
}

std::shared_ptr<Asset> AssetDb::FindRuntime(const std::string& key) {
  auto& s = State();
  auto it = s.runtime.find(key);
  return it == s.runtime.end() ? nullptr : it->second.lock();
}

bool AssetDb::IsRuntimeKey(const std::string& key) { return key.rfind(kRuntimePrefix, 0) == 0; }

void AssetDb::Clear() {
  auto& s = State();
  s.cache.clear();
  s.loadedPaths.clear();
  s.runtime.clear();
  s.runtimeKeys.clear();
}

}  // namespace engine
