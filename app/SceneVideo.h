#pragma once
// `quib scene render FILE.scene.json --audio SONG --out OUT.mp4 [--seconds S]`:
// plays the song through an audio source of the scene (the one the analyser
// hears), runs the fixed clock frame by frame, records the screen and the
// song, and stops at the song's end or after S seconds, whichever comes
// first. The file appears at OUT only once complete. A failure (the
// recorder's included), Ctrl-C or SIGTERM stop the render at once and remove
// what it wrote, in the cache and beside OUT.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace quib::app {

class AppRun;

struct VideoRenderOptions {
  std::string scene;
  std::string audio;
  std::string out;
  double seconds = -1;  // < 0: the song's length
  bool progress = true;  // a progress bar when stderr is a terminal
  bool overwrite = false;  // replace an existing OUT
  bool keepGoing = false;  // render a scene that had load problems
  std::optional<std::string> cacheDir;  // default: the user's cache folder
  // Makes the run in place of loading `scene` (a template's stage); the caller keeps it alive.
  std::function<AppRun&()> makeRun;
};

// Returns 0, 1 after a failure (one line on `err`), or 128 + the signal that stopped it.
int RunSceneRenderVideo(const VideoRenderOptions& options, std::ostream& err);

}  // namespace quib::app
