/*
 * Decides, from catalogue text, which file names and paths a download may use, by pure checks that
 * write nothing themselves. A refusal comes back as an empty name or false, with the reason in
 * `why`. `why` is left untouched on success, so callers test the result.
 */
#include "catalogue/records/DownloadPaths.h"

#include <filesystem>

namespace quib {

namespace fs = std::filesystem;

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A malformed escape stays as written.
std::string PercentDecoded(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    int hi, lo;
    // Both digits must exist and be hex: "%2F" gives 2 * 16 + 15 = 47, a "/", while "%2" or "%zz"
    // is copied unchanged.
    if (s[i] == '%' && i + 2 < s.size() && (hi = HexDigit(s[i + 1])) >= 0 && (lo = HexDigit(s[i + 2])) >= 0) {
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Compares whole segments, not characters, so "/data/app2" is not inside "/data/app"; the folder
// itself counts as inside.
bool Inside(const fs::path& path, const fs::path& folder) {
  auto p = path.begin(), f = folder.begin();
  for (; f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

}  // namespace

std::string ThumbnailFileName(const std::string& url, std::string& why) {
  std::string rest = url;
  if (auto cut = rest.find_first_of("?#"); cut != std::string::npos) rest.resize(cut);
  if (auto scheme = rest.find("://"); scheme != std::string::npos) {
    // The search starts past "://", so an address with only a host leaves an empty name, which is
    // refused below.
    auto path = rest.find('/', scheme + 3);
    rest = path == std::string::npos ? std::string() : rest.substr(path);
  }
  auto slash = rest.find_last_of('/');
  std::string name = PercentDecoded(slash == std::string::npos ? rest : rest.substr(slash + 1));
  // Tested after decoding, since "%2F" or "%00" only becomes a separator or NUL then. The length 3
  // keeps the NUL in the set.
  if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
    why = "the thumbnail address '" + url + "' names no usable file";
    return {};
  }
  return name;
}

bool BundlePathAllowed(const std::string& path, const std::vector<std::string>& guarded, std::string& why) {
  const fs::path p(path);
  if (path.empty() || !p.is_absolute()) {
    why = "the bundle path '" + path + "' is not absolute";
    return false;
  }
  // Must look at the path as written: lexically_normal below would fold ".." away.
  for (const auto& part : p)
    if (part == "..") {
      why = "the bundle path '" + path + "' has a '..' segment";
      return false;
    }
  if (!p.has_filename() || p.filename() == ".") {
    why = "the bundle path '" + path + "' names no file";
    return false;
  }
  // Compared as written and with links resolved, so neither spelling slips in.
  std::error_code ec;
  // The weak form accepts a path whose last parts do not exist yet, as for a first download.
  const fs::path real = fs::weakly_canonical(p, ec);
  for (const auto& g : guarded) {
    if (g.empty()) continue;
    const fs::path folder = fs::path(g).lexically_normal();
    const fs::path realFolder = fs::weakly_canonical(folder, ec);
    if (Inside(p.lexically_normal(), folder) || (!real.empty() && !realFolder.empty() && Inside(real, realFolder))) {
      why = "the bundle path '" + path + "' lies inside the app's data folder " + g;
      return false;
    }
  }
  return true;
}

std::string Backslashed(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

}  // namespace quib
