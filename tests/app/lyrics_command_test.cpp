// `quib lyrics convert`: each fixture form becomes the JSON record, which
// reads back to the lines of the original; bad requests get one clear line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/LyricsCommand.h"
#include "shell/records/LyricsFormats.h"

namespace quib::app {
namespace {

namespace fs = std::filesystem;

// Runs the lyrics command in process, with string streams standing in for stdout and stderr, and
// checks its exit codes, messages and output. A conversion is judged by reading the original and
// the record with the same reader and comparing the lines, so the exact JSON text is not pinned.
// Each test works in a temporary directory named after the process id, which keeps parallel runs
// apart.
std::string Fixture(const char* name) { return std::string(QUIB_SOURCE_DIR) + "/tests/fixtures/lyrics/" + name; }

void ExpectSameLines(const LyricalData& a, const LyricalData& b) {
  // Stops this helper before the loop could index past the end of b; the calling test still goes
  // on.
  ASSERT_EQ(a._LyricalContent.size(), b._LyricalContent.size());
  for (size_t i = 0; i < a._LyricalContent.size(); ++i) {
    EXPECT_EQ(a._LyricalContent[i].Lyrics, b._LyricalContent[i].Lyrics) << i;
    EXPECT_EQ(a._LyricalContent[i].LyricsTime, b._LyricalContent[i].LyricsTime) << i;
  }
}

TEST(LyricsCommand, ConvertedRecordReadsBackToTheSameLines) {
  fs::path dir = fs::temp_directory_path() / ("quib-lyrics-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const char* name : {"ten.lrc", "five.srt", "ten.json"}) {
    SCOPED_TRACE(name);
    // The source extension stays in the name, so ten.lrc becomes ten.lrc.json, which is read again
    // after the loop.
    std::string json = (dir / (std::string(name) + ".json")).string();
    std::ostringstream o, e;
    ASSERT_EQ(RunLyrics({"convert", Fixture(name), "--out", json}, o, e), 0) << e.str();
    // The temporary ifstream lives until the end of the full expression, so its buffer is still
    // valid while the string is filled.
    EXPECT_EQ(DetectLyricsFormat(std::string((std::istreambuf_iterator<char>(std::ifstream(json).rdbuf())), {})),
              LyricsFormat::Json);
    ExpectSameLines(ReadLyricsFile(json), ReadLyricsFile(Fixture(name)));
    // Without --out the same record goes to stdout.
    std::ostringstream so, se;
    ASSERT_EQ(RunLyrics({"convert", Fixture(name)}, so, se), 0);
    ExpectSameLines(ReadLyrics(so.str()), ReadLyricsFile(Fixture(name)));
  }
  // The chorus line stamped twice in the LRC appears at both times.
  const auto& ten = ReadLyricsFile((dir / "ten.lrc.json").string())._LyricalContent;
  // A line with two stamps counts as two entries here. The size must hold before the indexing
  // below.
  ASSERT_EQ(ten.size(), 10u);
  EXPECT_EQ(ten[8].Lyrics, "Five, the chorus is calling");
  EXPECT_EQ(ten[6].Lyrics, "Seven stars are falling");
  fs::remove_all(dir);
}

TEST(LyricsCommand, BadRequestsSayWhatIsWrong) {
  fs::path dir = fs::temp_directory_path() / ("quib-lyrics-bad-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "words.txt") << "no stamps here\n";
  std::string out = (dir / "out.json").string();
  // Code 2 is for a malformed command line, 1 for a file that cannot be read or converted. The
  // a.lrc cases name a file the test never creates, yet expect 2, so arguments are checked before
  // the file is opened.
  struct Bad {
    std::vector<std::string> args;
    int code;
    const char* says;
  } bad[] = {
      {{}, 2, "quib lyrics: give a subcommand"},
      {{"export", "x"}, 2, "quib lyrics: unknown subcommand 'export'"},
      {{"convert"}, 2, "quib lyrics convert: give FILE"},
      {{"convert", "a.lrc", "b.lrc"}, 2, "quib lyrics convert: unexpected argument 'b.lrc'"},
      {{"convert", "a.lrc", "--out"}, 2, "quib lyrics convert: --out needs a value (F.json)"},
      {{"convert", "a.lrc", "--fast"}, 2, "quib lyrics convert: unknown option --fast"},
      {{"convert", (dir / "missing.lrc").string()}, 1, "quib lyrics convert: cannot read"},
      {{"convert", (dir / "words.txt").string(), "--out", out}, 1, "words.txt: no timed line in the LRC lyrics"},
  };
  for (auto& b : bad) {
    std::ostringstream o, e;
    EXPECT_EQ(RunLyrics(b.args, o, e), b.code) << e.str();
    EXPECT_NE(e.str().find(b.says), std::string::npos) << e.str();
    // Errors go to the error stream only, so redirected output never picks up a message.
    EXPECT_EQ(o.str(), "");
  }
  EXPECT_FALSE(fs::exists(out));  // a failed convert leaves no file behind
  std::ostringstream ho, he;
  EXPECT_EQ(RunLyrics({"convert", "--help"}, ho, he), 0);
  EXPECT_NE(ho.str().find("usage: quib lyrics convert FILE [--out F.json]"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quib::app
