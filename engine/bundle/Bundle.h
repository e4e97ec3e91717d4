#pragma once
// Template bundles: zip archives of data (a manifest, object trees in the
// scene format, pictures, materials, records, animator controllers and their
// clips). Nothing in a bundle runs: its objects may use only registered
// component types, and its {"asset": path} members and its controllers' clip
// paths resolve inside the bundle, in a scope of its own, so two bundles
// holding the same inner paths never meet. See docs/scene-format.md.
//
// Opening reads and checks the whole archive, and refuses it whole, naming
// the cause: not a zip, a bad manifest, an entry with an absolute path, "..",
// a backslash, a symbolic link, encryption, a name used twice, too many
// entries, or sizes past the limits, counted while inflating (a header's
// sizes are not trusted). The entries are kept in memory, so the file may be
// replaced or opened again while the bundle is open.

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Errors.h"

namespace engine {

class AnimatorController;
class PrefabAsset;
class MaterialAsset;
class Texture;

class BundleError : public EngineError {
 public:
  explicit BundleError(const std::string& what) : EngineError("BundleException", what) {}
};

struct BundleLimits {
  size_t maxEntries = 4096;
  uint64_t maxEntryBytes = 64ull << 20;
  uint64_t maxTotalBytes = 256ull << 20;
  // The longest side a picture is decoded at; 0: the screen's, read when the
  // open is asked for (on the caller's thread).
  int maxPictureSide = 0;
};

class BundleOpenOperation;
class BundleLoadOperation;

class Bundle : public std::enable_shared_from_this<Bundle> {
 public:
  static constexpr int kFormatVersion = 1;
  static constexpr const char* kManifest = "manifest.json";

  // Throw BundleError naming `where` (the file) and the cause.
  static std::shared_ptr<Bundle> Open(const std::string& path, const BundleLimits& limits = {});
  static std::shared_ptr<Bundle> OpenMemory(std::span<const uint8_t> bytes, const std::string& where,
                                            const BundleLimits& limits = {});
  // A bundle of entries already inflated (name to bytes): the manifest and
  // names checked as for an archive.
  static std::shared_ptr<Bundle> FromEntries(std::map<std::string, std::vector<uint8_t>> entries,
                                             const std::string& where, const BundleLimits& limits = {});
  // The limits with the screen-dependent ones filled in.
  static BundleLimits Resolved(BundleLimits limits);
  // Opens on a worker; the engine completes it on a later frame, with no
  // bundle (and the cause as its error) for a file that is no bundle. An
  // empty path makes no request: nullptr.
  static std::shared_ptr<BundleOpenOperation> OpenAsync(const std::string& path, const BundleLimits& limits = {});

  ~Bundle();

  const std::string& name() const { return name_; }  // the manifest's name
  const std::string& source() const { return source_; }
  std::vector<std::string> ObjectNames() const;
  bool HasObject(const std::string& name) const { return objects_.count(name) != 0; }

  // The object tree of that name, inert until placed. Throws BundleError: no
  // such object, an unregistered component type, the bundle unloaded.
  std::shared_ptr<PrefabAsset> LoadObject(const std::string& name);
  // The same on a later frame; the operation holds the bundle. The pictures
  // the tree reaches are decoded on a worker meanwhile, so the frame that
  // builds the tree does not stall on them.
  std::shared_ptr<BundleLoadOperation> LoadObjectAsync(const std::string& name);

  // The materials the manifest lists, in its order (empty once unloaded);
  // their shaders may be set by name.
  const std::vector<std::shared_ptr<MaterialAsset>>& Materials() const { return materials_; }

  // The bundle's own asset scope: an inner path, loaded once per bundle.
  std::shared_ptr<Asset> LoadInner(const std::string& path);

  // Drops the entries and the scope. With `unloadLoadedObjects` the object
  // trees handed out are emptied too (their root becomes null); copies already
  // placed keep what they draw with. Unloading again does nothing.
  void Unload(bool unloadLoadedObjects);
  bool unloaded() const { return unloaded_; }

 private:
  Bundle() = default;
  void ReadManifest();
  // The pictures not yet loaded that an entry reaches through its assets.
  std::vector<std::string> PicturesReached(const std::string& entry) const;
  const std::vector<uint8_t>& Entry(const std::string& path) const;
  std::string Where(const std::string& path) const;
  void LoadClips(AnimatorController& controller, const std::string& where);

  std::string source_;
  std::string name_;
  int pictureSide_ = 0;
  std::map<std::string, std::vector<uint8_t>> entries_;
  std::map<std::string, std::string> objects_;  // name -> entry
  std::vector<std::shared_ptr<MaterialAsset>> materials_;
  std::map<std::string, std::shared_ptr<Asset>> scope_;
  std::vector<std::weak_ptr<PrefabAsset>> handedOut_;
  std::set<std::string> loading_;
  std::map<std::string, std::shared_ptr<const Texture>> decodedAhead_;  // for the load under way
  bool unloaded_ = false;

  friend struct BundleReader;
  friend class BundleLoadOperation;
};

class BundleOpenOperation : public AsyncOperation {
 public:
  // Null until done, and when the file is no bundle (error() says why).
  const std::shared_ptr<Bundle>& bundle() const { return bundle_; }
  const std::string& path() const { return path_; }
  void Poll() override;
  void Join() override;

 private:
  friend class Bundle;
  std::string path_;
  std::future<std::shared_ptr<Bundle>> job_;
  std::shared_ptr<Bundle> bundle_;
};

class BundleLoadOperation : public AsyncOperation {
 public:
  // Null until done, and when the load failed (error() says why).
  const std::shared_ptr<PrefabAsset>& asset() const { return asset_; }
  // How many of the tree's pictures were decoded on the worker; one that
  // failed there is decoded again when the tree is built, to report it.
  int picturesDecodedAhead() const { return decodedAhead_; }
  void Poll() override;
  void Join() override;

 private:
  friend class Bundle;
  using Decoded = std::map<std::string, std::shared_ptr<const Texture>>;
  std::shared_ptr<Bundle> bundle_;
  std::string name_;
  std::future<Decoded> job_;
  int decodedAhead_ = 0;
  std::shared_ptr<PrefabAsset> asset_;
};

// Why `path` may not name an entry (empty when it may): what leaves a root
// (LexicalEscape), a backslash, or an empty or "." step.
std::string InnerPathProblem(const std::string& path);

}  // namespace engine
