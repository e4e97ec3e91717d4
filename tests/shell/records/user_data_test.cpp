// The host's user data and song message as JSON: what each document reads
// as, the theme position's number rules, and the record written back.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/FieldJson.h"
#include "shell/records/UserData.h"

namespace quib {
namespace {

// Names match by exact case and unknown members such as "extra" are ignored. ThemeId is stored as
// text, and ThemeIdNumber turns it into a number when asked.
TEST(UserData, ReadsTheMembersByTheirExactNames) {
  std::vector<std::string> warnings;
  auto full = engine::FromJson<Theme>(
      R"({"TemplateId": 7, "sound": "/m/song one.mp3", "image": "/p/a.jpg?/p/b.jpg", "ThemeId": "-1",
          "lyricsContent": "/l/song.lrc", "extra": true})");
  EXPECT_EQ(full.TemplateId, 7);
  EXPECT_EQ(full.sound, "/m/song one.mp3");
  EXPECT_EQ(full.image, "/p/a.jpg?/p/b.jpg");
  EXPECT_EQ(full.ThemeIdNumber(), -1);
  EXPECT_EQ(full.lyricsContent, "/l/song.lrc");

  // Missing, misspelt and mistyped members keep their defaults.
  auto sparse = engine::FromJson<Theme>(R"({"templateId": 3, "TemplateId": "4", "sound": null, "ThemeId": 2})",
                                        &warnings);
  EXPECT_EQ(sparse.TemplateId, 0);
  EXPECT_EQ(sparse.sound, std::nullopt);
  EXPECT_EQ(sparse.image, std::nullopt);
  EXPECT_EQ(sparse.ThemeId, std::nullopt);
  // An absent ThemeId counts as 0, unlike an empty string, which the next test expects to be
  // refused.
  EXPECT_EQ(sparse.ThemeIdNumber(), 0);
  // Four members here depart from the record, yet two warnings come back, so not every departure
  // is reported.
  EXPECT_EQ(warnings.size(), 2u);

  // Broken documents throw instead of falling back to defaults: empty text, a root that is not an
  // object, a cut-off object and a number out of range.
  for (const char* bad : {"", "[1]", "{\"TemplateId\": 1", "7E7777"})
    EXPECT_THROW(engine::FromJson<Theme>(bad), engine::ArgumentError) << bad;

  // The path is kept literally, with no URL decoding of "#" or "?". The lyrics are a JSON document
  // carried inside a string, and they stay text here.
  auto song = engine::FromJson<SoundDetails>(R"({"soundpath": "/m/é #1?.mp3", "lyrics": "{\"_LyricalContent\": []}"})");
  EXPECT_EQ(song.soundpath, "/m/é #1?.mp3");
  EXPECT_EQ(song.lyrics, "{\"_LyricalContent\": []}");
}

// Surrounding white space, a plus sign and leading zeros are accepted, and both ends of the 16-bit
// range are included.
TEST(UserData, ThemePositionIsAWhole16BitNumber) {
  const std::pair<const char*, int> good[] = {
      {"0", 0}, {"-1", -1}, {" 7 ", 7}, {"\t+3\n", 3}, {"0012", 12}, {"-32768", -32768}, {"32767", 32767}};
  for (auto [text, number] : good) {
    Theme t;
    t.ThemeId = text;
    EXPECT_EQ(t.ThemeIdNumber(), number) << text;
  }
  // The form of the whole text is judged before its size. Twenty nines followed by "x" are "not a
  // whole number", while the same digits alone are "outside" the range, even though they would
  // overflow a 64-bit integer.
  const std::pair<const char*, const char*> bad[] = {
      {"abc", "ThemeId 'abc' is not a whole number"},
      {"", "ThemeId '' is not a whole number"},
      {"-", "ThemeId '-' is not a whole number"},
      {"1.5", "ThemeId '1.5' is not a whole number"},
      {"1 2", "ThemeId '1 2' is not a whole number"},
      {"99999999999999999999x", "ThemeId '99999999999999999999x' is not a whole number"},
      {"32768", "ThemeId '32768' is outside -32768 to 32767"},
      {"-40000", "ThemeId '-40000' is outside -32768 to 32767"},
      {"99999999999999999999", "ThemeId '99999999999999999999' is outside -32768 to 32767"},
  };
  for (auto [text, says] : bad) {
    Theme t;
    t.ThemeId = text;
    try {
      t.ThemeIdNumber();
      ADD_FAILURE() << text << " was taken";
    } catch (const engine::ArgumentError& e) {
      // The message is compared in full, so a change in its wording has to be made here as well.
      EXPECT_STREQ(e.what(), says);
    }
  }
}

// The exact string fixes the member order, the lack of spaces and ThemeId being written as a
// quoted string, not a number.
TEST(UserData, WrittenAsOneFlatObjectInFieldOrder) {
  Theme t;
  t.TemplateId = 1;
  t.sound = "song.wav";
  t.image = "photo.png";
  t.ThemeId = "1";
  t.lyricsContent = "lyrics.json";
  const std::string json = t.ToJson();
  EXPECT_EQ(json, R"({"TemplateId":1,"sound":"song.wav","image":"photo.png","ThemeId":"1","lyricsContent":"lyrics.json"})");
  Theme back = engine::FromJson<Theme>(json);
  EXPECT_EQ(back.TemplateId, 1);
  EXPECT_EQ(back.lyricsContent, "lyrics.json");
}

}  // namespace
}  // namespace quib
