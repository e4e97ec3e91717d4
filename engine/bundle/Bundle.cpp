/*
 * Inflates a zip archive from disk or memory into a map of entries, then builds prefabs, materials
 * and other assets from that map on demand. Both ways of opening pass the archive to BundleReader,
 * whose entries go through FromEntries to ReadManifest, which fills the object table and loads the
 * listed materials. LoadInner makes each asset, calls itself for the assets it names and caches
 * the result in scope_ until Unload. The asynchronous operations run the slow part on a worker and
 * finish in Poll, where the result or the error text is handed over.
 */
#include "engine/bundle/Bundle.h"

#include <zip.h>

#include <set>
#include <tuple>
#include <sys/stat.h>

#include "engine/anim/AnimationClip.h"
#include "engine/assets/TextureLoader.h"
#include "engine/core/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneFile.h"
#include "engine/assets/MaterialAsset.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextureAsset.h"

namespace engine {

// Returns an empty string for an acceptable path, otherwise a phrase that callers put after "has"
// in their error.
std::string InnerPathProblem(const std::string& path) {
  // The same rule as for a folder's asset paths, and what only entry names can hold.
  switch (LexicalEscape(path)) {
    case RootEscape::Empty: return "an empty name";
    case RootEscape::Absolute: return "an absolute path";
    case RootEscape::ParentStep: return "a '..' step";
    case RootEscape::None: break;
  }
  if (path.find('\\') != std::string::npos) return "a backslash";
  size_t start = 0;
  // The test is <= so that a trailing slash is caught: for "a/" the second round starts at 2, the
  // size, and finds an empty step.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view step(path.data() + start, end - start);
    if (step == "." || step.empty()) return "an empty or '.' step";
    start = end + 1;
  }
  return {};
}

namespace {

// Whole multiples read as MiB and the rest as exact bytes, so a limit is never shown rounded:
// 2097152 gives "2 MiB", 1500000 gives "1500000 bytes".
std::string MiB(uint64_t bytes) {
  if (bytes % (1ull << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

Json ParseJson(const std::vector<uint8_t>& bytes, const std::string& where) {
  try {
    Json j = Json::parse(bytes.begin(), bytes.end());
    if (!j.is_object()) throw BundleError(where + ": not a JSON object");
    return j;
  } catch (const Json::exception& e) {
    throw BundleError(where + ": not JSON (" + e.what() + ")");
  }
}

struct ZipCloser {
  // Discarding closes the archive without trying to write anything back.
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

}  // namespace

// Reads every entry of an archive, checking names and kinds first and
// counting bytes as they inflate.
struct BundleReader {
  // Takes ownership of `raw` at once, so each throw below closes the archive. The first loop looks
  // at the directory of the whole archive before the second inflates a single entry.
  static std::shared_ptr<Bundle> Read(zip_t* raw, const std::string& where, const BundleLimits& limits) {
    std::unique_ptr<zip_t, ZipCloser> za(raw);
    std::map<std::string, std::vector<uint8_t>> entries;
    zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count < 0) throw BundleError(where + ": cannot list the archive");
    if (static_cast<uint64_t>(count) > limits.maxEntries)
      throw BundleError(where + ": too many entries (" + std::to_string(count) + ", at most " +
                        std::to_string(limits.maxEntries) + ")");
    struct Item {
      zip_uint64_t index;
      std::string name;
    };
    std::vector<Item> files;
    std::set<std::string> names;
    for (zip_int64_t i = 0; i < count; ++i) {
      zip_stat_t st;
      zip_stat_init(&st);
      if (zip_stat_index(za.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
        throw BundleError(where + ": entry " + std::to_string(i) + " cannot be read");
      std::string name = st.name;
      bool directory = !name.empty() && name.back() == '/';
      // A directory is an entry whose name ends in a slash. The slash is dropped before the
      // checks, since InnerPathProblem would take it for an empty step, and so that "a" and "a/"
      // count as the same name.
      std::string plain = directory ? name.substr(0, name.size() - 1) : name;
      if (std::string problem = InnerPathProblem(plain); !problem.empty())
        throw BundleError(where + ": entry '" + name + "' has " + problem);
      if (!names.insert(plain).second) throw BundleError(where + ": entry '" + name + "' appears twice");
      if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        throw BundleError(where + ": entry '" + name + "' is encrypted");
      zip_uint8_t opsys = 0;
      zip_uint32_t attributes = 0;
      // For entries made on Unix the upper 16 bits of the external attributes hold the file mode,
      // which is where a link shows.
      if (zip_file_get_external_attributes(za.get(), i, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX &&
          ((attributes >> 16) & S_IFMT) == S_IFLNK)
        throw BundleError(where + ": entry '" + name + "' is a symbolic link");
      // This refuses early on the size the archive declares. That size may be missing or wrong, so
      // the reading loop counts the real bytes again.
      if ((st.valid & ZIP_STAT_SIZE) && st.size > limits.maxEntryBytes)
        throw BundleError(where + ": entry '" + name + "' is larger than " + MiB(limits.maxEntryBytes));
      if (!directory) files.push_back({static_cast<zip_uint64_t>(i), plain});
    }
    uint64_t total = 0;
    std::vector<uint8_t> chunk(64 * 1024);
    for (auto& f : files) {
      std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(za.get(), f.index, 0));
      if (!in) throw BundleError(where + ": entry '" + f.name + "' cannot be opened: " + zip_strerror(za.get()));
      // Creating the map entry before reading keeps an empty file in the bundle, with zero bytes.
      std::vector<uint8_t>& out = entries[f.name];
      for (;;) {
        zip_int64_t n = zip_fread(in.get(), chunk.data(), chunk.size());
        if (n < 0) throw BundleError(where + ": entry '" + f.name + "' is damaged: " + zip_file_strerror(in.get()));
        if (n == 0) break;
        // Both limits are tested before the chunk is appended, so an entry never grows past its
        // limit in memory; at most one 64 KiB chunk is inflated beyond it.
        if (out.size() + n > limits.maxEntryBytes)
          throw BundleError(where + ": entry '" + f.name + "' inflates past " + MiB(limits.maxEntryBytes));
        total += n;
        if (total > limits.maxTotalBytes)
          throw BundleError(where + ": the entries inflate past " + MiB(limits.maxTotalBytes) + " in total");
        out.insert(out.end(), chunk.begin(), chunk.begin() + n);
      }
    }
    return Bundle::FromEntries(std::move(entries), where, limits);
  }
};

// A side of 0 stands for the scene's own picture side. Any other value passes through, so
// FromEntries can resolve limits that OpenAsync has already resolved.
BundleLimits Bundle::Resolved(BundleLimits limits) {
  if (limits.maxPictureSide == 0) limits.maxPictureSide = ScenePictureSide();
  return limits;
}

std::shared_ptr<Bundle> Bundle::FromEntries(std::map<std::string, std::vector<uint8_t>> entries,
                                            const std::string& where, const BundleLimits& limits) {
  // Repeats BundleReader's name check so that entries reaching this function by another way keep
  // the same rule.
  for (auto& [name, bytes] : entries)
    if (std::string problem = InnerPathProblem(name); !problem.empty())
      throw BundleError(where + ": entry '" + name + "' has " + problem);
  auto bundle = std::shared_ptr<Bundle>(new Bundle());
  bundle->source_ = where;
  bundle->pictureSide_ = Resolved(limits).maxPictureSide;
  bundle->entries_ = std::move(entries);
  // Must come last: the manifest's materials go through LoadInner, which needs source_,
  // pictureSide_ and entries_ in place.
  bundle->ReadManifest();
  return bundle;
}

// Uses up the error: the text is copied first because zip_error_fini releases the string it points
// to.
static std::string ZipErrorText(zip_error_t& error) {
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

std::shared_ptr<Bundle> Bundle::Open(const std::string& path, const BundleLimits& limits) {
  int code = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!za) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // ZipErrorText finishes the error on one branch and the next line does on the other, so it is
    // finished exactly once.
    std::string why = code == ZIP_ER_NOZIP ? "not a zip archive" : ZipErrorText(error);
    if (code == ZIP_ER_NOZIP) zip_error_fini(&error);
    throw BundleError(path + ": " + why);
  }
  return BundleReader::Read(za, path, limits);
}

std::shared_ptr<Bundle> Bundle::OpenMemory(std::span<const uint8_t> bytes, const std::string& where,
                                           const BundleLimits& limits) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip to borrow the bytes rather than free them. They must stay valid until this
  // function returns; by then Read has copied out the inflated entries and closed the archive.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!src) throw BundleError(where + ": " + ZipErrorText(error));
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &error);
  if (!za) {
    // The archive takes over the source only when opening succeeds, so after a failure it is still
    // ours to free.
    zip_source_free(src);
    // Read before ZipErrorText, which finishes the error.
    bool notZip = zip_error_code_zip(&error) == ZIP_ER_NOZIP;
    std::string why = ZipErrorText(error);
    throw BundleError(where + ": " + (notZip ? std::string("not a zip archive") : why));
  }
  zip_error_fini(&error);
  return BundleReader::Read(za, where, limits);
}

Bundle::~Bundle() = default;

std::string Bundle::Where(const std::string& path) const { return source_ + ": " + path; }

// The reference points into entries_ and is good until Unload clears the map; after that each
// lookup throws.
const std::vector<uint8_t>& Bundle::Entry(const std::string& path) const {
  auto it = entries_.find(path);
  if (it == entries_.end()) throw BundleError(source_ + ": the bundle holds no '" + path + "'");
  return it->second;
}

void Bundle::ReadManifest() {
  if (!entries_.count(kManifest)) throw BundleError(source_ + ": no " + kManifest);
  const std::string where = Where(kManifest);
  Json m = ParseJson(entries_[kManifest], where);
  // The format is checked before the other fields, so a bundle of another format is reported as
  // that and not as one with missing fields.
  auto format = m.find("format");
  if (format == m.end() || !format->is_number_integer())
    throw BundleError(where + ": 'format' must be a whole number");
  if (format->get<int64_t>() != kFormatVersion)
    throw BundleError(where + ": format " + format->dump() + " is not supported (this version reads " +
                      std::to_string(kFormatVersion) + ")");
  auto name = m.find("name");
  if (name == m.end() || !name->is_string() || name->get<std::string>().empty())
    throw BundleError(where + ": 'name' must be a non-empty string");
  name_ = name->get<std::string>();
  // Each listed entry must be a plain path to a JSON object the bundle holds.
  auto entryOf = [&](const Json& v, const std::string& what) {
    if (!v.is_string()) throw BundleError(where + ": " + what + " must name an entry");
    std::string path = v.get<std::string>();
    if (std::string problem = InnerPathProblem(path); !problem.empty())
      throw BundleError(where + ": " + what + " names '" + path + "', which has " + problem);
    if (!entries_.count(path)) throw BundleError(where + ": " + what + " names '" + path + "', which the bundle does not hold");
    return path;
  };
  auto objects = m.find("objects");
  if (objects == m.end() || !objects->is_object())
    throw BundleError(where + ": 'objects' must map object names to entries");
  for (auto& [objectName, entry] : objects->items()) {
    std::string path = entryOf(entry, "object '" + objectName + "'");
    // Parsed only as a check, and the result is dropped: a damaged object file fails the opening
    // instead of a later LoadObject.
    ParseJson(entries_[path], Where(path));
    objects_[objectName] = path;
  }
  // Materials are optional, unlike objects. They are loaded during opening, with the pictures they
  // name, so one bad material fails the whole bundle; under OpenAsync this happens on the worker.
  if (auto materials = m.find("materials"); materials != m.end()) {
    if (!materials->is_array()) throw BundleError(where + ": 'materials' must list entries");
    for (auto& entry : *materials) {
      std::string path = entryOf(entry, "a material");
      auto material = std::dynamic_pointer_cast<MaterialAsset>(LoadInner(path));
      if (!material) throw BundleError(where + ": '" + path + "' is not a material");
      materials_.push_back(std::move(material));
    }
  }
}

std::vector<std::string> Bundle::ObjectNames() const {
  std::vector<std::string> out;
  for (auto& [n, p] : objects_) out.push_back(n);
  return out;
}

std::shared_ptr<Asset> Bundle::LoadInner(const std::string& path) {
  if (unloaded_) throw BundleError(source_ + ": the bundle '" + name_ + "' is unloaded");
  if (std::string problem = InnerPathProblem(path); !problem.empty())
    throw BundleError(source_ + ": asset '" + path + "' has " + problem);
  // Only finished assets are in scope_. If a.json names b.json and b.json names a.json, the second
  // request for a.json misses here and is stopped by loading_ below.
  if (auto it = scope_.find(path); it != scope_.end()) return it->second;
  const auto& bytes = Entry(path);
  // Assets may name each other; a loop would never end.
  if (!loading_.insert(path).second) throw BundleError(Where(path) + ": refers back to itself through its assets");
  // Takes the path out of loading_ on return and on a throw alike; otherwise a failed load would
  // look like a loop at the next try.
  struct Done {
    std::set<std::string>& loading;
    const std::string& path;
    ~Done() { loading.erase(path); }
  } done{loading_, path};
  const std::string where = Where(path);
  // Nested assets come through this callback, so they resolve inside this bundle and share its
  // cache and loop check.
  auto inner = [this](const std::string& p) { return LoadInner(p); };
  std::shared_ptr<Asset> asset;
  try {
    // Suffixes are tested from special to general: ".material.json" and ".anim.json" also end in
    // ".json", so the plain case must come after them.
    if (IsPicturePath(path)) {
      TexturePtr texture;
      // A picture the worker has decoded is used as it is. One it failed on is absent from the map
      // and decoded again here, which raises the error with its message.
      if (auto ahead = decodedAhead_.find(path); ahead != decodedAhead_.end()) texture = ahead->second;
      if (!texture) texture = TextureLoader::LoadFromMemory(bytes, where, pictureSide_);
      asset = std::make_shared<SpriteAsset>(ScenePicture(texture));
    } else if (EndsWithNoCase(path, ".material.json")) {
      asset = MaterialAsset::FromJson(ParseJson(bytes, where), path, where, [&](const std::string& p) {
        auto t = std::dynamic_pointer_cast<TextureAsset>(inner(p));
        if (!t) throw BundleError(where + ": '" + p + "' is not a picture");
        return t;
      });
    } else if (EndsWithNoCase(path, ".anim.json")) {
      asset = AnimationClip::FromJson(ParseJson(bytes, where), path, where);
    } else if (EndsWithNoCase(path, ".json")) {
      Json doc = ParseJson(bytes, where);
      if (EndsWithNoCase(path, ".asset.json") || EndsWithNoCase(path, ".controller.json")) {
        std::string type = doc.value("type", std::string());
        auto record = TypeRegistry::CreateRecord(type);
        if (!record) throw BundleError(where + ": record type '" + type + "' is not registered");
        FieldReadOptions opt;
        opt.where = where;
        opt.loadAsset = inner;
        opt.resolveRef = [](uint64_t) -> ObjectId { return 0; };  // a record points at no live object
        std::vector<std::string> warnings;
        opt.warnings = &warnings;
        ReadFields(doc, *record, opt);
        for (auto& w : warnings) Log::Problem(w);
        record->name = doc.value("name", type);
        // Needs the states that ReadFields has just filled in.
        if (auto* controller = dynamic_cast<AnimatorController*>(record.get())) LoadClips(*controller, where);
        asset = record;
      } else {
        // The tree is either the whole document or the first element of a non-empty "objects"
        // array; further elements are not read.
        const Json& tree = doc.contains("objects") && doc["objects"].is_array() && !doc["objects"].empty()
                               ? doc["objects"][0]
                               : doc;
        if (!tree.is_object()) throw BundleError(where + ": not an object tree");
        TreeReadOptions opt;
        opt.strictTypes = true;
        opt.loadAsset = inner;
        std::vector<std::string> warnings;
        auto prefab = std::make_shared<PrefabAsset>();
        prefab->root = BuildObjectTree(tree, where, &warnings, opt);
        for (auto& w : warnings) Log::Problem(w);
        prefab->name = prefab->root->name;
        // Kept as a weak reference, so Unload can find the prefabs still alive without this list
        // prolonging their life.
        handedOut_.push_back(prefab);
        asset = prefab;
      }
    } else {
      throw BundleError(where + ": no loader for this kind of entry");
    }
  } catch (const BundleError&) {
    throw;
  } catch (const std::exception& e) {
    // Other exceptions become BundleError because LoadClips catches that type alone: a clip
    // failing in another way would otherwise fail its whole controller.
    throw BundleError(e.what());
  }
  asset->path = path;
  if (asset->name.empty()) asset->name = AssetStem(path);
  // Cached only once complete, so a failed load leaves nothing behind.
  scope_[path] = asset;
  return asset;
}

void Bundle::LoadClips(AnimatorController& controller, const std::string& where) {
  // States name their clips by path, which the animator would look up in the
  // scenes folder: they are loaded here, from this bundle only, and a placed
  // copy keeps them after an unload.
  controller.clipScope = "the bundle '" + name_ + "' (" + source_ + ")";
  for (auto& state : controller.states) {
    if (state.clip.empty()) continue;
    // A clip that fails is logged and its state left without one; the controller and its other
    // states still load.
    try {
      auto clip = LoadInner(state.clip);
      if (!std::dynamic_pointer_cast<AnimationClip>(clip))
        throw BundleError(Where(state.clip) + ": not an animation clip");
      state.loadedClip = std::move(clip);
    } catch (const BundleError& e) {
      Log::Problem(where + ": state '" + state.name + "': " + e.what());
    }
  }
}

// Repeated calls return the same PrefabAsset, since LoadInner caches by path, and so do two names
// that map to one entry.
std::shared_ptr<PrefabAsset> Bundle::LoadObject(const std::string& name) {
  if (unloaded_) throw BundleError(source_ + ": the bundle '" + name_ + "' is unloaded");
  auto it = objects_.find(name);
  if (it == objects_.end()) throw BundleError(source_ + ": the bundle '" + name_ + "' has no object '" + name + "'");
  auto prefab = std::dynamic_pointer_cast<PrefabAsset>(LoadInner(it->second));
  if (!prefab) throw BundleError(Where(it->second) + ": not an object tree");
  return prefab;
}

// With `unloadLoadedObjects`, prefabs still held elsewhere lose their root; without it they stay
// whole. Only the first call counts, so passing true later changes nothing. name_ and objects_ are
// kept, so error messages and ObjectNames go on working.
void Bundle::Unload(bool unloadLoadedObjects) {
  if (unloaded_) return;
  unloaded_ = true;
  if (unloadLoadedObjects)
    for (auto& weak : handedOut_)
      if (auto prefab = weak.lock()) prefab->root.reset();
  handedOut_.clear();
  scope_.clear();
  entries_.clear();
  materials_.clear();
}

std::shared_ptr<BundleOpenOperation> Bundle::OpenAsync(const std::string& path, const BundleLimits& limits) {
  if (path.empty()) return nullptr;
  auto op = std::make_shared<BundleOpenOperation>();
  op->path_ = path;
  // The capture is evaluated on the calling thread, so the scene's picture side is looked up
  // before the worker starts.
  op->job_ = std::async(std::launch::async, [path, limits = Resolved(limits)] { return Open(path, limits); });
  Engine::Get().Track(op);
  return op;
}

// Only waits for the worker; the result is still collected by Poll.
void BundleOpenOperation::Join() {
  if (job_.valid()) job_.wait();
}

void BundleOpenOperation::Poll() {
  // A wait of zero seconds asks without blocking. get() below leaves the future invalid, so polls
  // after completion return here.
  if (!job_.valid() || job_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  try {
    // Rethrows whatever the worker threw, which turns into the failure text below.
    bundle_ = job_.get();
    Complete();
  } catch (const std::exception& e) {
    Complete(e.what());
  }
}

std::vector<std::string> Bundle::PicturesReached(const std::string& entry) const {
  std::vector<std::string> pictures;
  std::set<std::string> seen{entry};
  std::vector<std::string> todo{entry};
  // Only a look ahead: anything odd is left for the load itself to report.
  auto visit = [&](auto&& self, const Json& j) -> void {
    if (j.is_object()) {
      if (auto a = j.find("asset"); a != j.end() && a->is_string()) {
        const std::string p = a->get<std::string>();
        // Assets already in scope_ are skipped, along with what they name, as loading will not
        // decode them again. `seen` ends loops and keeps a picture from being listed twice, and
        // the entries_ test lets the lookup by at() below succeed.
        if (InnerPathProblem(p).empty() && entries_.count(p) && !scope_.count(p) && seen.insert(p).second)
          (IsPicturePath(p) ? pictures : todo).push_back(p);
      }
      for (const auto& [k, v] : j.items()) self(self, v);
    } else if (j.is_array()) {
      for (const auto& v : j) self(self, v);
    }
  };
  while (!todo.empty()) {
    const std::string path = todo.back();
    todo.pop_back();
    if (!EndsWithNoCase(path, ".json")) continue;
    const auto& bytes = entries_.at(path);
    // With exceptions turned off, bad JSON gives a discarded value, which is passed over.
    Json doc = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!doc.is_discarded()) visit(visit, doc);
  }
  return pictures;
}

std::shared_ptr<BundleLoadOperation> Bundle::LoadObjectAsync(const std::string& name) {
  auto op = std::make_shared<BundleLoadOperation>();
  // Shares ownership, so the bundle outlives the operation even if the caller drops it.
  op->bundle_ = shared_from_this();
  op->name_ = name;
  // An unknown name or an unloaded bundle starts no job; LoadObject reports it from Poll. The
  // unloaded_ test matters because objects_ outlives entries_, where the lookups would throw.
  if (auto it = objects_.find(name); !unloaded_ && it != objects_.end()) {
    // The bytes are copied: the bundle may be unloaded while the worker runs.
    std::vector<std::tuple<std::string, std::string, std::vector<uint8_t>>> pictures;
    for (const std::string& p : PicturesReached(it->second)) pictures.emplace_back(p, Where(p), entries_.at(p));
    if (!pictures.empty())
      op->job_ = std::async(std::launch::async, [pictures = std::move(pictures), side = pictureSide_] {
        BundleLoadOperation::Decoded out;
        for (const auto& [path, where, bytes] : pictures) {
          try {
            out[path] = TextureLoader::LoadFromMemory(bytes, where, side);
          } catch (const std::exception&) {
          }
        }
        return out;
      });
  }
  Engine::Get().Track(op);
  return op;
}

void BundleLoadOperation::Join() {
  if (job_.valid()) job_.wait();
}

void BundleLoadOperation::Poll() {
  // Without a job this falls through, and the object is loaded on the first poll. Only picture
  // decoding runs on the worker; the tree is built here, on the polling thread.
  if (job_.valid() && job_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  try {
    if (job_.valid()) {
      bundle_->decodedAhead_ = job_.get();
      // Counted now because the map is emptied at the end of this block.
      decodedAhead_ = static_cast<int>(bundle_->decodedAhead_.size());
    }
    // Empties the map whether loading succeeds or throws, so decoded pictures that went unused do
    // not stay in memory with the bundle.
    struct Clear {
      Bundle& b;
      ~Clear() { b.decodedAhead_.clear(); }
    } clear{*bundle_};
    // Throws if the bundle was unloaded while the worker ran, and the operation then completes
    // with that error.
    asset_ = bundle_->LoadObject(name_);
    Complete();
  } catch (const std::exception& e) {
    Complete(e.what());
  }
}

}  // namespace engine
