#pragma once
// Assets: pictures, clips, materials, object trees, shared records. One
// instance per path per run (the asset database caches them), so a write to a
// shared record asset lasts for the run; pictures no scene uses any more are
// let go at a scene change and decoded again when asked for. Assets made at
// run time (a decoded user photo) have no path; the database still names them
// for copies.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/Fields.h"

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  // Whether loading the file again gives an equal asset, so one nobody holds
  // may be let go at a scene change (pictures). Records say no, as a write to
  // one lasts for the run; so do object trees, whose objects are referred to
  // by id, which holds nothing.
  virtual bool LoadsAgainTheSame() const { return false; }
  std::string name;  // shown to the system (a sprite's or material's name)
  std::string path;  // where it was loaded from, relative to the data root; empty if made at run time
};

// The file an asset path names inside `root` (a scenes folder, a template
// bundle). Paths come from documents, so an absolute path, a ".." segment
// or links leading out of the root are refused with ArgumentError naming the
// path; a name such as "t/a..b.jpg" is fine.
std::string ResolveInsideRoot(const std::string& root, const std::string& path);

// The part of that check that needs no folder, and all of it for a root that
// is no folder (a bundle's entries): how `path` would leave its root.
enum class RootEscape { None, Empty, Absolute, ParentStep };
RootEscape LexicalEscape(const std::string& path);

class AssetDb {
 public:
  using Loader = std::function<std::shared_ptr<Asset>(const std::string& fullPath, const std::string& path)>;

  // Asset paths are relative to `root` (the scenes/ folder).
  static void SetRoot(std::string root);
  static const std::string& Root();
  static std::string FullPath(const std::string& path);

  // A loader for assets of type T, chosen by the slot's declared type.
  template <class T>
  static void RegisterLoader(Loader loader) {
    Loaders()[std::type_index(typeid(T))] = std::move(loader);
  }

  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    auto a = LoadAs(std::type_index(typeid(T)), path);
    auto t = std::dynamic_pointer_cast<T>(a);
    if (!t) throw EngineError("InvalidCastException", "asset '" + path + "' is not of the requested kind");
    return t;
  }

  // `path` comes from a document: it resolves inside Root(). A cached asset
  // is returned under the key it was cached by (copies name assets by key).
  static std::shared_ptr<Asset> LoadAs(std::type_index type, const std::string& path);
  // A file the caller has resolved itself (resources inside their own root),
  // cached under `fullPath`.
  static std::shared_ptr<Asset> LoadResolved(std::type_index type, const std::string& fullPath);

  // A key that names `asset` in copies: its path, or a run-time name.
  static std::string KeyOf(const std::shared_ptr<Asset>& asset);
  // Resolves a run-time key made by KeyOf; nullptr when unknown or gone.
  static std::shared_ptr<Asset> FindRuntime(const std::string& key);
  static bool IsRuntimeKey(const std::string& key);

  // Lets go of the cached assets that load again the same and that nothing
  // but the cache holds (what the last scene alone used); a later load reads
  // the file again. Returns how many were let go.
  static size_t ReleaseUnused();

  // Drops the cache (tests; a new run).
  static void Clear();

 private:
  static std::map<std::type_index, Loader>& Loaders();
  static const Loader* LoaderFor(std::type_index type);
};

template <class T>
class AssetPtr {
 public:
  AssetPtr() = default;
  AssetPtr(std::shared_ptr<T> p) : ptr_(std::move(p)) {}
  AssetPtr(std::nullptr_t) {}

  T* get() const { return ptr_.get(); }
  T* operator->() const {
    if (!ptr_) throw NullReferenceError("asset reference not set");
    return ptr_.get();
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return ptr_ != nullptr; }
  bool operator==(const AssetPtr& o) const { return ptr_ == o.ptr_; }
  const std::shared_ptr<T>& shared() const { return ptr_; }
  void reset() { ptr_.reset(); }

  class SlotImpl final : public AssetSlot {
   public:
    explicit SlotImpl(std::shared_ptr<T>& p) : p_(p) {}
    std::shared_ptr<Asset> GetAsset() const override { return p_; }
    bool SetAsset(const std::shared_ptr<Asset>& a) override {
      if (!a) {
        p_.reset();
        return true;
      }
      auto t = std::dynamic_pointer_cast<T>(a);
      if (!t) return false;
      p_ = std::move(t);
      return true;
    }
    std::shared_ptr<Asset> Load(const std::string& path) override { return AssetDb::Load<T>(path); }

   private:
    std::shared_ptr<T>& p_;
  };
  SlotImpl Slot() { return SlotImpl(ptr_); }

 private:
  std::shared_ptr<T> ptr_;
};

#define QUIB_RECORD_ASSET(Type)                                \
 public:                                                       \
  static constexpr const char* kTypeName = #Type;              \
  const char* TypeName() const override { return kTypeName; } \
                                                               \
 private:

// A shared data record stored as an asset ("*.asset.json": {"type": ..., fields}).
class RecordAsset : public Asset, public Record {
 public:
  virtual const char* TypeName() const = 0;
};

}  // namespace engine
