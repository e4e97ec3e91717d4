#include "app/LyricsCommand.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>

#include "shell/records/LyricsFormats.h"

namespace quib::app {
namespace {

constexpr const char* kUsage = "usage: quib lyrics convert FILE [--out F.json]\n";

struct ConvertOptions {
  std::string file;
  std::string out;
};

ConvertOptions Parse(const std::vector<std::string>& args) {
  ConvertOptions o;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--out") {
      if (i + 1 >= args.size()) throw std::invalid_argument("--out needs a value");
      o.out = args[++i];
    } else if (!a.empty() && a[0] == '-') {
      throw std::invalid_argument("unknown option " + a);
    } else if (o.file.empty()) {
      o.file = a;
    } else {
      throw std::invalid_argument("one lyrics file only");
    }
  }
  if (o.file.empty()) throw std::invalid_argument("convert needs a lyrics file");
  return o;
}

// Written beside the target and renamed, so F.json is never half a record.
void WriteWhole(const std::string& path, const std::string& text) {
  std::filesystem::path target(path);
  std::filesystem::path part = target;
  part += ".part-" + std::to_string(::getpid());
  {
    std::ofstream f(part, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot write " + path);
    f << text;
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

}  // namespace

int RunLyrics(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const char* prefix = "quib lyrics: ";
  if (!args.empty() && (args[0] == "--help" || args[0] == "help" ||
                        (args[0] == "convert" && args.size() > 1 && args[1] == "--help"))) {
    out << kUsage;
    return 0;
  }
  if (args.empty() || args[0] != "convert") {
    err << prefix << (args.empty() ? "needs a subcommand" : "unknown subcommand " + args[0]) << "\n" << kUsage;
    return 2;
  }
  ConvertOptions o;
  try {
    o = Parse(args);
  } catch (const std::invalid_argument& e) {
    err << prefix << e.what() << "\n" << kUsage;
    return 2;
  }
  try {
    LyricalData data = ReadLyricsFile(o.file);
    std::string json = LyricsToJson(data) + "\n";
    if (o.out.empty()) {
      out << json;
    } else {
      WriteWhole(o.out, json);
      err << o.out << ": " << data._LyricalContent.size() << " lines\n";
    }
  } catch (const std::exception& e) {
    err << prefix << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace quib::app
