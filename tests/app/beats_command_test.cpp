// `quib beats` on a song made by the test, with the kick times it was made
// from as the reference beats.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/BeatsCommand.h"
#include "tests/support/SyntheticSongs.h"

namespace {

// Runs the beats command in-process on generated audio and checks its exit status and printed
// text. One test feeds the song's own kick times back as the reference, so a correct detector must
// score exactly 1.000 both ways; the other covers the help text, refused option values and a
// malformed reference file. Files live in a temporary folder made by each test.
struct Output {
  int rc;
  std::string out, err;
};

Output Beats(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int rc = quib::app::RunBeats(args, out, err);
  return {rc, out.str(), err.str()};
}

TEST(BeatsCommand, KnownKicksAsReferenceGiveFullRecallAndPrecision) {
  quibtest::TempDir dir;
  const quibtest::Song song = quibtest::KickTrack(0.01, 44100, 1, 20);
  quibtest::WriteWav(dir / "kicks.wav", song);
  {
    // The inner scope closes the stream, so the times are flushed to disk before the command opens
    // the file.
    std::ofstream ref(dir / "kicks.txt");
    ref << "# kick onsets\n";
    for (double k : song.kicks) ref << k << "\n";
  }
  for (const std::vector<std::string>& extra : {std::vector<std::string>{"--level", "onset"},
                                                 std::vector<std::string>{"--level", "onset", "--suggest"},
                                                 std::vector<std::string>{"--level", "band", "--bias", "14"},
                                                 std::vector<std::string>{"--level", "pulse"}}) {
    std::vector<std::string> args = {(dir / "kicks.wav").string(), "--reference", (dir / "kicks.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const Output o = Beats(args);
    SCOPED_TRACE(o.out + o.err);
    EXPECT_EQ(o.rc, 0);
    EXPECT_NE(o.out.find("recall: 1.000 (20 of 20"), std::string::npos);
    EXPECT_NE(o.out.find("precision: 1.000 (20 of 20"), std::string::npos);
    // The size test comes first because the two-element option sets have no index 2 to read.
    if (extra.size() == 3 && extra[2] == "--suggest") {
      EXPECT_NE(o.out.find("suggested threshold: "), std::string::npos);
    }
  }
}

TEST(BeatsCommand, HelpListsEveryOptionAndBadInputIsRefused) {
  const Output help = Beats({"--help"});
  EXPECT_EQ(help.rc, 0);
  for (const char* option : {"--level", "--bias", "--multiplier", "--fps", "--suggest", "--reference", "--csv", "--help"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;

  const Output level = Beats({"song.wav", "--level", "loud"});
  EXPECT_EQ(level.rc, 2);
  // rfind with position 0 can only match at the very start, so this is a prefix test; the text
  // after the message is left free.
  EXPECT_EQ(level.err.rfind("quib beats: --level takes band|onset|pulse, not 'loud'\n", 0), 0u) << level.err;
  const Output bias = Beats({"song.wav", "--bias", "nan"});
  EXPECT_EQ(bias.rc, 2);
  EXPECT_EQ(bias.err.rfind("quib beats: --bias takes a number from 0 to 100000, not 'nan'\n", 0), 0u) << bias.err;

  quibtest::TempDir dir;
  quibtest::WriteWav(dir / "kicks.wav", quibtest::KickTrack(0.0, 44100, 1, 4));
  std::ofstream(dir / "bad.txt") << "1.0\nsoon\n";
  const Output bad = Beats({(dir / "kicks.wav").string(), "--reference", (dir / "bad.txt").string()});
  EXPECT_EQ(bad.rc, 1);
  EXPECT_NE(bad.err.find("line 2: not a time in seconds"), std::string::npos) << bad.err;
}

}  // namespace
