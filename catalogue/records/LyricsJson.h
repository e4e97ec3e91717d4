#pragma once
// The template catalogue the host delivers as JSON: the downloadable
// templates in delivery order and the strip's display order. Member names are
// exact; a missing member keeps its default (0, false, empty).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Fields.h"

namespace quib {

struct LyricsTemplate : engine::Record {
  int32_t UniqueIDNo = 0;
  std::string BundlePath;
  std::string ImgPath;  // a local file, or an http(s) address
  std::string ThemeName;
  std::string prefbName;  // the template object inside the bundle
  std::string NewFlag;    // "0": new
  bool isLocked = false;
  std::string downloadWebUrl;  // empty: the bundle is always at BundlePath

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "UniqueIDNo", UniqueIDNo);
    engine::Field(v, "BundlePath", BundlePath);
    engine::Field(v, "ImgPath", ImgPath);
    engine::Field(v, "ThemeName", ThemeName);
    engine::Field(v, "prefbName", prefbName);
    engine::Field(v, "NewFlag", NewFlag);
    engine::Field(v, "isLocked", isLocked);
    engine::Field(v, "downloadWebUrl", downloadWebUrl);
  }
};

struct OrderData : engine::Record {
  int32_t priorityIndex = 0;  // smaller comes first
  int32_t uniqueId = 0;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "priorityIndex", priorityIndex);
    engine::Field(v, "uniqueId", uniqueId);
  }
};

struct LyricsJson : engine::Record {
  std::vector<LyricsTemplate> LyricsTemplates;
  std::vector<OrderData> orderList;
  // Whether the document carried each list at all: a catalogue without one
  // is not the same as one with an empty list.
  bool hasLyricsTemplates = false;
  bool hasOrderList = false;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "LyricsTemplates", LyricsTemplates);
    engine::Field(v, "orderList", orderList);
  }

  // Throws engine::ArgumentError when the text is not a JSON object.
  static LyricsJson Parse(const std::string& text);
  // The first entry with that id, or null.
  const LyricsTemplate* Find(int32_t id) const;
};

class OverflowError : public engine::EngineError {
 public:
  explicit OverflowError(const std::string& what) : engine::EngineError("OverflowException", what) {}
};

// The catalogue's ids travel as 16-bit numbers in places; out of range throws.
uint16_t ToUInt16(int32_t value);
int16_t ToInt16(int32_t value);

}  // namespace quib
