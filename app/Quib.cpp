/*
 * Sends a command line to the function that runs it. The first argument picks the command, the
 * rest go on without it, and the callee's return value becomes the exit status unchanged. Only the
 * host command also gets the input stream; the others get just the two output streams. Usage goes
 * to `out` with status 0 when it was asked for, and to `err` with status 2 when the command is
 * absent or unknown.
 */
#include "app/Quib.h"

#include <ostream>

#include "app/BeatsCommand.h"
#include "app/HostSession.h"
#include "app/LyricsCommand.h"
#include "app/RenderCommand.h"
#include "app/SceneCommand.h"
#include "app/SynthCommand.h"

namespace quib::app {

namespace {

void Usage(std::ostream& out) {
  out << "usage: quib COMMAND [options]   ('quib COMMAND --help' lists a command's options)\n"
         "\n"
         "  render        make a video as the app does: template, song, photos and lyrics to MP4\n"
         "  host          run the system as the host app embeds it: JSON lines on stdin/stdout\n"
         "  scene render  draw a scene or template file to PNGs, or with --audio to MP4\n"
         "  scene types   every component and record type with its fields, kinds and defaults\n"
         "  beats         a song's beats as the effects see them\n"
         "  synth         write a synthesized song as WAV\n"
         "  lyrics        convert lyrics timing (JSON, LRC, SRT) to the JSON record the host sends\n"
         "\n"
         "Exit status: 0 done, 1 the work failed, 2 the command line was wrong.\n";
}

}  // namespace

int RunQuib(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    Usage(err);
    return 2;
  }
  const std::string& command = args[0];
  if (command == "help" || command == "-h" || command == "--help") {
    Usage(out);
    return 0;
  }
  // `args` is not empty here, so begin() + 1 is valid; with a single argument it equals end() and
  // `rest` is empty.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "beats") return RunBeats(rest, out, err);
  if (command == "scene") return RunSceneCommand(rest, out, err);
  if (command == "synth") return RunSynth(rest, out, err);
  if (command == "lyrics") return RunLyrics(rest, out, err);
  if (command == "host") return RunHostCommand(rest, in, out, err);
  if (command == "render") return RunRender(rest, out, err);
  err << "quib: unknown command '" << command << "'\n";
  Usage(err);
  return 2;
}

}  // namespace quib::app
