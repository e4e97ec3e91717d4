// Lyrics timing in the three forms users bring: what each text reads as, and
// the faults each one is refused for.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/records/LyricsFormats.h"

namespace quib {
namespace {

using Lines = std::vector<std::pair<float, std::string>>;

// Flattens the record into pairs that EXPECT_EQ can compare and print. Times are compared as exact
// floats, so an expected 62.34f has to be the very value the reader produces.
Lines Of(const LyricalData& d) {
  Lines out;
  for (const auto& l : d._LyricalContent) out.emplace_back(l.LyricsTime, l.Lyrics);
  return out;
}

// The text is a std::string because it may hold zero bytes. The UTF-16 case passes its length, 18
// bytes (a 2-byte mark and 8 units), since a plain literal would end at the first zero. Its split
// literals also keep "\0" from joining the digit after it into one octal escape.
struct Case {
  const char* name;
  std::string text;
  LyricsFormat format;
  Lines lines;
};

// Some expected times need working out. In "[0:05:50]" the third part is hundredths, giving 5.5 s.
// With "[offset:+500]", 1.00 becomes 0.5 and 0.20 would become -0.3, so it is held at 0 and B
// sorts before A. With "[offset: -250]", 1.00 becomes 1.25 although the tag follows the line, so
// an offset covers the whole text wherever it stands. LRC and SRT results are sorted by time,
// while JSON keeps its stored order.
TEST(LyricsFormats, ReadsEachFormIntoTimedLines) {
  const Case cases[] = {
      {"lrc stamp forms", "[01:02]a\n[01:02.3]b\n[01:02.34]c\n[01:02.345]d\n[0:05:50]e", LyricsFormat::Lrc,
       {{5.5f, "e"}, {62, "a"}, {62.3f, "b"}, {62.34f, "c"}, {62.345f, "d"}}},
      {"lrc several stamps, sorted, equal times keep file order",
       "[00:10.00][00:02.00]Chorus\n[00:05.00]Verse\n[00:10.00]Echo", LyricsFormat::Lrc,
       {{2, "Chorus"}, {5, "Verse"}, {10, "Chorus"}, {10, "Echo"}}},
      {"lrc positive offset comes sooner, never before 0", "[offset:+500]\n[00:01.00]A\n[00:00.20]B",
       LyricsFormat::Lrc, {{0, "B"}, {0.5f, "A"}}},
      {"lrc negative offset comes later", "[00:01.00]A\n[offset: -250]", LyricsFormat::Lrc, {{1.25f, "A"}}},
      {"lrc word stamps dropped, other brackets kept",
       "[00:01.00]<00:01.00>Hello <00:01.50>world\n[00:02.00]I <3 you [live]", LyricsFormat::Lrc,
       {{1, "Hello world"}, {2, "I <3 you [live]"}}},
      {"lrc header tags, bare stamps, CRLF, byte-order mark",
       "\xEF\xBB\xBF[ar:Someone]\r\n[ti:Song]\r\n[00:01.00] A \r\n[00:03.00]\r\n\r\n[00:04.00]B", LyricsFormat::Lrc,
       {{1, "A"}, {4, "B"}}},
      {"lrc Windows-1252 quotes", "[00:01.00]\x93Hi\x94 caf\xE9", LyricsFormat::Lrc,
       {{1, "\u201CHi\u201D caf\u00E9"}}},
      {"lrc UTF-16 with its mark", std::string("\xFF\xFE[\0" "0\0" "0\0:\0" "0\0" "2\0" "]\0\xE9\0", 18),
       LyricsFormat::Lrc, {{2, "\u00E9"}}},
      {"srt cues: index, CRLF, mark, tags, several lines, end times ignored, sorted",
       "\xEF\xBB\xBF" "2\r\n00:00:05,500 --> 00:00:09,000\r\n<i>Second</i> <font color=\"red\">cue</font>\r\n\r\n"
       "1\r\n00:00:01,000 --> 00:00:02,000\r\n{\\an8}First\r\nand more\r\n",
       LyricsFormat::Srt, {{1, "First\nand more"}, {5.5f, "Second cue"}}},
      {"srt text across a blank line stays in its cue, empty cues dropped",
       "1\n00:00:01.5 --> x\nA\n\nB\n\n2\n01:00:00,000 --> 01:00:01,000\n<b></b>\n\n3\n00:00:02,000 --> 00:00:03,000\nC",
       LyricsFormat::Srt, {{1.5f, "A\nB"}, {2, "C"}}},
      {"json as stored: order kept, missing members default", " \n{\"_LyricalContent\": [{\"Lyrics\": \"late\", "
                                                              "\"LyricsTime\": 9.5}, {\"Lyrics\": \"early\"}]}",
       LyricsFormat::Json, {{9.5f, "late"}, {0, "early"}}},
      {"json with a byte-order mark", "\xEF\xBB\xBF{\"_LyricalContent\": []}", LyricsFormat::Json, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DetectLyricsFormat(c.text), c.format);
    // Catching the error here records a failure for this case and lets the loop go on. An escaping
    // exception would end the test and skip the remaining cases.
    try {
      EXPECT_EQ(Of(ReadLyrics(c.text)), c.lines);
    } catch (const LyricsError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

TEST(LyricsFormats, RefusesTextWithoutUsableTiming) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "no timed line in the LRC lyrics"},
      {"just words\nand more words", "no timed line in the LRC lyrics"},
      {"[ar:Someone]\n[00:01.00]\n[00:02.00]   ", "no timed line in the LRC lyrics"},
      {"[00:01.00]A\n[00:75.00]B", "line 2: bad time stamp [00:75.00]"},
      {"[00:01.00]A\n[1:2:3:4]B", "line 2: bad time stamp [1:2:3:4]"},
      {"[ti:x]\n[offset:abc]\n[00:01.00]A", "line 2: [offset:] needs a whole number of milliseconds, not 'abc'"},
      {"[offset:1.5]\n[00:01.00]A", "line 1: [offset:] needs a whole number of milliseconds, not '1.5'"},
      {"1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:61:00,000 --> 00:62:00,000\nB", "line 6: bad start time '00:61:00,000'"},
      {"1\n --> 00:00:02,000\nA", "line 2: bad start time ''"},
      {"1\n00:00:01,000 --> 00:00:02,000\n<i></i>\n", "no timed line in the SRT lyrics"},
      {"{\"_LyricalContent\": [", "JSON parse error"},
      {"{\"_LyricalContent\": 7E7777}", "JSON parse error"},
  };
  for (const auto& [text, says] : cases) {
    SCOPED_TRACE(text);
    try {
      ReadLyrics(text);
      ADD_FAILURE() << "read without an error";
    } catch (const LyricsError& e) {
      // A substring match, so the JSON cases do not depend on whatever detail surrounds "JSON
      // parse error".
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
    }
  }
}

// The samples hold what could be lost in writing: a non-ASCII letter, quotes, a backslash and a
// large time. "[59:59.999]" is 3599.999 s, where neighbouring floats lie about 0.00024 apart, so
// the written number needs enough digits to read back as the same float.
TEST(LyricsFormats, WrittenRecordReadsBackToTheSameLines) {
  LyricalData data = ReadLyrics("[00:01.10]caf\xC3\xA9 \"quoted\"\n[00:02.345]second\\line\n[59:59.999]end");
  std::string json = LyricsToJson(data);
  EXPECT_EQ(DetectLyricsFormat(json), LyricsFormat::Json);
  EXPECT_EQ(Of(ReadLyrics(json)), Of(data));
  EXPECT_NE(json.find("\"LyricsTime\": 1.1"), std::string::npos) << json;  // shortest text, not 1.100000023841858
}

}  // namespace
}  // namespace quib
