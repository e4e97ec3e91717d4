/*
 * Turns JSON object trees into game objects, copies such trees, and writes live objects back out
 * as JSON. Reading goes through a builder that first creates the objects and components while
 * noting document ids, then fills fields once those ids are known. Copying follows the same order,
 * with a map from source ids to copy ids in place of document ids. The asset loaders at the end
 * read a file, build its tree or record, and log the warnings gathered on the way.
 */
#include "engine/core/SceneFile.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace engine {

namespace {
// The root counts as level 1, so 256 nested levels are accepted and an object at level 257 throws.
constexpr int kMaxObjectDepth = 256;
}  // namespace

// Builds object trees in two passes: every object and component first (so a
// reference may point forward), then their fields.
class SceneBuilder {
 public:
  SceneBuilder(std::string where, std::vector<std::string>* warnings, TreeReadOptions options = {})
      : where_(std::move(where)), warnings_(warnings), options_(std::move(options)) {}

  // First pass: makes one object, its components and, by recursion, its children, but leaves
  // component fields unread. Each component is queued with a pointer to its JSON, so the document
  // must stay alive and unchanged until FillFields has run.
  std::unique_ptr<GameObject> Create(const Json& j, GameObject* parent, int depth = 1) {
    // Every walk over a tree recurses; a bound keeps a hostile file from
    // overflowing the stack in any of them.
    if (depth > kMaxObjectDepth)
      throw EngineError("Exception", where_ + ": objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                                         " levels");
    std::string name = StringMember(j, "name", "GameObject", "an object");
    // The kind of transform is fixed when the object is constructed, so the component list is
    // scanned for a RectTransform before anything is made, wherever in the list it stands.
    bool rect = false;
    if (auto it = j.find("components"); it != j.end() && it->is_array())
      for (auto& c : *it)
        if (c.is_object() && c.contains("type") && c["type"] == "RectTransform") rect = true;
    auto o = std::make_unique<GameObject>(name, rect);
    o->inert_ = true;
    // The parent link is a plain pointer; ownership runs downwards, through the parent's list of
    // children.
    o->parent_ = parent;
    if (auto it = j.find("active"); it != j.end() && it->is_boolean()) o->active_ = it->get<bool>();
    if (auto it = j.find("layer"); it != j.end() && it->is_number_integer()) o->layer = it->get<int>();
    if (auto it = j.find("tag"); it != j.end() && it->is_string()) o->tag = it->get<std::string>();
    Remember(j, o->Id());
    if (auto it = j.find("components"); it != j.end() && it->is_array()) {
      for (auto& cj : *it) {
        if (!cj.is_object()) continue;
        auto t = cj.find("type");
        if (t == cj.end() || !t->is_string()) {
          Warn("a component of '" + name + "' has " +
               (t == cj.end() ? std::string("no member 'type'") : "a member 'type' that is " + std::string(JsonKind(*t)) + ", not a string") +
               "; the component is skipped");
          continue;
        }
        const std::string type = t->get<std::string>();
        Component* c = nullptr;
        if (type == "Transform" || type == "RectTransform") {
          // The object already has its transform, so this entry only configures it and adds no
          // second component.
          c = &o->transform();
        } else {
          auto made = TypeRegistry::CreateComponent(type);
          // Strict reading ends the whole build at an unregistered type. Otherwise the component
          // is left out with a warning, its id is never noted, and a reference to it resolves to
          // 0.
          if (!made && options_.strictTypes)
            throw EngineError("Exception", where_ + ": component type '" + type + "' on '" + name + "' is not registered");
          if (!made) {
            Warn("unknown component type '" + type + "' on '" + name + "'");
            continue;
          }
          // The raw pointer is taken before ownership moves into the list. It stays valid as the
          // list grows, because the list holds pointers and the component itself does not move.
          c = made.get();
          made->owner_ = o.get();
          o->components_.push_back(std::move(made));
        }
        if (auto e = cj.find("enabled"); e != cj.end() && e->is_boolean()) c->enabled_ = e->get<bool>();
        Remember(cj, c->Id());
        // Queued even when the entry carries no fields of its own; the fields are read only after
        // the whole tree exists.
        pending_.push_back({c, &cj});
      }
    }
    if (auto it = j.find("children"); it != j.end() && it->is_array())
      for (auto& ch : *it)
        if (ch.is_object()) o->children_.push_back(Create(ch, o.get(), depth + 1));
    return o;
  }

  // Second pass: reads the fields of each queued component. It must run after the last Create,
  // since a reference may name an object built later, in another branch or under another root.
  void FillFields() {
    for (auto& [c, j] : pending_) {
      FieldReadOptions opt;
      opt.warnings = warnings_;
      opt.where = where_ + ": " + c->DebugName();
      opt.loadAsset = options_.loadAsset;
      opt.resolveRef = [this](uint64_t docId) -> ObjectId {
        auto it = ids_.find(docId);
        // A document id that nothing declared becomes 0, the id of no object.
        return it == ids_.end() ? 0 : it->second;
      };
      // The init capture is needed because C++17 does not let a lambda capture a structured
      // binding by its plain name.
      ReadFields(*j, [c = c](FieldVisitor& v) { c->Fields(v); }, opt);
    }
    // The queue points into the caller's JSON, which may be gone once the build is over.
    pending_.clear();
  }

  // Copies the structure first and the fields second, passing each component's fields through
  // JSON, so what a component does not list in Fields is not carried over. With source component
  // 12 copied as 40, a reference to 12 reads back as 40, while a reference to 7 outside the tree
  // stays 7.
  static std::unique_ptr<GameObject> Copy(const GameObject& original) {
    std::map<ObjectId, ObjectId> map;
    std::vector<std::pair<Component*, Component*>> pairs;
    auto root = CopyObjects(original, nullptr, map, pairs);
    FieldWriteOptions wopt;
    FieldReadOptions ropt;
    // A reference into the copied tree points at the copy; others stay.
    ropt.resolveRef = [&map](uint64_t id) -> ObjectId {
      auto it = map.find(id);
      return it == map.end() ? id : it->second;
    };
    // Runs after the whole tree is copied, so the map already holds every copied id, including
    // those of objects further down than the one being filled.
    for (auto& [src, dst] : pairs) {
      Json fields = WriteFields([src = src](FieldVisitor& v) { src->Fields(v); }, wopt);
      ReadFields(fields, [dst = dst](FieldVisitor& v) { dst->Fields(v); }, ropt);
    }
    return root;
  }

 private:
  // Makes the copies of one object, its components and its children, recording each old and new
  // id. Components and children already being destroyed are left out together with whatever hangs
  // below them.
  static std::unique_ptr<GameObject> CopyObjects(const GameObject& src, GameObject* parent,
                                                 std::map<ObjectId, ObjectId>& map,
                                                 std::vector<std::pair<Component*, Component*>>& pairs) {
    auto o = std::make_unique<GameObject>(src.name, src.rectTransform() != nullptr);
    o->inert_ = true;
    o->parent_ = parent;
    o->active_ = src.active_;
    o->layer = src.layer;
    o->tag = src.tag;
    map[src.Id()] = o->Id();
    for (auto& c : src.components_) {
      if (c->destroying_) continue;
      Component* dst = nullptr;
      // The cast also matches a RectTransform, which derives from Transform. The new object was
      // constructed with the same kind, so its own transform is the counterpart.
      if (dynamic_cast<Transform*>(c.get())) {
        dst = &o->transform();
      } else {
        auto made = TypeRegistry::CreateComponent(c->TypeName());
        // A copy with a component silently absent would differ from its source, so an unregistered
        // type stops the copy here instead of being skipped with a warning as in a lenient read.
        if (!made) throw EngineError("Exception", std::string("component type '") + c->TypeName() +
                                                      "' is not registered and cannot be copied");
        dst = made.get();
        made->owner_ = o.get();
        o->components_.push_back(std::move(made));
      }
      dst->enabled_ = c->enabled_;
      map[c->Id()] = dst->Id();
      pairs.push_back({c.get(), dst});
    }
    for (auto& ch : src.children_)
      if (!ch->destroying_) o->children_.push_back(CopyObjects(*ch, o.get(), map, pairs));
    return o;
  }

  // Objects and components share one id space per document. The first holder of an id keeps it,
  // since emplace does not overwrite; a repeat only adds a warning, and references go on resolving
  // to the first.
  void Remember(const Json& j, ObjectId id) {
    if (auto it = j.find("id"); it != j.end() && it->is_number_integer()) {
      auto docId = it->get<uint64_t>();
      if (!ids_.emplace(docId, id).second) Warn("id " + std::to_string(docId) + " is used twice");
    }
  }
  void Warn(const std::string& text) {
    if (warnings_) warnings_->push_back(where_ + ": " + text);
  }
 public:
  // A string member under the field rule: missing or of another kind keeps
  // the fallback, the latter with a warning naming the member.
  std::string StringMember(const Json& j, const char* key, const std::string& fallback, const std::string& what) {
    // Warnings are gathered in a local list first, so that each can be prefixed with the owner it
    // concerns before it goes through Warn. The qualified call is needed because this member hides
    // the free function of the same name.
    std::vector<std::string> found;
    std::string value = engine::StringMember(j, key, fallback, found, "");
    for (auto& w : found) Warn(what + "'s " + w);
    return value;
  }

 private:

  std::string where_;
  std::vector<std::string>* warnings_;
  TreeReadOptions options_;
  std::map<uint64_t, ObjectId> ids_;
  // Neither pointer owns anything: the component belongs to its object and the JSON to the caller.
  std::vector<std::pair<Component*, const Json*>> pending_;
};

// One builder serves all roots, so ids are unique across the scene and a component under one root
// can refer to an object under another. Entries of "objects" that are not JSON objects are passed
// over without a warning.
SceneDocument BuildSceneDocument(const Json& doc, const std::string& where) {
  SceneDocument out;
  if (!doc.is_object()) throw EngineError("Exception", where + ": a scene file holds one JSON object");
  SceneBuilder b(where, &out.warnings);
  out.name = b.StringMember(doc, "name", "", "the scene");
  if (auto it = doc.find("objects"); it != doc.end() && it->is_array())
    for (auto& o : *it)
      if (o.is_object()) out.roots.push_back(b.Create(o, nullptr));
  // Called once, after the loop, so that references between roots find their targets.
  b.FillFields();
  return out;
}

// A file that cannot be opened and one that cannot be parsed both end in an EngineError naming the
// path, but with different exception names, so a caller can tell them apart.
static Json ReadJsonFile(const std::string& fullPath) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) throw EngineError("FileNotFoundException", "cannot open " + fullPath);
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return Json::parse(ss.str());
  } catch (const Json::exception& e) {  // parse errors and number overflow alike
    throw EngineError("Exception", fullPath + ": " + e.what());
  }
}

SceneDocument LoadSceneFile(const std::string& fullPath) { return BuildSceneDocument(ReadJsonFile(fullPath), fullPath); }

// Both passes finish before the return, so the caller's JSON need not outlive the call. The caller
// owns the returned root, which has no parent yet.
std::unique_ptr<GameObject> BuildObjectTree(const Json& object, const std::string& where,
                                            std::vector<std::string>* warnings, const TreeReadOptions& options) {
  SceneBuilder b(where, warnings, options);
  auto root = b.Create(object, nullptr);
  b.FillFields();
  return root;
}

std::unique_ptr<GameObject> CopyTree(const GameObject& original) { return SceneBuilder::Copy(original); }

// Children appear as full nested objects when recursive, and otherwise as bare names.
Json InspectObject(const GameObject& o, bool recursive) {
  Json out;
  out["name"] = o.name;
  out["active"] = o.activeSelf();
  out["activeInHierarchy"] = o.activeInHierarchy();
  out["layer"] = o.layer;
  Json comps = Json::array();
  FieldWriteOptions opt;
  // A reference whose target no longer resolves is written as null; a live one gives both its id
  // and a readable name.
  opt.writeRef = [](const RefBase& r) -> Json {
    Object* target = r.GetObject();
    if (!target) return nullptr;
    return Json{{"ref", r.id}, {"name", target->DebugName()}};
  };
  for (auto& c : o.components()) {
    Json cj = WriteFields([&](FieldVisitor& v) { c->Fields(v); }, opt);
    Json entry = Json::object();
    entry["type"] = c->TypeName();
    entry["enabled"] = c->enabled();
    // Fields are merged in beside "type" and "enabled", so a component field with one of those
    // names would replace the value set above.
    for (auto& [k, v] : cj.items()) entry[k] = v;
    Json state = WriteFields([&](FieldVisitor& v) { c->RuntimeState(v); }, opt);
    // Components that report no runtime state get no "runtime" member at all.
    if (!state.empty()) entry["runtime"] = std::move(state);
    comps.push_back(std::move(entry));
  }
  out["components"] = std::move(comps);
  Json children = Json::array();
  for (auto& ch : o.children()) children.push_back(recursive ? InspectObject(*ch, true) : Json(ch->name));
  out["children"] = std::move(children);
  return out;
}

// Loaders for the two asset kinds the core itself knows.
std::shared_ptr<Asset> LoadPrefabAsset(const std::string& fullPath, const std::string& path) {
  // Accepts two layouts: a scene-style document with a non-empty "objects" array, of which only
  // the first entry is used, or a bare object tree as the whole file.
  Json doc = ReadJsonFile(fullPath);
  auto asset = std::make_shared<PrefabAsset>();
  std::vector<std::string> warnings;
  const Json& tree = doc.contains("objects") && doc["objects"].is_array() && !doc["objects"].empty()
                         ? doc["objects"][0]
                         : doc;
  if (!tree.is_object()) throw EngineError("Exception", fullPath + ": an object tree file holds one JSON object");
  asset->root = BuildObjectTree(tree, fullPath, &warnings);
  // Loaded once per run, wherever first named: its problems are reported here.
  for (auto& w : warnings) Log::Problem(w);
  asset->name = asset->root->name;
  asset->path = path;
  return asset;
}

std::shared_ptr<Asset> LoadRecordAsset(const std::string& fullPath, const std::string& path) {
  Json doc = ReadJsonFile(fullPath);
  if (!doc.is_object()) throw EngineError("Exception", fullPath + ": a record file holds one JSON object");
  auto t = doc.find("type");
  if (t == doc.end() || !t->is_string())
    throw EngineError("Exception", fullPath + ": member 'type' is " +
                                       (t == doc.end() ? std::string("missing") : std::string(JsonKind(*t)) + ", not a string"));
  // The type name selects the registered record to create; unlike a component in a lenient tree,
  // an unknown one is an error, because nothing would be left to return.
  const std::string type = t->get<std::string>();
  auto rec = TypeRegistry::CreateRecord(type);
  if (!rec) throw EngineError("Exception", fullPath + ": unknown record type '" + type + "'");
  std::vector<std::string> warnings;
  FieldReadOptions opt;
  opt.warnings = &warnings;
  opt.where = fullPath;
  ReadFields(doc, *rec, opt);
  // The record's name falls back to its type, so a file holding only {"type": "Theme"} yields a
  // record named "Theme".
  rec->name = StringMember(doc, "name", type, warnings, fullPath);
  for (auto& w : warnings) Log::Problem(w);
  rec->path = path;
  return rec;
}

}  // namespace engine
