// The command line as a user meets it: every mistake gets one line that
// names the option, under the command's own prefix, the usage once, and
// status 2; a request the disk cannot honour gets status 1 before any work;
// help in every spelling is status 0 on stdout.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/Quib.h"
#include "app/SynthCommand.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace quib::app {
namespace {

namespace fs = std::filesystem;

// Drives the whole command line through RunQuib with string streams in place of the terminal, so
// status, stdout and stderr can be checked without starting a process. A table of cases covers
// help, bad numbers and output choices, and one loop applies the rules shared by each status. Two
// further tests run the beats command on a synthesized song and compare the listing of scene types
// with the type registry. The tests share a fixture whose scratch folder is built before each one
// and deleted after it.
struct Case {
  std::vector<std::string> args;
  int status;
  std::string starts;  // the start of stderr, or of stdout for status 0
};

// Gives each test a folder holding the two awkward outputs the table needs: a directory whose name
// ends in .mp4, and an existing file that must not be overwritten.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("quib-cli-" + std::to_string(::getpid()));
    // create_directories also makes the parent dir_, so the file below has somewhere to go.
    fs::create_directories(dir_ / "folder.mp4");
    std::ofstream(dir_ / "taken.mp4") << "an earlier video";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(CommandLineTest, EachCaseGetsItsStatusAndOneMessageNamingTheFault) {
  const std::string scene = std::string(QUIB_SOURCE_DIR) + "/scenes/demo/demo.scene.json";
  const std::string song = (dir_ / "no-song.wav").string();  // never read: the output is checked first
  const std::string pngs = (dir_ / "pngs").string();
  const std::string video = (dir_ / "new.mp4").string();
  // These three helpers build a command line that differs only in the value under test, so a
  // refusal can be traced to that value.
  auto at = [&](const std::string& t) { return std::vector<std::string>{"scene", "render", scene, "--at", t, "--out", pngs}; };
  auto secs = [&](const std::string& s) {
    return std::vector<std::string>{"scene", "render", scene, "--audio", song, "--seconds", s, "--out", video};
  };
  auto toOut = [&](const fs::path& out) {
    return std::vector<std::string>{"scene", "render", scene, "--audio", song, "--out", out.string()};
  };
  // The prefix stops just after the opening quote; each case adds its value and the closing quote.
  // For 5abc the expected text ends in not '5abc', which shows the value is echoed whole and not
  // cut to the 5 that would parse.
  const std::string atRange = "quib scene render: --at takes a number from 0 to 3600, not '";
  const std::string secondsRange = "quib scene render: --seconds takes a finite number above 0, not '";
  const Case cases[] = {
      // help
      {{}, 2, "usage: quib COMMAND"},
      {{"-h"}, 0, "usage: quib COMMAND"},
      {{"--help"}, 0, "usage: quib COMMAND"},
      {{"help"}, 0, "usage: quib COMMAND"},
      {{"scene", "--help"}, 0, "usage: quib scene render"},
      {{"scene", "render", "--help"}, 0, "usage: quib scene render FILE.scene.json --at"},
      {{"scene", "render", scene, "--at", "1", "-h"}, 0, "usage: quib scene render"},
      {{"host", "--help"}, 0, "usage: quib host"},
      {{"beats", "--help"}, 0, "usage: quib beats SONG"},
      {{"synth", "-h"}, 0, "usage: quib synth OUT.wav"},
      {{"rendr"}, 2, "quib: unknown command 'rendr'"},
      {{"scene", "draw"}, 2, "quib scene: unknown subcommand 'draw'"},
      // numbers: not numbers, partly numbers, negative, huge, infinite
      {at("abc"), 2, atRange + "abc'"},
      {at("5abc"), 2, atRange + "5abc'"},
      {at("0x10"), 2, atRange + "0x10'"},
      {at(""), 2, atRange + "'"},
      {at(" 1"), 2, atRange + " 1'"},
      {at("-1"), 2, atRange + "-1'"},
      {at("1e12"), 2, atRange + "1e12'"},
      {at("1e308"), 2, atRange + "1e308'"},
      {at("inf"), 2, atRange + "inf'"},
      {at("nan"), 2, atRange + "nan'"},
      {secs("0"), 2, secondsRange + "0'"},
      {secs("-3"), 2, secondsRange + "-3'"},
      {secs("inf"), 2, secondsRange + "inf'"},
      {secs("1e999"), 2, secondsRange + "1e999'"},
      {secs("abc"), 2, secondsRange + "abc'"},
      {{"scene", "render", scene, "--at"}, 2, "quib scene render: --at needs a value (SECONDS)"},
      {{"beats", song, "--fps", "0"}, 2, "quib beats: --fps takes a number above 0 and at most 1000, not '0'"},
      {{"beats", song, "--bias", "-1"}, 2, "quib beats: --bias takes a number from 0 to 100000, not '-1'"},
      {{"synth", "x.wav", "--seconds", "1e308"}, 2, "quib synth: --seconds takes a number above 0 and at most 600"},
      {{"synth", "x.wav", "--seed", "-1"}, 2, "quib synth: --seed takes a whole number from 0 to 4294967295, not '-1'"},
      {{"host", "--seed", "0x10"}, 2, "quib host: --seed takes a whole number from 0 to 4294967295, not '0x10'"},
      {{"host", "--clock", "slow"}, 2, "quib host: --clock takes wall|fixed, not 'slow'"},
      {{"host", "--frobnicate"}, 2, "quib host: unknown option --frobnicate"},
      // output choices
      {{"scene", "render", scene, "--at", "1"}, 2, "quib scene render: give --out"},
      {{"scene", "render", scene, "--out", pngs}, 2, "quib scene render: give at least one --at SECONDS"},
      {{"scene", "render", scene, "--audio", song, "--at", "1", "--out", video}, 2,
       "quib scene render: --at draws pictures and --audio a video: give one of them"},
      {{"scene", "render", scene, "--seconds", "2", "--at", "1", "--out", pngs}, 2,
       "quib scene render: --seconds is the length of a video: it needs --audio"},
      {toOut(dir_ / "new.mkv"), 2, "quib scene render: --out must name an .mp4 file"},
      {toOut(dir_ / "folder.mp4"), 1, "quib scene render: " + (dir_ / "folder.mp4").string() + " is a folder"},
      {toOut(dir_ / "missing" / "new.mp4"), 1,
       "quib scene render: the folder " + (dir_ / "missing").string() + " does not exist"},
      {toOut("/proc/new.mp4"), 1, "quib scene render: "},
      {toOut(dir_ / "taken.mp4"), 1,
       "quib scene render: " + (dir_ / "taken.mp4").string() + " exists; -y (--overwrite) replaces it"},
  };
  // Logging to stderr is off while the table runs. The loop uses EXPECT and not ASSERT, so a
  // failed case does not return early and skip the call that turns it back on.
  engine::Log::SetStderr(false);
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += " " + a;
    // Names the failing command in the report, since all cases share the same assertions.
    SCOPED_TRACE("quib" + line);
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(RunQuib(c.args, in, out, err), c.status) << err.str();
    // Help is expected on stdout, and every refusal on stderr.
    const std::string shown = c.status == 0 ? out.str() : err.str();
    // substr clamps to the length available, so output shorter than the expected start fails the
    // comparison instead of throwing.
    EXPECT_EQ(shown.substr(0, c.starts.size()), c.starts) << shown;
    // The bare command is left out because its stderr opens with the usage itself, with no message
    // before it.
    if (c.status == 2 && !c.args.empty()) {
      // One message and the usage once, for the command at fault.
      const std::string first = shown.substr(0, shown.find('\n'));
      // find and rfind agree when the text occurs once or not at all. A line starting "quib:
      // unknown command" has no "quib " with a space and passes; a prefix printed twice, as in
      // "quib scene render: quib scene render:", gives two positions and fails.
      EXPECT_EQ(first.find("quib "), first.rfind("quib ")) << "one prefix: " << first;
      EXPECT_NE(shown.find("usage:"), std::string::npos) << shown;
      // The line above has ruled out absence, so equal positions here mean exactly one usage.
      EXPECT_EQ(shown.find("usage:"), shown.rfind("usage:")) << shown;
    }
    if (c.status == 0) {
      EXPECT_EQ(err.str(), "");
    }
    if (c.status == 1) {
      // A single newline means the message stands alone: with status 1 the arguments were well
      // formed, so no usage follows.
      EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1) << shown;
    }
  }
  engine::Log::SetStderr(true);
  // Checked after the loop because all cases share the folder: a pngs folder left by any one of
  // them would show here.
  EXPECT_FALSE(fs::exists(dir_ / "pngs")) << "nothing is drawn for a refused command";
  // Reads the first character of "an earlier video". A deleted or emptied file gives end of file,
  // which also differs from 'a'.
  EXPECT_EQ(std::ifstream(dir_ / "taken.mp4").get(), 'a') << "the earlier video is untouched";
}

// --multiplier 0 is the user's choice, not a scene that forgot the field.
TEST_F(CommandLineTest, BeatsWithMultiplierZeroDoesNotBlameAScene) {
  const fs::path song = dir_ / "song.wav";
  WriteWav16(song.string(), SynthesizeSong({1.0, 120, 1}), 48000, 2);
  engine::LogCapture log;
  std::istringstream in;
  std::ostringstream out, err;
  ASSERT_EQ(RunQuib({"beats", song.string(), "--multiplier", "0"}, in, out, err), 0) << err.str();
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // capture.
  EXPECT_EQ(log.Count("specturmMultipler"), 0u) << log.Lines().front();
  // The space after the 0 keeps a figure such as 0.5 from matching.
  EXPECT_NE(out.str().find("beats: 0 "), std::string::npos) << out.str();
}

// The field reference a template author reads beside docs/: every
// registered type, each field once with its kind and default.
TEST_F(CommandLineTest, SceneTypesListsEveryTypeWithItsFieldsKindsAndDefaults) {
  std::istringstream in;
  std::ostringstream one, oneErr;
  ASSERT_EQ(RunQuib({"scene", "types", "AudioSpectrum"}, in, one, oneErr), 0) << oneErr.str();
  EXPECT_EQ(one.str().rfind("AudioSpectrum (component)\n", 0), 0u) << one.str();
  // Columns widen with the widest kind: match name, kind and default apart from the spacing.
  for (const char* field : {R"(\n  masterMixer +\{"asset": "path"\} +null\n)",
                            R"(\n  specturmMultipler +float +0\.0\n)",
                            R"(\n  shouldPlayAudio +bool +false\n)",
                            R"(\n  audioSource +\{"ref": id\} +null\n)",
                            R"(\n  level +one of band\|onset\|pulse +"band"\n)"})
    EXPECT_TRUE(std::regex_search(one.str(), std::regex(field))) << field << "\n" << one.str();
  const std::string mult = "specturmMultipler ";
  // Equal first and last positions would also hold for a missing name, but the patterns above
  // already require this field.
  EXPECT_EQ(one.str().find(mult), one.str().rfind(mult)) << "visited twice, listed once";

  std::ostringstream all, allErr;
  ASSERT_EQ(RunQuib({"scene", "types"}, in, all, allErr), 0) << allErr.str();
  const std::string text = all.str();
  auto count = [&](const std::string& s) {
    size_t n = 0;
    // Restarting one character past each hit counts every occurrence and ends when find returns
    // npos.
    for (size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 1)) ++n;
    return n;
  };
  // The expected totals come from the registry, so a newly registered type must appear in the
  // listing without an edit here. The newline in the pattern ties it to the end of a heading line.
  EXPECT_EQ(count(" (component)\n"), engine::TypeRegistry::ComponentTypes().size());
  EXPECT_EQ(count(" (record)\n"), engine::TypeRegistry::RecordTypes().size());
  // The match runs from the heading into the next line, so main must be the first field listed
  // under ParticleSystem.
  EXPECT_NE(text.find("ParticleSystem (component)\n  main "), std::string::npos) << "nested records are opened";
  EXPECT_NE(text.find("one of Constant|Curve|TwoConstants"), std::string::npos) << "enumerations name their values";

  std::ostringstream none, noneErr;
  EXPECT_EQ(RunQuib({"scene", "types", "Nope"}, in, none, noneErr), 1);
  // Compares the whole of stderr, so this refusal must print its one line and nothing else.
  EXPECT_EQ(noneErr.str(), "quib scene types: no component or record type named 'Nope' ('quib scene types' lists them)\n");
}

}  // namespace
}  // namespace quib::app
