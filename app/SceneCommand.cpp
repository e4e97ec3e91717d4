#include "app/SceneCommand.h"

#include <ostream>
#include <stdexcept>

#include "app/SceneRender.h"
#include "app/SceneVideo.h"
#include "app/Setup.h"

namespace quib::app {

int RunSceneCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] != "render") {
    err << "usage: quib scene render FILE.scene.json --at SECONDS [--at ...] --out DIR\n"
           "       quib scene render FILE.scene.json --audio SONG --out OUT.mp4 [--seconds S]\n";
    return 2;
  }
  std::string scene, outPath, audio;
  std::vector<double> times;
  double seconds = -1;
  try {
    for (size_t i = 1; i < args.size(); ++i) {
      auto next = [&]() -> std::string {
        if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
        return args[++i];
      };
      const std::string& a = args[i];
      if (a == "--at") times.push_back(std::stod(next()));
      else if (a == "--out") outPath = next();
      else if (a == "--audio") audio = next();
      else if (a == "--seconds") seconds = std::stod(next());
      else if (scene.empty() && a.rfind("--", 0) != 0) scene = a;
      else throw std::invalid_argument("unknown option " + a);
    }
  } catch (const std::logic_error& e) {
    err << "quib scene render: " << e.what() << "\n";
    return 2;
  }
  if (scene.empty() || outPath.empty()) {
    err << "quib scene render: give a scene file and --out\n";
    return 2;
  }
  RegisterAllTypes();
  if (!audio.empty()) {
    int status = RunSceneRenderVideo({scene, audio, outPath, seconds, true}, err);
    if (status == 0) out << outPath << "\n";
    return status;
  }
  return RunSceneRenderPngs(scene, times, outPath, err);
}

}  // namespace quib::app
