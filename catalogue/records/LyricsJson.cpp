/*
 * Reads the catalogue text into records, finds templates by id and narrows ids to 16 bits,
 * throwing rather than returning a partial or wrapped result.
 */
#include "catalogue/records/LyricsJson.h"

#include <limits>

#include "engine/core/FieldJson.h"

namespace quib {

LyricsJson LyricsJson::Parse(const std::string& text) {
  engine::Json doc;
  try {
    doc = engine::Json::parse(text);
  } catch (const engine::Json::exception& e) {
    throw engine::ArgumentError(std::string("JSON parse error: ") + e.what());
  }
  if (!doc.is_object()) throw engine::ArgumentError("JSON value is not an object");
  LyricsJson out;
  engine::ReadFields(doc, out);
  auto list = [&](const char* key) {
    auto it = doc.find(key);
    return it != doc.end() && it->is_array();
  };
  // After ReadFields a missing list and an empty one look the same, so the document itself is
  // asked; a member that is not an array counts as absent.
  out.hasLyricsTemplates = list("LyricsTemplates");
  out.hasOrderList = list("orderList");
  return out;
}

const LyricsTemplate* LyricsJson::Find(int32_t id) const {
  for (const auto& t : LyricsTemplates)
    if (t.UniqueIDNo == id) return &t;
  return nullptr;
}

uint16_t ToUInt16(int32_t value) {
  // 65535 passes, while 65536 throws; a bare cast would turn it into 0, another id.
  if (value < 0 || value > std::numeric_limits<uint16_t>::max())
    throw OverflowError("Value was either too large or too small for a UInt16.");
  return static_cast<uint16_t>(value);
}

int16_t ToInt16(int32_t value) {
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
    throw OverflowError("Value was either too large or too small for an Int16.");
  return static_cast<int16_t>(value);
}

}  // namespace quib
