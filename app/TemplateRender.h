#pragma once
// `quib scene render TEMPLATE.prefab.json --at SECONDS [--audio SONG]
// [--lyrics FILE] [--photos P1,P2] --out DIR`: places the template in an
// editor preview the way the editor does (the template loader puts it over
// the photos, its cameras on the preview texture; the song and lyrics go
// through the editor's song loader, so lyric lines and beat effects follow
// the song), runs the song up to each time and writes the screen as
// DIR/at-<seconds>.png. The photos step through in turn over the song.
// TEMPLATE may be a bundle (.bundle) with [--object NAME]: its object is
// placed with the bundle's own assets.
// With --audio and --out OUT.mp4 instead of --at: a video of the template
// playing the song, recorded as the scene video is.

#include <ostream>
#include <string>
#include <vector>

#include "app/SceneVideo.h"

namespace quib::app {

struct TemplateRenderOptions {
  std::string templatePath;
  std::vector<double> times;
  std::string outDir;
  std::string audio;
  std::string lyrics;
  std::vector<std::string> photos;
  bool keepGoing = false;
  std::string object;  // a bundle's object to place; empty: its only one
};

// A template bundle (placed by object name) rather than a template file.
bool IsBundlePath(const std::string& path);

int RunTemplateRenderPngs(const TemplateRenderOptions& options, std::ostream& out, std::ostream& err);
// `video` names the song, OUT and the video's settings; the template's stage replaces its scene.
int RunTemplateRenderVideo(const TemplateRenderOptions& options, VideoRenderOptions video, std::ostream& err);

}  // namespace quib::app
