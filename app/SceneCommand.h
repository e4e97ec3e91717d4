#pragma once
// `quib scene render FILE.scene.json --at SECONDS [--at ...] --out DIR`
// `quib scene render FILE.scene.json --audio SONG --out OUT.mp4 [--seconds S]`

#include <iosfwd>
#include <string>
#include <vector>

namespace quib::app {

int RunSceneCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quib::app
