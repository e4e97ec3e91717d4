/*
 * Converts declared fields to and from JSON with two visitors, a Reader and a Writer, that the
 * public functions run over a record or a visiting callback. Each keeps a stack of JSON nodes
 * whose top is the value being read or built; lists and records push a node, visit their contents
 * and pop it, so nested fields resolve against their own parent. An empty field name means the top
 * node itself, which is how list elements are handled. Unsuitable input becomes a warning and
 * reading goes on with the next field.
 */
#include "engine/core/FieldJson.h"

#include <charconv>
#include <cfloat>
#include <cmath>

#include "engine/core/Asset.h"

namespace engine {

// Integers, signed or unsigned, reach the default. A number stored as floating point is called "a
// fraction" even when its value is whole, such as 3.0.
const char* JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_float: return "a fraction";
    default: return "a number";
  }
}

std::string StringMember(const Json& object, const char* key, const std::string& fallback,
                         std::vector<std::string>& warnings, const std::string& where) {
  // On a value that is not an object, find returns end, so the fallback is returned without a
  // warning.
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (it->is_string()) return it->get<std::string>();
  const std::string text =
      std::string("member '") + key + "' is " + JsonKind(*it) + ", not a string; '" + fallback + "' is used";
  warnings.push_back(where.empty() ? text : where + ": " + text);
  return fallback;
}

namespace {

bool ReadNumber(const Json& j, double& out) {
  if (!j.is_number()) return false;
  out = j.get<double>();
  return true;
}

bool ReadFloat(const Json& j, float& out) {
  double d;
  if (!ReadNumber(j, d)) return false;
  // A finite double beyond float range cannot be cast with a defined result, so 1e39 is refused
  // here and the caller's value stays as it was.
  if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return false;
  out = static_cast<float>(d);
  return true;
}

// Reads up to four floats from an array or from an object with the given keys. Values gather in
// tmp and reach out only once all have parsed, so [1, "a"] changes nothing. The caller passes the
// address of its first member, so out must address maxCount consecutive floats in the order of
// keys, and maxCount may not exceed the size of tmp.
bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, const char* const* keys) {
  if (j.is_array()) {
    if (j.size() < minCount || j.size() > maxCount) return false;
    float tmp[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < j.size(); ++i)
      if (!ReadFloat(j[i], tmp[i])) return false;
    // Only the elements present are copied: [1, 2] read into a Vec3 sets x and y and keeps z.
    for (size_t i = 0; i < j.size(); ++i) out[i] = tmp[i];
    return true;
  }
  if (j.is_object()) {
    float tmp[4];
    // Starting from the current values lets an object name just some members; {"y": 5} leaves the
    // others alone.
    for (size_t i = 0; i < maxCount; ++i) tmp[i] = out[i];
    for (size_t i = 0; i < maxCount; ++i) {
      auto it = j.find(keys[i]);
      if (it == j.end()) continue;
      if (!ReadFloat(*it, tmp[i])) return false;
    }
    for (size_t i = 0; i < maxCount; ++i) out[i] = tmp[i];
    return true;
  }
  return false;
}

// Shortest text of a float, parsed back as the double with the same digits,
// so 0.1f is written 0.1 and not 0.10000000149011612.
Json FloatJson(float f) {
  // JSON has no infinity or NaN, so these are written as null. Reading that null back is a
  // mismatch and keeps the field's current value.
  if (!std::isfinite(f)) return nullptr;
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  std::from_chars(buf, res.ptr, d);
  return d;
}

// Fills fields from a document. The stack holds pointers into that document and the options are
// held by reference, so both must outlive the reader.
class Reader final : public FieldVisitor {
 public:
  Reader(const Json& root, const FieldReadOptions& opt) : opt_(opt) { stack_.push_back(&root); }

  void Visit(const char* name, bool& v) override {
    if (auto* j = Node(name)) {
      if (j->is_boolean()) v = j->get<bool>();
      else Mismatch(name, *j, "a boolean");
    }
  }
  void Visit(const char* name, int32_t& v) override {
    auto* j = Node(name);
    if (!j) return;
    if (j->is_number_integer()) {
      // Unsigned values are checked as uint64_t, because one above INT64_MAX would turn negative
      // if fetched as int64_t and could slip past the range test.
      if (j->is_number_unsigned()) {
        auto u = j->get<uint64_t>();
        if (u <= static_cast<uint64_t>(INT32_MAX)) v = static_cast<int32_t>(u);
        else Mismatch(name, *j, "a 32-bit integer");
      } else {
        auto i = j->get<int64_t>();
        if (i >= INT32_MIN && i <= INT32_MAX) v = static_cast<int32_t>(i);
        else Mismatch(name, *j, "a 32-bit integer");
      }
    } else if (j->is_number_float()) {
      double d = j->get<double>();
      // A whole number written as a fraction is accepted: 3.0 gives 3, while 3.5 and 3e9 are
      // mismatches. The range test comes before the cast, which is undefined for values that do
      // not fit.
      if (std::floor(d) == d && d >= INT32_MIN && d <= INT32_MAX) v = static_cast<int32_t>(d);
      else Mismatch(name, *j, "a 32-bit integer");
    } else {
      Mismatch(name, *j, "a 32-bit integer");
    }
  }
  void Visit(const char* name, float& v) override {
    if (auto* j = Node(name))
      if (!ReadFloat(*j, v)) Mismatch(name, *j, "a single-precision number");
  }
  void Visit(const char* name, double& v) override {
    if (auto* j = Node(name))
      if (!ReadNumber(*j, v)) Mismatch(name, *j, "a number");
  }
  void Visit(const char* name, std::string& v) override {
    if (auto* j = Node(name)) {
      if (j->is_string()) v = j->get<std::string>();
      else Mismatch(name, *j, "a string");
    }
  }
  void Visit(const char* name, NullableString& v) override {
    if (auto* j = Node(name)) {
      if (j->is_string()) v = j->get<std::string>();
      else if (j->is_null()) v.reset();
      else Mismatch(name, *j, "a string");
    }
  }
  void Visit(const char* name, Vec2& v) override { Floats(name, &v.x, 2, 2, kXYZW); }
  void Visit(const char* name, Vec3& v) override { Floats(name, &v.x, 2, 3, kXYZW); }
  void Visit(const char* name, Vec4& v) override { Floats(name, &v.x, 4, 4, kXYZW); }
  void Visit(const char* name, Rect& v) override { Floats(name, &v.x, 4, 4, kRect); }
  void Visit(const char* name, Color& v) override {
    auto* j = Node(name);
    if (!j) return;
    if (j->is_string()) {
      if (ParseHex(j->get<std::string>(), v)) return;
      Mismatch(name, *j, "a colour");
      return;
    }
    Color c = v;
    // Three elements mean an opaque colour, so alpha becomes 1 instead of keeping its current
    // value. An object without "a" does keep it. Working on the copy c leaves v untouched if the
    // read fails.
    if (j->is_array() && j->size() == 3) c.a = 1;
    if (ReadFloats(*j, &c.r, 3, 4, kRGBA)) v = c;
    else Mismatch(name, *j, "a colour");
  }
  void VisitEnum(const char* name, int& v, const EnumNames& names) override {
    auto* j = Node(name);
    if (!j) return;
    if (j->is_string()) {
      auto s = j->get<std::string>();
      for (int i = 0; i < names.count; ++i)
        if (s == names.names[i]) {
          // Names map to values by position: with first = 2, the name at index 1 gives 3.
          v = names.first + i;
          return;
        }
    } else if (j->is_number_integer()) {
      auto i = j->get<int64_t>();
      // Numbers are accepted only if they have a name; with first = 2 and count = 3 that is 2 to
      // 4.
      if (i >= names.first && i < names.first + names.count) {
        v = static_cast<int>(i);
        return;
      }
    }
    Mismatch(name, *j, "one of the enumeration's names");
  }
  void VisitRef(const char* name, RefBase& r) override {
    auto* j = Node(name);
    if (!j) return;
    if (j->is_null()) {
      r.id = 0;
      return;
    }
    if (!j->is_object() || !j->contains("ref") || !(*j)["ref"].is_number_integer()) {
      Mismatch(name, *j, "{\"ref\": id}");
      return;
    }
    auto docId = (*j)["ref"].get<uint64_t>();
    // Without a resolver the document's id is taken as a live id, which matches what the Writer
    // stores by default.
    ObjectId live = opt_.resolveRef ? opt_.resolveRef(docId) : docId;
    Object* o = objectdb::Find(live);
    if (!o) {
      Warn(std::string(name) + ": no object with id " + std::to_string(docId));
      // An id with no live object clears the reference, whereas an object of the wrong type,
      // below, leaves the current one in place.
      r.id = 0;
      return;
    }
    if (!r.Accepts(o)) {
      Warn(std::string(name) + ": object " + std::to_string(docId) + " (" + o->DebugName() +
           ") has the wrong type");
      return;
    }
    r.id = live;
  }
  void VisitAsset(const char* name, AssetSlot& a) override {
    auto* j = Node(name);
    if (!j) return;
    if (j->is_null()) {
      a.SetAsset(nullptr);
      return;
    }
    if (!j->is_object() || !j->contains("asset") || !(*j)["asset"].is_string()) {
      Mismatch(name, *j, "{\"asset\": path}");
      return;
    }
    auto key = (*j)["asset"].get<std::string>();
    try {
      // A supplied loader takes over completely. Otherwise run-time keys are looked up among the
      // assets already registered, and other keys are loaded as the slot's own type.
      std::shared_ptr<Asset> asset = opt_.loadAsset              ? opt_.loadAsset(key)
                                     : AssetDb::IsRuntimeKey(key) ? AssetDb::FindRuntime(key)
                                                                  : a.Load(key);
      if (!asset) {
        Warn(std::string(name) + ": asset " + key + " is gone");
        return;
      }
      if (!a.SetAsset(asset)) Warn(std::string(name) + ": asset " + key + " has the wrong kind");
    } catch (const std::exception& e) {
      Warn(std::string(name) + ": " + e.what());
    }
  }
  void VisitList(const char* name, ListAccess& l) override {
    auto* j = Node(name);
    if (!j) return;
    if (!j->is_array()) {
      Mismatch(name, *j, "an array");
      return;
    }
    // The list takes the document's length before its elements are read. Elements that were
    // already there keep their values as defaults for missing members, and added ones start from
    // their initialisers; two entries read over three elements drop the last.
    l.Resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
      // VectorAccess visits the element under an empty name, so Node returns this entry itself.
      stack_.push_back(&(*j)[i]);
      l.VisitElement(*this, i);
      stack_.pop_back();
    }
  }
  void VisitRecord(const char* name, RecordAccess& r) override {
    auto* j = Node(name);
    if (!j) return;
    if (!j->is_object()) {
      Mismatch(name, *j, "an object");
      return;
    }
    stack_.push_back(j);
    r.VisitFields(*this);
    stack_.pop_back();
  }

 private:
  static constexpr const char* kXYZW[] = {"x", "y", "z", "w"};
  static constexpr const char* kRGBA[] = {"r", "g", "b", "a"};
  static constexpr const char* kRect[] = {"x", "y", "width", "height"};

  // Finds the JSON for a field, or null when the current node lacks it or is not an object.
  // Callers take null as "keep the current value" and give no warning.
  const Json* Node(const char* name) {
    const Json* cur = stack_.back();
    if (!name || !*name) return cur;
    if (!cur->is_object()) return nullptr;
    auto it = cur->find(name);
    return it == cur->end() ? nullptr : &*it;
  }
  void Floats(const char* name, float* out, size_t minCount, size_t maxCount, const char* const* keys) {
    auto* j = Node(name);
    if (j && !ReadFloats(*j, out, minCount, maxCount, keys)) Mismatch(name, *j, "a vector");
  }
  static bool ParseHex(const std::string& s, Color& c) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // Alpha starts at 255, so "#FF8000" is opaque and "#FF800080" has alpha 128 / 255.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
      auto r = std::from_chars(s.data() + 1 + 2 * i, s.data() + 3 + 2 * i, v[i], 16);
      // Both digits of a pair must be consumed; "1G" stops after the 1 and is rejected.
      if (r.ec != std::errc() || r.ptr != s.data() + 3 + 2 * i) return false;
    }
    c = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
  }
  void Mismatch(const char* name, const Json& j, const char* wanted) {
    Warn(std::string(name && *name ? name : "element") + ": expected " + wanted + ", found " + JsonKind(j) +
         "; kept the current value");
  }
  void Warn(const std::string& text) {
    if (opt_.warnings) opt_.warnings->push_back(opt_.where.empty() ? text : opt_.where + ": " + text);
  }

  const FieldReadOptions& opt_;
  std::vector<const Json*> stack_;
};

// Builds JSON from fields. The visitor interface takes mutable references, but the values are only
// read here.
class Writer final : public FieldVisitor {
 public:
  Writer(Json& root, const FieldWriteOptions& opt) : opt_(opt) { stack_.push_back(&root); }

  void Visit(const char* name, bool& v) override { Set(name, v); }
  void Visit(const char* name, int32_t& v) override { Set(name, v); }
  void Visit(const char* name, float& v) override { Set(name, FloatJson(v)); }
  void Visit(const char* name, double& v) override { Set(name, std::isfinite(v) ? Json(v) : Json(nullptr)); }
  void Visit(const char* name, std::string& v) override { Set(name, v); }
  void Visit(const char* name, NullableString& v) override { Set(name, v ? Json(*v) : Json(nullptr)); }
  void Visit(const char* name, Vec2& v) override { Set(name, Json::array({FloatJson(v.x), FloatJson(v.y)})); }
  void Visit(const char* name, Vec3& v) override {
    Set(name, Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)}));
  }
  void Visit(const char* name, Vec4& v) override {
    Set(name, Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z), FloatJson(v.w)}));
  }
  void Visit(const char* name, Color& v) override {
    Set(name, Json::array({FloatJson(v.r), FloatJson(v.g), FloatJson(v.b), FloatJson(v.a)}));
  }
  void Visit(const char* name, Rect& v) override {
    Set(name, Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.width), FloatJson(v.height)}));
  }
  void VisitEnum(const char* name, int& v, const EnumNames& names) override {
    int i = v - names.first;
    // A value without a name is written as its number, so it is not lost from the output.
    if (i >= 0 && i < names.count) Set(name, names.names[i]);
    else Set(name, v);
  }
  void VisitRef(const char* name, RefBase& r) override {
    if (opt_.writeRef) Set(name, opt_.writeRef(r));
    else if (r.GetObject()) Set(name, Json{{"ref", r.id}});
    else Set(name, nullptr);
  }
  void VisitAsset(const char* name, AssetSlot& a) override {
    auto asset = a.GetAsset();
    if (!asset) Set(name, nullptr);
    else Set(name, Json{{"asset", AssetDb::KeyOf(asset)}});
  }
  void VisitList(const char* name, ListAccess& l) override {
    Json arr = Json::array();
    for (size_t i = 0; i < l.Size(); ++i) {
      // The element is built in a local and moved into the array only after its pointer has left
      // the stack.
      Json element;
      stack_.push_back(&element);
      l.VisitElement(*this, i);
      stack_.pop_back();
      arr.push_back(std::move(element));
    }
    Set(name, std::move(arr));
  }
  void VisitRecord(const char* name, RecordAccess& r) override {
    Json obj = Json::object();
    stack_.push_back(&obj);
    r.VisitFields(*this);
    stack_.pop_back();
    Set(name, std::move(obj));
  }

 private:
  // Stores a value under its name in the node on top, or replaces that node when the name is
  // empty, as for a list element.
  void Set(const char* name, Json value) {
    Json* cur = stack_.back();
    if (!name || !*name) *cur = std::move(value);
    else (*cur)[name] = std::move(value);
  }
  const FieldWriteOptions& opt_;
  std::vector<Json*> stack_;
};

}  // namespace

// The record's own Fields declaration decides which members are looked up.
void ReadFields(const Json& doc, Record& record, const FieldReadOptions& options) {
  Reader r(doc, options);
  record.Fields(r);
}

void ReadFields(const Json& doc, const std::function<void(FieldVisitor&)>& visit, const FieldReadOptions& options) {
  Reader r(doc, options);
  visit(r);
}

Json WriteFields(Record& record, const FieldWriteOptions& options) {
  // Starting from an object makes a record without fields come out as {} and not null.
  Json out = Json::object();
  Writer w(out, options);
  record.Fields(w);
  return out;
}

Json WriteFields(const std::function<void(FieldVisitor&)>& visit, const FieldWriteOptions& options) {
  Json out = Json::object();
  Writer w(out, options);
  visit(w);
  return out;
}

}  // namespace engine
