// `quib scene render --at`: the template author's tool writes the screen at
// the asked times as PNGs, and refuses bad requests with a clear line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cairo.h>

#include <filesystem>
#include <sstream>

#include "app/SceneCommand.h"
#include "engine/core/Log.h"

namespace quib::app {
namespace {

namespace fs = std::filesystem;

TEST(SceneRenderTool, WritesTheScreenAtEachTime) {
  engine::Log::SetStderr(false);
  fs::path out = fs::temp_directory_path() / ("quib-pngs-" + std::to_string(::getpid()));
  fs::remove_all(out);
  std::ostringstream o, e;
  std::string scene = std::string(QUIB_SOURCE_DIR) + "/scenes/demo/demo.scene.json";
  ASSERT_EQ(RunSceneCommand({"render", scene, "--at", "2", "--at", "0.5", "--out", out.string()}, o, e), 0) << e.str();
  for (const char* name : {"at-0.500.png", "at-2.000.png"}) {
    cairo_surface_t* s = cairo_image_surface_create_from_png((out / name).c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << name;
    EXPECT_EQ(cairo_image_surface_get_width(s), 720);
    EXPECT_EQ(cairo_image_surface_get_height(s), 1280);
    cairo_surface_destroy(s);
  }
  // Particles and the zoom move the picture between the two times.
  EXPECT_NE(fs::file_size(out / "at-0.500.png"), fs::file_size(out / "at-2.000.png"));

  struct Bad {
    std::vector<std::string> args;
    const char* says;
  } bad[] = {
      {{"render", scene, "--out", out.string()}, "--at"},
      {{"render", (out / "nothing.scene.json").string(), "--at", "1", "--out", out.string()}, "no scene file"},
      {{"render", scene, "--at", "-1", "--out", out.string()}, "non-negative"},
      {{"render", scene, "--at"}, "needs a value"},
  };
  for (auto& b : bad) {
    std::ostringstream bo, be;
    EXPECT_NE(RunSceneCommand(b.args, bo, be), 0);
    EXPECT_NE(be.str().find(b.says), std::string::npos) << be.str();
  }
  fs::remove_all(out);
  engine::Log::SetStderr(true);
}

}  // namespace
}  // namespace quib::app
