/*
 * Turns the words after `quib scene` into one call of a renderer or of the type listing.
 * RunSceneCommand picks the subcommand; for render, RunRender lets the CommandLine fill its local
 * variables and then asks two questions: is the file a template or a plain scene, and is the
 * result a video or pictures. Each of the four answers has its own renderer, and combinations that
 * make no sense throw UsageError before the renderer is called. The type registry is filled ahead
 * of each renderer call. The renderer's status becomes the command's status.
 */
#include "app/SceneCommand.h"

#include <algorithm>
#include <limits>
#include <ostream>

#include "app/CommandLine.h"
#include "app/SceneRender.h"
#include "app/SceneTypes.h"
#include "app/SceneVideo.h"
#include "app/TemplateRender.h"
#include "app/Setup.h"

namespace quib::app {

namespace {

// Songs are at most an hour long; so is anything worth drawing.
constexpr NumberRange kTimeRange{0, 3600};
// Any length: the song's end ends the video anyway.
constexpr NumberRange kLengthRange{0, std::numeric_limits<double>::infinity(), true};

// Only the path's tail is lowered, so `ending` must be given in lower case: "Clip.MP4" ends with
// ".mp4", but nothing ends with ".MP4". The lambda takes unsigned char because tolower is
// undefined for negative char values, which bytes of UTF-8 names can be.
bool EndsWith(const std::string& path, const std::string& ending) {
  if (path.size() < ending.size()) return false;
  std::string end = path.substr(path.size() - ending.size());
  std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
  return end == ending;
}

// Empty pieces are dropped, so "" gives an empty list and "a,,b," gives a and b.
std::vector<std::string> SplitCommas(const std::string& list) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from <= list.size()) {
    // Without a further comma find gives npos, and min turns that into the list's size; `from`
    // then becomes size + 1, which ends the loop. The loop needs this cap, as npos + 1 would wrap
    // to 0 and start over.
    const size_t comma = std::min(list.find(',', from), list.size());
    if (comma > from) out.push_back(list.substr(from, comma - from));
    from = comma + 1;
  }
  return out;
}

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string scene, outPath, audio, lyrics, photos, object;
  std::vector<double> times;
  // Negative stands for "not given". The option takes lengths above 0 only, so the `seconds >= 0`
  // tests below mean that the user gave --seconds.
  double seconds = -1;
  bool overwrite = false, keepGoing = false;
  std::optional<std::string> cacheDir;
  CommandLine cli("scene render",
                  {"FILE.scene.json --at SECONDS [--at ...] --out DIR",
                   "FILE.scene.json --audio SONG --out OUT.mp4 [--seconds S] [-y]",
                   "TEMPLATE.prefab.json --at SECONDS [--at ...] [--audio SONG] [--lyrics FILE] [--photos P1,P2] --out DIR",
                   "TEMPLATE.prefab.json --audio SONG [--lyrics FILE] [--photos P1,P2] --out OUT.mp4 [--seconds S] [-y]",
                   "TEMPLATE.bundle [--object NAME] ... (as for a template file)"},
                  "Draws a scene or template file: the screen at each --at time as DIR/at-<seconds>.png\n"
                  "(each path printed once written), or with --audio a video of the scene playing the\n"
                  "song, H.264 + AAC in MP4, 720 x 1280 at 30 fps. Problems while the scene loads (a\n"
                  "missing picture, an unknown component, a member of the wrong type) are listed and\n"
                  "nothing is rendered unless --keep-going is given. A template (.prefab.json) is placed in\n"
                  "the editor's preview over the photos, with the song and lyrics loaded as the editor\n"
                  "loads them, so each PNG (or the video) shows the lyric line and the beat effects of that\n"
                  "moment. A template bundle (.bundle) is placed the same way, with the bundle's own assets.");
  cli.Positional("FILE.scene.json", scene);
  cli.Numbers("--at", "SECONDS", "draw the screen at this time, 0 to 3600 (repeatable)", times, kTimeRange);
  cli.Text("--out", "PATH", "the folder for PNGs (made when missing; PNGs of the same times are replaced), or the .mp4 file to write", outPath);
  cli.Text("--audio", "SONG", "render a video playing this song (a template: play it up to each --at time)", audio);
  cli.Text("--lyrics", "FILE", "a template's lyrics timing file (JSON, LRC or SRT)", lyrics);
  cli.Text("--photos", "P1,P2", "the photos behind a template, in turn over the song (comma-separated)", photos);
  cli.Text("--object", "NAME", "the bundle's object to place (default: its only one)", object);
  cli.Number("--seconds", "S",
             "the video's length in seconds, above 0; past the song's end the video ends with the song "
             "(default: the whole song)",
             seconds, kLengthRange);
  cli.Flag("--overwrite", "replace OUT.mp4 when it exists (otherwise an existing file is refused)", overwrite);
  cli.Alias("-y", "--overwrite");
  cli.Flag("--keep-going", "render even when the scene had problems while loading", keepGoing);
  cli.Text("--cache-dir", "DIR", "the folder for partial files (default: quib-cache-<uid> in the temporary folder)",
           cacheDir);
  return RunCommand(cli, err, [&] {
    if (!cli.Parse(args, out)) return 0;
    if (outPath.empty()) throw UsageError("give --out");
    if (!object.empty() && !IsBundlePath(scene)) throw UsageError("--object names an object of a template bundle (.bundle)");
    // Templates are settled completely inside this branch; what follows it may take the file for a
    // plain scene.
    if (EndsWith(scene, ".prefab.json") || IsBundlePath(scene)) {
      const TemplateRenderOptions t{scene, times, outPath, audio, lyrics, SplitCommas(photos), keepGoing, object};
      RegisterAllTypes();
      // For a template, --audio together with --at is allowed and gives pictures, the song being
      // played up to each time. It asks for a video only when no --at was given.
      if (times.empty() && !audio.empty()) {
        if (!EndsWith(outPath, ".mp4")) throw UsageError("--out must name an .mp4 file, not '" + outPath + "'");
        // The second argument is filled by position in the order VideoRenderOptions declares its
        // members; the bare true is `progress`. Its makeRun stays empty here.
        const int status = RunTemplateRenderVideo(t, {scene, audio, outPath, seconds, true, overwrite, keepGoing, cacheDir}, err);
        // The path is printed for a finished video only: the status is otherwise 1, or 128 plus
        // the signal that stopped the render.
        if (status == 0) out << outPath << "\n";
        return status;
      }
      if (times.empty()) throw UsageError("give at least one --at SECONDS, or --audio SONG for a video");
      // Refused rather than ignored, since pictures have no length.
      if (seconds >= 0) throw UsageError("--seconds is the length of a video: it needs --audio and no --at");
      return RunTemplateRenderPngs(t, out, err);
    }
    if (!lyrics.empty() || !photos.empty()) throw UsageError("--lyrics and --photos go with a template (.prefab.json)");
    if (!audio.empty()) {
      // Unlike a template, a plain scene cannot combine the two: its picture renderer takes no
      // song.
      if (!times.empty()) throw UsageError("--at draws pictures and --audio a video: give one of them");
      if (!EndsWith(outPath, ".mp4")) throw UsageError("--out must name an .mp4 file, not '" + outPath + "'");
      RegisterAllTypes();
      // Filled by position too. Several neighbouring members are bool, so reordering them in the
      // struct would still compile and would swap their meaning.
      VideoRenderOptions v{scene, audio, outPath, seconds, true, overwrite, keepGoing, cacheDir};
      const int status = RunSceneRenderVideo(v, err);
      if (status == 0) out << outPath << "\n";
      return status;
    }
    if (times.empty()) throw UsageError("give at least one --at SECONDS, or --audio SONG for a video");
    if (seconds >= 0) throw UsageError("--seconds is the length of a video: it needs --audio");
    // AppRun's constructor registers the types again, so registration has to bear being repeated
    // within one process.
    RegisterAllTypes();
    return RunSceneRenderPngs({scene, times, outPath, keepGoing}, out, err);
  });
}

}  // namespace

// A new subcommand needs an entry in the table below as well as in the usage lines, which are
// written by hand.
int RunSceneCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CommandLine cli("scene", {"render FILE.scene.json ...", "types [TYPE]"},
                  "Tools for template authors: render draws a scene to PNGs or MP4; types lists every\n"
                  "component and record type with its fields.");
  return RunSubcommands(cli, {{"render", RunRender}, {"types", RunSceneTypes}}, args, out, err);
}

}  // namespace quib::app
