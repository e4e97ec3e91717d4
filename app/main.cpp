// quib: renders lyric music videos from a song, a lyrics timing file and photos.
//
//   quib host [options]      speak the host protocol (JSON lines) on stdin/stdout
//   quib scene render ...    draw a scene file to PNGs (or, with --audio, to MP4)
//   quib beats SONG          the song's beats as the effects see them
//   quib synth OUT.wav      write a synthesized song
//   quib lyrics convert F    lyrics timing (JSON, LRC, SRT) as the JSON record
//   quib help

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/BeatsCommand.h"
#include "app/HostSession.h"
#include "app/LyricsCommand.h"
#include "app/SceneCommand.h"
#include "app/SynthCommand.h"

namespace {

void Usage(std::ostream& out) {
  out << "usage:\n"
         "  quib host [--standalone] [--clock wall|fixed] [--data-dir DIR] [--video-dir DIR]\n"
         "            [--thumb-dir DIR] [--bundle-dir DIR] [--scenes DIR] [--log] [--seed N]\n"
         "            [--screen WxH] [--product-name NAME]\n"
         "  quib scene render FILE.scene.json --at SECONDS [--at ...] --out DIR\n"
         "  quib scene render FILE.scene.json --audio SONG --out OUT.mp4 [--seconds S]\n"
         "  quib beats SONG [--level band|onset] [--bias B] [--suggest] [--reference FILE] ... (--help)\n"
         "  quib synth OUT.wav [--seconds S] [--bpm B] [--seed N]\n"
         "  quib lyrics convert FILE [--out F.json]\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "help" || args[0] == "--help") {
    Usage(args.empty() ? std::cerr : std::cout);
    return args.empty() ? 2 : 0;
  }
  std::string command = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  try {
    if (command == "beats") return quib::app::RunBeats(rest, std::cout, std::cerr);
    if (command == "scene") return quib::app::RunSceneCommand(rest, std::cout, std::cerr);
    if (command == "lyrics") return quib::app::RunLyrics(rest, std::cout, std::cerr);
    if (command == "synth") return quib::app::RunSynth(rest, std::cout, std::cerr);
    if (command == "host") return quib::app::RunHost(quib::app::ParseHostOptions(rest), std::cin, std::cout, std::cerr);
  } catch (const std::invalid_argument& e) {
    std::cerr << "quib " << command << ": " << e.what() << "\n";
    Usage(std::cerr);
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "quib " << command << ": " << e.what() << "\n";
    return 1;
  }
  std::cerr << "quib: unknown command " << command << "\n";
  Usage(std::cerr);
  return 2;
}
