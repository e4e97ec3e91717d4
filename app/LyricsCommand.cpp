/*
 * Converts lyrics timing files to the JSON record through a small subcommand dispatcher. The input
 * is read and turned into text in full before any output starts, so a failed read leaves an
 * existing target untouched. The text then goes to standard output or, through a temporary file,
 * to the target.
 */
#include "app/LyricsCommand.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>

#include "app/CommandLine.h"
#include "shell/records/LyricsFormats.h"

namespace quib::app {
namespace {

// Written beside the target and renamed, so F.json is never half a record.
void WriteWhole(const std::string& path, const std::string& text) {
  std::filesystem::path target(path);
  std::filesystem::path part = target;
  // The process id keeps two runs with the same target off each other's temporary file. Staying in
  // the target's folder lets rename replace it in one step.
  part += ".part-" + std::to_string(::getpid());
  {
    std::ofstream f(part, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot write " + path);
    f << text;
    // Buffered bytes may fail only when written out, so the flush must come before the state is
    // tested.
    f.flush();
    if (!f) {
      std::error_code ec;
      std::filesystem::remove(part, ec);
      throw std::runtime_error("writing " + path + " failed");
    }
  }
  std::error_code ec;
  std::filesystem::rename(part, target, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    throw std::runtime_error("cannot write " + path + ": " + ec.message());
  }
}

int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string file;
  std::string target;
  CommandLine cli("lyrics convert", {"FILE [--out F.json]"},
                  "Reads lyrics timing (the app's JSON record, LRC or SRT) and writes the JSON record\n"
                  "the host sends, to F.json or to standard output.");
  cli.Positional("FILE", file);
  cli.Text("--out", "F.json", "write the record here (replaced whole) instead of standard output", target);
  return RunCommand(cli, err, [&] {
    if (!cli.Parse(args, out)) return 0;
    LyricalData data = ReadLyricsFile(file);
    std::string json = LyricsToJson(data) + "\n";
    if (target.empty()) {
      out << json;
    } else {
      WriteWhole(target, json);
      // The line count goes to err, apart from the record.
      err << target << ": " << data._LyricalContent.size() << " lines\n";
    }
    return 0;
  });
}

}  // namespace

int RunLyrics(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CommandLine cli("lyrics", {"convert FILE [--out F.json]"},
                  "Lyrics timing tools: convert turns JSON, LRC or SRT into the JSON record.");
  return RunSubcommands(cli, {{"convert", RunConvert}}, args, out, err);
}

}  // namespace quib::app
