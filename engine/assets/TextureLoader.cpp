/*
 * Reads a picture file whole and decodes it into an upright texture. Load only fetches the bytes;
 * LoadFromMemory does the rest in a fixed order, since the header supplies the EXIF data, that
 * gives the orientation, and the decoder takes both. The texture is built last, so an exception in
 * an earlier step leaves none behind.
 */
#include "engine/assets/TextureLoader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/assets/ExifOrientation.h"
#include "engine/assets/ImageDecoder.h"
#include "engine/assets/ImageHeader.h"
#include "engine/assets/TextureError.h"

namespace engine {
namespace {

// Largest file read whole into memory: far above any 8192-pixel photo.
constexpr long kMaxFileBytes = 256L * 1024 * 1024;

// Lets unique_ptr close the file on every way out of ReadFile, including the throws.
struct FileClose {
  void operator()(FILE* f) const { std::fclose(f); }
};

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::unique_ptr<FILE, FileClose> f(std::fopen(path.c_str(), "rb"));
  if (!f) throw TextureError(path, std::string("cannot open the file: ") + std::strerror(errno));
  // A folder opens for reading on Linux and "seeks" to a huge size.
  struct stat st {};
  if (::fstat(::fileno(f.get()), &st) == 0 && S_ISDIR(st.st_mode))
    throw TextureError(path, "it is a folder, not a picture file");
  if (std::fseek(f.get(), 0, SEEK_END) != 0) throw TextureError(path, "cannot read the file (not seekable)");
  const long size = std::ftell(f.get());
  if (size < 0) throw TextureError(path, "cannot read the file (not seekable)");
  if (size > kMaxFileBytes) throw TextureError(path, "the file is too large (" + std::to_string(size) + " bytes)");
  // The size was found by seeking to the end; without going back, the read would get no bytes.
  std::rewind(f.get());
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // An empty file skips the read and returns no bytes, leaving the verdict to the header reader.
  if (size > 0 && std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
    throw TextureError(path, std::string("cannot read the file: ") + std::strerror(errno));
  return bytes;
}

}  // namespace

TexturePtr TextureLoader::Load(const std::string& path, int maxSide) {
  const std::vector<uint8_t> bytes = ReadFile(path);
  return LoadFromMemory(bytes, path, maxSide);
}

TexturePtr TextureLoader::LoadFromMemory(std::span<const uint8_t> bytes, const std::string& name, int maxSide) {
  const ImageHeader header = ImageHeader::Read(bytes, name);
  const int orientation = ExifOrientation::Read(header.exif);
  Image image = ImageDecoder::Decode(bytes, header, orientation, maxSide, name);
  // The header has the size before turning, so a 4000 x 3000 picture whose orientation swaps the
  // axes gets a source size of 3000 x 4000.
  const bool swap = ExifOrientation::SwapsAxes(orientation);
  const int sourceW = swap ? header.height : header.width;
  const int sourceH = swap ? header.width : header.height;
  return std::make_shared<const Texture>(name, std::make_shared<const Image>(std::move(image)), sourceW, sourceH);
}

}  // namespace engine
