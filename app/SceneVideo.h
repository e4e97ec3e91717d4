#pragma once
// `quib scene render FILE.scene.json --audio SONG --out OUT.mp4 [--seconds S]`:
// plays the song through an audio source of the scene (the one the analyser
// hears), runs the fixed clock frame by frame, records the screen and the
// song, and stops at the song's end or after S seconds. The file appears at
// OUT only once complete.

#include <iosfwd>
#include <string>

namespace quib::app {

struct VideoRenderOptions {
  std::string scene;
  std::string audio;
  std::string out;
  double seconds = -1;  // < 0: the song's length
  bool progress = true;  // a progress bar when stderr is a terminal
};

int RunSceneRenderVideo(const VideoRenderOptions& options, std::ostream& err);

}  // namespace quib::app
