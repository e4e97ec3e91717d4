/*
 * Draws a scene at the requested times and writes each picture as a PNG. RunSceneRenderPngs loads
 * the scene into an AppRun and passes WritePngsAt a callback that advances it, so the file
 * handling knows nothing of where pictures come from.
 */
#include "app/SceneRender.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/SceneProblems.h"
#include "app/Setup.h"
#include "engine/render/PngFile.h"

namespace quib::app {

namespace fs = std::filesystem;

int RunSceneRenderPngs(const PngRenderOptions& o, std::ostream& out, std::ostream& err) {
  const std::string prefix = "quib scene render: ";
  if (!fs::is_regular_file(o.scene)) {
    err << prefix << "no scene file '" << o.scene << "'\n";
    return 1;
  }
  try {
    std::unique_ptr<AppRun> run;
    {
      // The capture covers the load alone. Leaving this block restores the log's own output, so
      // messages logged while drawing are not swallowed.
      SceneProblems problems;
      run = std::make_unique<AppRun>(SceneRunSettings(RunMode::ScenePng, o.scene));
      if (!problems.Report("scene render", o.keepGoing, err)) return 1;
    }
    return WritePngsAt(o.times, o.outDir, [&](double t) -> const engine::Image& { return run->At(t); }, out, err);
  } catch (const std::exception& e) {
    err << prefix << e.what() << "\n";
    return 1;
  }
}

int WritePngsAt(std::vector<double> times, const std::string& outDir,
                const std::function<const engine::Image&(double)>& at, std::ostream& out, std::ostream& err) {
  const std::string prefix = "quib scene render: ";
  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (ec || !fs::is_directory(outDir)) {
    err << prefix << "cannot make the folder '" << outDir << "'" << (ec ? ": " + ec.message() : "") << "\n";
    return 1;
  }
  // A run only moves forward: AppRun::At throws for a time before its current frame, so --at 5
  // --at 2 must be drawn as 2, then 5.
  std::sort(times.begin(), times.end());
  fs::path partial;
  try {
    for (double t : times) {
      char name[64];
      std::snprintf(name, sizeof name, "at-%.3f.png", t);
      const fs::path file = fs::path(outDir) / name;
      // A full disk must not leave a cut-off picture under the final name.
      partial = fs::path(outDir) / ("." + std::string(name) + "." + std::to_string(::getpid()) + ".part");
      engine::WritePng(at(t), partial.string());
      // Both names lie in the same folder, so the rename replaces an older picture in one step.
      fs::rename(partial, file);
      partial.clear();
      out << file.string() << "\n";
    }
  } catch (const std::exception& e) {
    // Pictures finished before the failure stay; only the unfinished one goes.
    if (!partial.empty()) fs::remove(partial, ec);
    err << prefix << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace quib::app
