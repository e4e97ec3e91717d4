// `quib render` checks what it is given before any work: a missing or bad
// input names its option, exits 2 and leaves nothing at OUT.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/RenderCommand.h"
#include "app/SynthCommand.h"

namespace quib::app {
namespace {

namespace fs = std::filesystem;

TEST(RenderCommand, BadInputsNameTheirOptionAndWriteNothing) {
  const fs::path dir = fs::temp_directory_path() / ("quib-render-args-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ostringstream so, se;
  ASSERT_EQ(RunSynth({(dir / "song.wav").string(), "--seconds", "1"}, so, se), 0) << se.str();
  std::ofstream(dir / "photo.jpg") << "a photo";
  std::ofstream(dir / "words.txt") << "not a song";
  const std::string song = (dir / "song.wav").string(), photo = (dir / "photo.jpg").string();
  const std::string out = (dir / "out.mp4").string();
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"--song", song, "--photos", photo, "--out", out}, "--template is required"},
      {{"--template", "1", "--photos", photo, "--out", out}, "--song is required"},
      {{"--template", "1", "--song", song, "--out", out}, "--photos is required"},
      {{"--template", "1", "--song", song, "--photos", photo}, "--out is required"},
      {{"--template", "one", "--song", song, "--photos", photo, "--out", out}, "--template"},
      {{"--template", "1", "--song", (dir / "none.wav").string(), "--photos", photo, "--out", out}, "--song: no file"},
      {{"--template", "1", "--song", (dir / "words.txt").string(), "--photos", photo, "--out", out}, "--song: "},
      {{"--template", "1", "--song", song, "--photos", photo + "," + (dir / "gone.jpg").string(), "--out", out},
       "--photos: no file"},
      {{"--template", "1", "--song", song, "--photos", photo, "--lyrics", (dir / "none.lrc").string(), "--out", out},
       "--lyrics: no file"},
      {{"--template", "1", "--song", song, "--photos", photo, "--theme", "-2", "--out", out}, "--theme"},
      {{"--template", "1", "--song", song, "--photos", photo, "--out", (dir / "no" / "out.mp4").string()}, "--out: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    std::ostringstream o, e;
    EXPECT_EQ(RunRender(c.args, o, e), 2);
    EXPECT_NE(e.str().find("quib render: " + c.says), std::string::npos) << e.str();
    EXPECT_FALSE(fs::exists(out));
  }
  std::ostringstream help, none;
  EXPECT_EQ(RunRender({"--help"}, help, none), 0);
  for (const char* option : {"--template", "--song", "--photos", "--lyrics", "--theme", "--out", "--overwrite"})
    EXPECT_NE(help.str().find(option), std::string::npos) << option;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quib::app
