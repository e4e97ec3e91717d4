#pragma once
// The two choices the host hands over as JSON: the user data that picks a
// template, a song, photos, a theme and lyrics in one message, and the song
// message that changes only the song and its lyrics. Member names are exact
// and case-sensitive; a missing member keeps its default.

#include <cstdint>
#include <string>

#include "engine/core/Fields.h"

namespace quib {

// The user data. Off the device `lyricsContent` names a lyrics file; on the
// device it is the lyrics text itself.
struct Theme : engine::Record {
  int32_t TemplateId = 0;
  engine::NullableString sound;
  engine::NullableString image;  // several photos joined by "?"
  engine::NullableString ThemeId;  // decimal position in the theme list; "-1": none
  engine::NullableString lyricsContent;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "TemplateId", TemplateId);
    engine::Field(v, "sound", sound);
    engine::Field(v, "image", image);
    engine::Field(v, "ThemeId", ThemeId);
    engine::Field(v, "lyricsContent", lyricsContent);
  }

  // ThemeId as a 16-bit number: blank space around it and a sign allowed,
  // absent counts as 0; anything else throws engine::ArgumentError.
  int16_t ThemeIdNumber() const;
  // One flat object, members in the order above (the engine's writer sorts them).
  std::string ToJson() const;
};

// The song message. `lyrics` is read as `lyricsContent` above.
struct SoundDetails : engine::Record {
  engine::NullableString soundpath;
  engine::NullableString lyrics;

  void Fields(engine::FieldVisitor& v) override {
    engine::Field(v, "soundpath", soundpath);
    engine::Field(v, "lyrics", lyrics);
  }
};

}  // namespace quib
