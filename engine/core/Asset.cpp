/*
 * Loads assets by path and keeps one shared instance per path, held in the state of the current
 * Run. A load first looks in the cache; on a miss it resolves the path, picks a loader by type or
 * by file ending, and records the result in both the cache and the table from instance to path.
 * KeyOf uses that table to name loaded assets and hands out numbered keys for others, which
 * FindRuntime turns back into assets. ReleaseUnused and Clear must keep the cache and the path
 * table in step.
 */
#include "engine/core/Asset.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "engine/core/Run.h"

namespace engine {

std::shared_ptr<Asset> LoadPrefabAsset(const std::string& fullPath, const std::string& path);
std::shared_ptr<Asset> LoadRecordAsset(const std::string& fullPath, const std::string& path);

namespace {
struct DbState {
  // The type is part of the key, so one file can have several entries that share an instance.
  std::string root = "scenes";
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
  // Weak, so naming a run-time asset does not keep it alive.
  std::unordered_map<std::string, std::weak_ptr<Asset>> runtime;
  std::unordered_map<const Asset*, std::string> runtimeKeys;
  std::unordered_map<const Asset*, std::string> loadedPaths;  // what the cache holds, by instance
  uint64_t next = 1;
  std::vector<std::string> loading;  // paths whose loaders are running, outermost first
};
DbState& State() { return Run::Current().State<DbState>(); }
bool EndsWith(const std::string& s, const std::string& suffix) {
  // The size test comes first because the subtraction is unsigned and would wrap for a string
  // shorter than the suffix.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
constexpr const char* kRuntimePrefix = "runtime:";
}  // namespace

std::map<std::type_index, AssetDb::Loader>& AssetDb::Loaders() {
  // Built on first use and shared by all runs, unlike DbState, so registered loaders outlast a
  // run.
  static std::map<std::type_index, Loader> loaders;
  return loaders;
}

const AssetDb::Loader* AssetDb::LoaderFor(std::type_index type) {
  auto it = Loaders().find(type);
  return it == Loaders().end() ? nullptr : &it->second;
}

void AssetDb::SetRoot(std::string root) { State().root = std::move(root); }
const std::string& AssetDb::Root() { return State().root; }

std::string AssetDb::FullPath(const std::string& path) {
  // Plain joining without the checks of ResolveInsideRoot; an absolute path comes back unchanged.
  if (!path.empty() && path[0] == '/') return path;
  return State().root + "/" + path;
}

RootEscape LexicalEscape(const std::string& path) {
  if (path.empty()) return RootEscape::Empty;
  if (path[0] == '/') return RootEscape::Absolute;
  // Compares whole segments, so "a/../b" is refused even though it would end up inside the root.
  for (const auto& segment : std::filesystem::path(path))
    if (segment == "..") return RootEscape::ParentStep;
  return RootEscape::None;
}

std::string ResolveInsideRoot(const std::string& root, const std::string& path) {
  namespace fs = std::filesystem;
  // The textual check runs first and needs no disk access; only a path that passes it is compared
  // with the real folders below.
  switch (LexicalEscape(path)) {
    case RootEscape::None: break;
    case RootEscape::Empty: throw ArgumentError("empty asset path");
    case RootEscape::Absolute:
      throw ArgumentError("asset path '" + path + "' is absolute; asset paths are relative to their folder");
    case RootEscape::ParentStep: throw ArgumentError("asset path '" + path + "' leaves its folder ('..')");
  }
  const std::string full = root + "/" + path;
  // Links are followed as the loader would follow them; what exists of the
  // path must stay under the root's own real place.
  std::error_code ec;
  const fs::path realRoot = fs::weakly_canonical(fs::absolute(root), ec);
  const fs::path real = ec ? fs::path() : fs::weakly_canonical(fs::absolute(full), ec);
  if (ec) throw ArgumentError("asset path '" + path + "' cannot be resolved: " + ec.message());
  // Compared segment by segment, so a root /d/scenes does not match /d/scenes2/x. The path lies
  // inside when the root's segments run out first; /d/scenes/a.json against /d/scenes stops at the
  // root's end.
  auto [rootEnd, realIt] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
  // weakly_canonical keeps a trailing empty segment for a root given with '/'.
  if (rootEnd != realRoot.end() && !(std::next(rootEnd) == realRoot.end() && rootEnd->empty()))
    throw ArgumentError("asset path '" + path + "' leads outside its folder through a link");
  return full;
}

namespace {
std::shared_ptr<Asset> Cached(DbState& s, std::type_index type, const std::string& key) {
  if (auto it = s.cache.find({type, key}); it != s.cache.end()) return it->second;
  // Same file asked for under a base type: share the instance.
  for (auto& [k, v] : s.cache)
    if (k.second == key) {
      // Adding to a std::map leaves iterators and references valid, so v can still be returned.
      // The extra entry makes the next lookup direct and adds one to the use count, which
      // ReleaseUnused allows for.
      s.cache[{type, key}] = v;
      return v;
    }
  return nullptr;
}

std::shared_ptr<Asset> LoadUncached(DbState& s, std::type_index type, const AssetDb::Loader* loader,
                                    const std::string& key, const std::string& full) {
  // An asset is cached only once its loader returns, so a tree that names
  // itself again (through any number of files) would load for ever.
  if (auto it = std::find(s.loading.begin(), s.loading.end(), key); it != s.loading.end()) {
    // The chain starts at the repeated path and leaves out what led to it: with x, a, b loading
    // and a asked for again, it reads "a -> b -> a".
    std::string cycle;
    for (; it != s.loading.end(); ++it) cycle += *it + " -> ";
    throw EngineError("Exception", "assets refer to each other in a cycle: " + cycle + key);
  }
  s.loading.push_back(key);
  // Removes the entry on every way out, also when the loader throws; otherwise a later attempt at
  // the same path would be reported as a cycle.
  struct Pop {
    DbState& s;
    ~Pop() { s.loading.pop_back(); }
  } pop{s};
  std::shared_ptr<Asset> asset;
  // A registered loader wins over the file ending. ".prefab.json" is tested before ".json", as
  // such a name ends in both.
  if (loader) asset = (*loader)(full, key);
  else if (EndsWith(key, ".prefab.json")) asset = LoadPrefabAsset(full, key);
  else if (EndsWith(key, ".json")) asset = LoadRecordAsset(full, key);  // {"type": record type, ...}
  else throw EngineError("Exception", "no loader for asset '" + key + "'");
  // A path set by the loader itself is kept. The table below stores the key, so KeyOf answers with
  // the key either way.
  if (asset->path.empty()) asset->path = key;
  s.cache[{type, key}] = asset;
  s.loadedPaths[asset.get()] = key;
  return asset;
}
}  // namespace

std::shared_ptr<Asset> AssetDb::LoadAs(std::type_index type, const std::string& path) {
  auto& s = State();
  if (auto cached = Cached(s, type, path)) return cached;
  return LoadUncached(s, type, LoaderFor(type), path, ResolveInsideRoot(s.root, path));
}

std::shared_ptr<Asset> AssetDb::LoadResolved(std::type_index type, const std::string& fullPath) {
  auto& s = State();
  if (auto cached = Cached(s, type, fullPath)) return cached;
  // The full path serves as both key and file, and Root() plays no part.
  return LoadUncached(s, type, LoaderFor(type), fullPath, fullPath);
}

std::string AssetDb::KeyOf(const std::shared_ptr<Asset>& asset) {
  if (!asset) return {};
  auto& s = State();
  // Only loaded assets are found again by path; a run-time asset that merely
  // carries a path still needs its own key.
  if (auto it = s.loadedPaths.find(asset.get()); it != s.loadedPaths.end()) return it->second;
  if (auto it = s.runtimeKeys.find(asset.get()); it != s.runtimeKeys.end()) {
    // An address can be reused after its asset is gone, so the entry counts only if its weak
    // pointer still leads to this very asset. Otherwise a new key is made and replaces the old one
    // for that address.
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
  // Gives nullptr as well for a known key whose asset has expired.
  return it == s.runtime.end() ? nullptr : it->second.lock();
}

bool AssetDb::IsRuntimeKey(const std::string& key) { return key.rfind(kRuntimePrefix, 0) == 0; }

size_t AssetDb::ReleaseUnused() {
  auto& s = State();
  std::unordered_map<const Asset*, long> keys;  // an instance can be cached under several types
  // Counted up front, since the cache's own references must be told apart from those held
  // elsewhere.
  for (const auto& [key, asset] : s.cache) ++keys[asset.get()];
  size_t released = 0;
  for (auto it = s.cache.begin(); it != s.cache.end();) {
    const Asset* asset = it->second.get();
    // Equal counts mean that the cache holds the only references. With two entries and no other
    // holder, 2 == 2 drops the first, then 1 == 1 drops the second and counts one release; with
    // one outside holder, 3 != 2 keeps both.
    if (asset->LoadsAgainTheSame() && it->second.use_count() == keys[asset]) {
      if (--keys[asset] == 0) {
        // Done before the erase below, which destroys the instance; a stale address here could
        // give a later asset the wrong path.
        s.loadedPaths.erase(asset);
        ++released;
      }
      it = s.cache.erase(it);
    } else {
      ++it;
    }
  }
  return released;
}

void AssetDb::Clear() {
  auto& s = State();
  // The key counter is not reset, so a run-time key from before the call is not given to another
  // asset.
  s.cache.clear();
  s.loadedPaths.clear();
  s.runtime.clear();
  s.runtimeKeys.clear();
}

}  // namespace engine
