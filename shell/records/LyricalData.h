#pragma once
// A song's lyrics timing: its lines in the order they are sung, each with the
// second it starts. The selection state carries it from the music loader to
// every template's synchroniser; LyricsFormats.h reads it from the forms
// users have it in.

#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace quib {

struct LyricalData : engine::Record {
  struct LyricalContent : engine::Record {
    std::string Lyrics;
    float LyricsTime = 0;

    void Fields(engine::FieldVisitor& v) override {
      engine::Field(v, "Lyrics", Lyrics);
      engine::Field(v, "LyricsTime", LyricsTime);
    }
  };

  std::vector<LyricalContent> _LyricalContent;

  void Fields(engine::FieldVisitor& v) override { engine::Field(v, "_LyricalContent", _LyricalContent); }
};

}  // namespace quib
