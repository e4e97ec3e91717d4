#pragma once
// Reading and writing declared fields as JSON.
//
// One rule for what a document may hold: a missing member keeps the field's
// current value (its default); so does a member of the wrong JSON type, a
// number outside the field's range (32-bit integers, single-precision
// floats), a fraction for an integer field, or null, except that null sets a
// nullable string to null. Each such mismatch is noted in `warnings`.
// Members that name no field are ignored. Numbers are written and read
// without regard to the locale.
//
// References are {"ref": id} and assets {"asset": "path"}; how ids map to live
// objects is the caller's (scene files use their own ids, copies live ids).

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"

namespace engine {

using Json = nlohmann::json;

// How a value is named in warnings: "a number", "a string", "null", ...
const char* JsonKind(const Json& j);

// A string member outside the declared fields (a file's "name"), read by the
// same rule: missing or of another kind gives `fallback`, the latter with a
// warning "<where>: member 'key' is a number, not a string; ..." (no prefix
// when `where` is empty).
std::string StringMember(const Json& object, const char* key, const std::string& fallback,
                         std::vector<std::string>& warnings, const std::string& where);

struct FieldReadOptions {
  // Maps a document id to a live object id (0: unknown).
  std::function<ObjectId(uint64_t)> resolveRef;
  std::vector<std::string>* warnings = nullptr;
  std::string where;  // prefix for warnings, e.g. the file and component
  // Resolves {"asset": path} inside a scope of its own (a bundle) instead of
  // the asset database; run-time keys then mean nothing.
  std::function<std::shared_ptr<Asset>(const std::string& path)> loadAsset;
};

void ReadFields(const Json& doc, Record& record, const FieldReadOptions& options = {});
void ReadFields(const Json& doc, const std::function<void(FieldVisitor&)>& visit, const FieldReadOptions& options);

struct FieldWriteOptions {
  // How a reference is written; default {"ref": live id}.
  std::function<Json(const RefBase&)> writeRef;
};

Json WriteFields(Record& record, const FieldWriteOptions& options = {});
Json WriteFields(const std::function<void(FieldVisitor&)>& visit, const FieldWriteOptions& options);

// Parses a JSON record into a fresh T (a struct with Fields). Throws
// ArgumentError when the text is not JSON or not an object.
template <class T>
T FromJson(const std::string& text, std::vector<std::string>* warnings = nullptr) {
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::exception& e) {  // parse errors and number overflow alike
    throw ArgumentError(std::string("JSON parse error: ") + e.what());
  }
  if (!doc.is_object()) throw ArgumentError("JSON value is not an object");
  T value{};
  FieldReadOptions opt;
  opt.warnings = warnings;
  ReadFields(doc, [&](FieldVisitor& v) { value.Fields(v); }, opt);
  return value;
}

template <class T>
std::string ToJson(T& value) {
  return WriteFields([&](FieldVisitor& v) { value.Fields(v); }, {}).dump();
}

}  // namespace engine
