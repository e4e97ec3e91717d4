#include "app/SceneRender.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/Setup.h"
#include "engine/render/PngFile.h"

namespace quib {

int RunSceneRenderPngs(const std::string& scenePath, const std::vector<double>& times, const std::string& outDir,
                       std::ostream& err) {
  if (times.empty()) {
    err << "scene render: give at least one --at SECONDS\n";
    return 1;
  }
  for (double t : times)
    if (!(t >= 0)) {
      err << "scene render: time " << t << " is not a non-negative number of seconds\n";
      return 1;
    }
  if (!std::filesystem::is_regular_file(scenePath)) {
    err << "scene render: no scene file '" << scenePath << "'\n";
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    err << "scene render: cannot make '" << outDir << "': " << ec.message() << "\n";
    return 1;
  }
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  try {
    app::AppRun run(app::SceneRunSettings(app::RunMode::ScenePng, scenePath));
    for (double t : sorted) {
      char name[64];
      std::snprintf(name, sizeof name, "at-%.3f.png", t);
      engine::WritePng(run.At(t), (std::filesystem::path(outDir) / name).string());
    }
  } catch (const std::exception& e) {
    err << "scene render: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace quib
