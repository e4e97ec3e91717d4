/*
 * Feeds UTF-8 text through a TextBlock and judges the shaped runs it returns: the face, direction
 * and language of a run, and the glyph ids and problem flags inside it. One helper sets the
 * language and hands back the runs; another picks out runs that hold letters before a face or
 * direction is compared. Later tests call the language resolver and the font set-up directly,
 * without shaping. Where a face is named it is a Noto family, and a separate test confirms that
 * the shared font set-up has none missing.
 */
#include <clocale>
#include <string>

#include <glib.h>
#include <gtest/gtest.h>

#include "engine/text/TextBlock.h"
#include "engine/text/TextFonts.h"
#include "engine/text/TextLanguage.h"
#include "tests/engine/text/LyricLines.h"

namespace engine {
namespace {

using fixtures::kLyricLines;

// The runs come back by value, so they outlive the local block. With an empty language the choice
// is left to the text itself.
std::vector<ShapedRun> Shape(const std::string& text, const std::string& language = "") {
  TextStyle style;
  style.language = language;
  TextBlock block(text, style);
  return block.Runs();
}

// Walks the string by code point and stops at the first letter or combining mark. Spaces, digits
// and punctuation alone give false, as does an empty string. The text must be valid UTF-8, because
// the step to the next character relies on the lead byte.
bool HasLetters(const std::string& s) {
  for (const char* p = s.c_str(); *p; p = g_utf8_next_char(p))
    if (g_unichar_isalpha(g_utf8_get_char(p)) || g_unichar_ismark(g_utf8_get_char(p))) return true;
  return false;
}

// Each line alone and with the script's hardest clusters, so a face that
// lacks a conjunct or splits a vowel sign from its consonant shows up.
TEST(TextShaping, EveryLyricScriptShapesWithoutMissingGlyphsOrBrokenClusters) {
  // The locale under which the stock fontconfig order breaks Tamil; ours
  // must not care.
  std::setlocale(LC_ALL, "C.UTF-8");
  for (const auto& line : kLyricLines) {
    for (const std::string& text : {std::string(line.text), std::string(line.text) + " " + line.hardWords}) {
      const auto runs = Shape(text, line.language);
      // With no runs the loops below would check nothing and pass. The assertion ends the whole
      // test, while the EXPECT checks further in report a glyph and carry on.
      ASSERT_FALSE(runs.empty()) << line.language;
      for (const ShapedRun& run : runs) {
        for (const ShapedGlyph& g : run.glyphs) {
          EXPECT_FALSE(g.missing) << line.language << ": no glyph at byte " << g.byteOffset << " of \"" << text
                                  << "\" in " << run.fontFamily;
          EXPECT_FALSE(g.dottedCircle) << line.language << ": broken cluster at byte " << g.byteOffset << " of \""
                                       << text << "\" in " << run.fontFamily;
        }
        // Missing glyphs count in any run, but face and direction are compared only where there
        // are letters, so a run of bare spaces or punctuation may use another face.
        if (HasLetters(run.text)) {
          EXPECT_EQ(run.fontFamily, line.family) << line.language << " run \"" << run.text << "\"";
          const bool arabic = std::string(line.language) == "Arabic";
          EXPECT_EQ(run.RightToLeft(), arabic) << line.language << " \"" << run.text << "\"";
        }
      }
    }
  }
}

// Users also sing in scripts the app has no language name for; each must find
// a face through the fallback (Chinese, Korean and emoji once drew as boxes).
TEST(TextShaping, OtherScriptsUsersWriteFindAFace) {
  struct Case {
    const char* script;
    const char* text;
    bool rightToLeft;
  };
  const Case cases[] = {
      {"Latin accents", "Café déjà vu, naïve señor Ærø", false},
      {"Cyrillic", "Привет, как дела сегодня", false},
      {"Greek", "Καλημέρα κόσμε μου", false},
      {"Hebrew", "שלום עולם יפה", true},
      {"Thai", "สวัสดีชาวโลกที่สวยงาม", false},
      {"Chinese", "你好世界，我爱音乐", false},
      {"Japanese", "こんにちは、カタカナ漢字", false},
      {"Korean", "안녕하세요 세계", false},
      {"Emoji", "I love you ❤️ 😍 🎵 🔥 👍🏽", false},
  };
  for (const Case& c : cases) {
    // No language is passed, so the face must be found from the text alone. Its name is not
    // compared: any face that has the glyphs will do.
    const auto runs = Shape(c.text);
    ASSERT_FALSE(runs.empty()) << c.script;
    for (const ShapedRun& run : runs) {
      for (const ShapedGlyph& g : run.glyphs) {
        EXPECT_FALSE(g.missing) << c.script << ": no glyph at byte " << g.byteOffset << " in " << run.fontFamily;
        EXPECT_FALSE(g.dottedCircle) << c.script << ": broken cluster at byte " << g.byteOffset;
      }
      if (HasLetters(run.text)) {
        EXPECT_EQ(run.RightToLeft(), c.rightToLeft) << c.script << " \"" << run.text << "\"";
      }
    }
  }
}

TEST(TextShaping, RunsCarryTheLanguageTag) {
  for (const auto& line : kLyricLines) {
    const std::string tag = TextLanguage::TagForName(line.language);
    for (const ShapedRun& run : Shape(line.text, line.language)) EXPECT_EQ(run.language, tag) << line.language;
  }
}

// The checks above must be able to fail: text no installed font covers, and
// marks with no letter to sit on, are reported.
TEST(TextShaping, InspectionReportsMissingGlyphsAndDottedCircles) {
  struct Case {
    const char* what;
    const char* text;
    bool missing;
    bool dotted;
  };
  // A hex escape swallows every hex digit after it, so the characters that follow one here are a
  // "z" or a space. A digit or a letter from a to f in that place would change the byte.
  const Case cases[] = {
      {"private-use character", "a\xEE\x80\x80z", true, false},
      {"Devanagari vowel sign alone", "\xE0\xA4\xBF", false, true},
      {"Tamil split vowel sign alone", "\xE0\xAF\x8A", false, true},
      {"dotted circle written by the author", "x \xE2\x97\x8C y", false, false},
      {"joiners draw nothing but are not missing", "\xE0\xA4\x95\xE0\xA5\x8D\xE2\x80\x8D", false, false},
  };
  for (const Case& c : cases) {
    // One flagged glyph in any run sets the flag for the whole text. Both flags are compared
    // exactly, so a false report fails as well: the private-use case must give missing but no
    // dotted circle.
    bool missing = false, dotted = false;
    for (const ShapedRun& run : Shape(c.text))
      for (const ShapedGlyph& g : run.glyphs) {
        missing |= g.missing;
        dotted |= g.dottedCircle;
      }
    EXPECT_EQ(missing, c.missing) << c.what;
    EXPECT_EQ(dotted, c.dotted) << c.what;
  }
}

// Joins the glyph ids of all runs in order. An id is an index within one font, so two lists are
// only comparable when the same face drew both.
std::vector<uint32_t> Glyphs(const std::string& text, const std::string& language) {
  std::vector<uint32_t> ids;
  for (const ShapedRun& run : Shape(text, language))
    for (const ShapedGlyph& g : run.glyphs) ids.push_back(g.glyph);
  return ids;
}

TEST(TextShaping, MarathiTagSelectsMarathiLetterForms) {
  // LA and SHA have their own Marathi shapes in Noto Sans Devanagari.
  const std::string text = "मला शाळा";
  // One differing id is enough here, while the two checks below need the whole sequences to match.
  EXPECT_NE(Glyphs(text, "Marathi"), Glyphs(text, "Hindi"));
  EXPECT_EQ(Glyphs(text, "mr"), Glyphs(text, "Marathi"));
  EXPECT_EQ(Glyphs(text, ""), Glyphs(text, "Hindi")) << "untagged Devanagari is Hindi";
}

TEST(TextShaping, MixedScriptsEachGetTheirOwnFace) {
  const auto runs = Shape("Love प्यार حب இசை");
  std::vector<std::string> families;
  for (const ShapedRun& run : runs)
    if (HasLetters(run.text)) families.push_back(run.fontFamily);
  // The list also fixes order and count: four words must give four lettered runs in this order,
  // and a word split in two would repeat its family and fail.
  const std::vector<std::string> want = {"Noto Sans", "Noto Sans Devanagari", "Noto Sans Arabic", "Noto Sans Tamil"};
  EXPECT_EQ(families, want);
}

TEST(TextShaping, UnknownPreferredFamilyFallsBackToTheScriptFaces) {
  TextStyle style;
  style.fontFamily = "No Such Family";
  TextBlock block("எனக்கு இசை", style);
  for (const ShapedRun& run : block.Runs())
    if (HasLetters(run.text)) {
      EXPECT_EQ(run.fontFamily, "Noto Sans Tamil");
    }
}

TEST(TextLanguage, NamesTagsAndScripts) {
  struct Case {
    const char* language;
    const char* text;
    const char* tag;
  };
  // A known name wins over the text whatever its case, so "TAMIL" with "abc" gives "ta". A tag is
  // accepted too and comes back in lower case. With no name the letters decide, skipping digits
  // and punctuation before them, and text without letters gives an empty tag.
  const Case cases[] = {
      {"Marathi", "मला", "mr"},      {"marathi", "", "mr"},        {"TAMIL", "abc", "ta"},
      {"mr", "", "mr"},              {"pa-IN", "", "pa-in"},       {"Klingon", "abc", "en"},
      {"", "मुझे", "hi"},            {"", "મને", "gu"},            {"", "ਮੈਨੂੰ", "pa"},
      {"", "నాకు", "te"},            {"", "எனக்கு", "ta"},         {"", "ನನಗೆ", "kn"},
      {"", "എനിക്ക്", "ml"},          {"", "أنا", "ar"},            {"", "music", "en"},
      {"", "2024 — !! मुझे", "hi"},  {"", "123 ...", ""},          {"", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextLanguage::Resolve(c.language, c.text), c.tag) << "'" << c.language << "' / '" << c.text << "'";
}

TEST(TextFonts, PrivateConfigurationHasEveryFallbackFamily) {
  EXPECT_TRUE(TextFonts::Shared().MissingFamilies().empty());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test: the
  // preferred family comes first, then the fallbacks. With no preference the list must not open
  // with a stray comma.
  EXPECT_EQ(TextFonts::FamilyList("Roboto").rfind("Roboto,Noto Sans,", 0), 0u);
  EXPECT_EQ(TextFonts::FamilyList("").rfind("Noto Sans,", 0), 0u);
}

TEST(TextFonts, FolderWithoutTheFontsFailsWithTheMissingFamilies) {
  try {
    // The constructor has to throw. FAIL records the failure and returns without throwing, so the
    // handler below sees only the constructor's own error.
    TextFonts fonts({"/nonexistent-font-folder"});
    FAIL() << "set up without fonts";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Noto Sans Tamil"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace engine
