#pragma once
// What catalogue text may choose of the files a download writes: a
// thumbnail's file name comes from its address, a bundle's path is given
// whole. Both are checked before anything is written.

#include <string>
#include <vector>

namespace quib {

// The last path segment of `url` without query or fragment, percent-decoded.
// Empty, with `why` set, when that is empty, ".", "..", or holds "/", "\" or
// a NUL.
std::string ThumbnailFileName(const std::string& url, std::string& why);

// Whether a bundle may be written at `path`: absolute, no ".." segment, a
// file name, and outside each of `guarded` (the app's own data folders).
bool BundlePathAllowed(const std::string& path, const std::vector<std::string>& guarded, std::string& why);

// "/" as "\", the way download lines name their files.
std::string Backslashed(std::string path);

}  // namespace quib
