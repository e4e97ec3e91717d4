// The host's template catalogue: any text must read as a catalogue or fail
// with ArgumentError, and the names the downloads would write under must stay
// inside their folders whatever the entries say.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "catalogue/records/DownloadPaths.h"
#include "catalogue/records/LyricsJson.h"
#include "engine/core/Errors.h"

namespace {

// Walks the path slash by slash for a segment that is exactly two dots: "/a/../b" matches,
// "/a/..b" does not.
bool HasDotDotSegment(const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    // Past the last segment this is path.size() + 1, which ends the loop.
    start = end + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quib::LyricsJson catalogue;
  try {
    catalogue = quib::LyricsJson::Parse(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const engine::ArgumentError&) {
    return 0;
  }
  if (!catalogue.hasLyricsTemplates && !catalogue.LyricsTemplates.empty()) __builtin_trap();
  for (const auto& entry : catalogue.LyricsTemplates) {
    // Only a hit is required, not this very entry, so duplicate ids pass.
    if (catalogue.Find(entry.UniqueIDNo) == nullptr) __builtin_trap();
    try {
      // The conversion must keep the value or throw: 65535 comes back as it is, 65536 and -1 must
      // raise OverflowError, and a throw for a value in range is itself a failure.
      if (quib::ToUInt16(entry.UniqueIDNo) != entry.UniqueIDNo) __builtin_trap();
    } catch (const quib::OverflowError&) {
      if (entry.UniqueIDNo >= 0 && entry.UniqueIDNo <= 65535) __builtin_trap();
    }
    std::string why;
    const std::string name = quib::ThumbnailFileName(entry.ImgPath, why);
    if (!name.empty() && (name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
                          std::memchr(name.data(), 0, name.size())))
      __builtin_trap();
    // Exactly one of the two is set: a refused name gives its reason, an accepted one leaves it
    // empty.
    if (name.empty() == why.empty()) __builtin_trap();
    // A path that is allowed must be absolute, without dot-dot segments and outside /data;
    // "/database/x" may pass, since only /data itself or the prefix "/data/" counts as inside.
    if (quib::BundlePathAllowed(entry.BundlePath, {"/data"}, why) &&
        (entry.BundlePath.empty() || entry.BundlePath[0] != '/' || HasDotDotSegment(entry.BundlePath) ||
         entry.BundlePath == "/data" || entry.BundlePath.starts_with("/data/")))
      __builtin_trap();
  }
  return 0;
}
