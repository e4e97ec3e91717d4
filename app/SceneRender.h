#pragma once
// `quib scene render FILE.scene.json --at SECONDS [--at ...] --out DIR`:
// loads a scene or template file with the fixed clock and writes the screen
// at each time as DIR/at-<seconds>.png (three decimals). Returns 0, or 1
// after writing the reason to `err`.

#include <ostream>
#include <string>
#include <vector>

namespace quib {

int RunSceneRenderPngs(const std::string& scenePath, const std::vector<double>& times, const std::string& outDir,
                       std::ostream& err);

}  // namespace quib
