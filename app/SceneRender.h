#pragma once
// `quib scene render FILE.scene.json --at SECONDS [--at ...] --out DIR`:
// loads a scene or template file with the fixed clock and writes the screen
// at each time as DIR/at-<seconds>.png (three decimals), printing each path
// on `out` once the file is complete. Returns 0, or 1 after writing the
// reason to `err`.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
struct Image;
}

namespace quib::app {

struct PngRenderOptions {
  std::string scene;
  std::vector<double> times;
  std::string outDir;
  bool keepGoing = false;  // render a scene that had load problems
};

int RunSceneRenderPngs(const PngRenderOptions& options, std::ostream& out, std::ostream& err);

// Writes the picture `at` gives for each time (in order) as at-<seconds>.png
// in `outDir` (made when missing), each under a temporary name until whole,
// printing each path on `out`. Returns 0, or 1 after writing the reason to
// `err`.
int WritePngsAt(std::vector<double> times, const std::string& outDir,
                const std::function<const engine::Image&(double)>& at, std::ostream& out, std::ostream& err);

}  // namespace quib::app
