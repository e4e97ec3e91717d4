// `quib scene render --at`: the template author's tool writes the screen at
// the asked times as PNGs, names each file it wrote, refuses bad requests
// with a clear line, and fails a scene whose load had problems.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/SceneCommand.h"
#include "engine/core/Log.h"
#include "tests/support/DiskLimits.h"

namespace quib::app {
namespace {

namespace fs = std::filesystem;

class SceneRenderTool : public ::testing::Test {
 protected:
  void SetUp() override {
    stderrWas_ = engine::Log::SetStderr(false);
    dir_ = fs::temp_directory_path() / ("quib-pngs-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    engine::Log::SetStderr(stderrWas_);
  }
  const std::string demo_ = std::string(QUIB_SOURCE_DIR) + "/scenes/demo/demo.scene.json";
  fs::path dir_;
  bool stderrWas_ = true;
};

TEST_F(SceneRenderTool, WritesTheScreenAtEachTimeAndNamesEachFile) {
  const fs::path out = dir_ / "pngs";
  std::ostringstream o, e;
  ASSERT_EQ(RunSceneCommand({"render", demo_, "--at", "2", "--at", "0.5", "--out", out.string()}, o, e), 0) << e.str();
  EXPECT_EQ(o.str(), (out / "at-0.500.png").string() + "\n" + (out / "at-2.000.png").string() + "\n");
  for (const char* name : {"at-0.500.png", "at-2.000.png"}) {
    cairo_surface_t* s = cairo_image_surface_create_from_png((out / name).c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << name;
    EXPECT_EQ(cairo_image_surface_get_width(s), 720);
    EXPECT_EQ(cairo_image_surface_get_height(s), 1280);
    cairo_surface_destroy(s);
  }
  // Particles and the zoom move the picture between the two times.
  EXPECT_NE(fs::file_size(out / "at-0.500.png"), fs::file_size(out / "at-2.000.png"));
  EXPECT_EQ(std::distance(fs::directory_iterator(out), {}), 2) << "no temporary file is left";

  struct Bad {
    std::vector<std::string> args;
    int status;
    const char* says;
  } bad[] = {
      {{"render", demo_, "--out", out.string()}, 2, "give at least one --at"},
      {{"render", (out / "nothing.scene.json").string(), "--at", "1", "--out", out.string()}, 1, "no scene file"},
      {{"render", demo_, "--at", "-1", "--out", out.string()}, 2, "--at takes a number from 0 to 3600"},
      {{"render", demo_, "--at"}, 2, "needs a value"},
  };
  for (auto& b : bad) {
    std::ostringstream bo, be;
    EXPECT_EQ(RunSceneCommand(b.args, bo, be), b.status) << be.str();
    EXPECT_NE(be.str().find(b.says), std::string::npos) << be.str();
  }
}

// A scene copied away from its pictures, a component type that does not
// exist and a member of the wrong type: each is listed, and nothing is drawn
// unless the author asks for it anyway.
TEST_F(SceneRenderTool, LoadProblemsAreListedAndFailTheRenderUnlessKeepGoing) {
  const fs::path copy = dir_ / "elsewhere" / "demo.scene.json";
  fs::create_directories(copy.parent_path());
  fs::copy_file(demo_, copy);
  const fs::path small = dir_ / "small.scene.json";
  std::ofstream(small) << R"({"name": "small", "objects": [{"name": "Thing", "components": [
      {"type": "Transform"}, {"type": "NoSuchComponent"}, {"type": "Camera", "orthographicSize": "big"}]}]})";

  struct Scene {
    fs::path file;
    std::vector<std::string> problems;
  } scenes[] = {
      {copy, {"cannot load texture", "photo1.jpg", "photo2.jpg"}},
      {small, {"unknown component type 'NoSuchComponent'", "orthographicSize"}},
  };
  for (const auto& s : scenes) {
    SCOPED_TRACE(s.file.string());
    const fs::path out = dir_ / ("out-" + s.file.stem().string());
    std::ostringstream o, e;
    EXPECT_EQ(RunSceneCommand({"render", s.file.string(), "--at", "0.5", "--out", out.string()}, o, e), 1);
    for (const auto& p : s.problems) EXPECT_NE(e.str().find(p), std::string::npos) << e.str();
    EXPECT_NE(e.str().find("--keep-going"), std::string::npos) << e.str();
    EXPECT_FALSE(fs::exists(out / "at-0.500.png"));

    std::ostringstream ko, ke;
    EXPECT_EQ(
        RunSceneCommand({"render", s.file.string(), "--at", "0.5", "--out", out.string(), "--keep-going"}, ko, ke), 0)
        << ke.str();
    for (const auto& p : s.problems) EXPECT_NE(ke.str().find(p), std::string::npos) << ke.str();
    EXPECT_TRUE(fs::exists(out / "at-0.500.png"));
  }
}

// A disk that fills while a picture is written leaves no cut-off picture
// under the name of a finished one.
TEST_F(SceneRenderTool, AFailedPictureWriteLeavesNoFileBehind) {
  const fs::path out = dir_ / "full";
  fs::create_directories(out);
  const auto outcome = quib::test::RunInChild([&] {
    quib::test::LimitFileSize(64 * 1024);  // a frame of the demo is over 700 KB
    std::ostringstream o, e;
    const int status = RunSceneCommand({"render", demo_, "--at", "0.5", "--out", out.string()}, o, e);
    return std::to_string(status) + "\n" + e.str();
  });
  EXPECT_EQ(outcome.output.substr(0, 2), "1\n") << outcome.output;
  EXPECT_NE(outcome.output.find("quib scene render: cannot write"), std::string::npos) << outcome.output;
  EXPECT_TRUE(fs::is_empty(out)) << "nor a temporary one";
}

}  // namespace
}  // namespace quib::app
