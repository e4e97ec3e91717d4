/*
 * Builds a zip archive in memory: local headers with their data first, then the central directory,
 * then the end record. MakeZip goes through the entries once, packing each and writing its local
 * header and central record from the same values, so the two agree even when the claimed size is
 * untrue. Central records gather in a second buffer, because they must follow the last entry's
 * data.
 */
#include "tests/support/ZipFiles.h"

#include <zlib.h>

#include <stdexcept>

namespace quib::test {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}
// Low half first, as zip fields are little-endian: 0x04034b50 goes out as 50 4b 03 04.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

struct Packed {
  std::vector<uint8_t> data;
  uint32_t crc = 0;
  uint64_t size = 0;
};

Packed Pack(const ZipEntry& e) {
  Packed p;
  p.crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), e.data.size());
  p.size = e.data.size() + e.zeros;
  if (!e.deflate) {
    if (e.zeros) throw std::invalid_argument("zeros need deflate");
    p.data.assign(e.data.begin(), e.data.end());
    return p;
  }
  z_stream z{};
  // Negative window bits give raw deflate without the zlib header and trailer, which is what zip
  // method 8 holds.
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
  std::vector<uint8_t> out(256 * 1024);
  auto pump = [&](const uint8_t* in, size_t n, int flush) {
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(n);
    // A completely filled buffer may mean that more output is pending, so deflate runs again until
    // it leaves room.
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, flush);
      p.data.insert(p.data.end(), out.data(), out.data() + (out.size() - z.avail_out));
    } while (z.avail_out == 0);
  };
  pump(reinterpret_cast<const uint8_t*>(e.data.data()), e.data.size(), Z_NO_FLUSH);
  std::vector<uint8_t> zeros(1 << 20, 0);
  for (uint64_t left = e.zeros; left > 0;) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(left, zeros.size()));
    // The checksum carries on from `data`, so it covers the whole unpacked content.
    p.crc = crc32(p.crc, zeros.data(), static_cast<uInt>(n));
    pump(zeros.data(), n, Z_NO_FLUSH);
    left -= n;
  }
  // Writes out what deflate still holds and ends the stream; this must come before deflateEnd
  // frees the state.
  pump(nullptr, 0, Z_FINISH);
  deflateEnd(&z);
  return p;
}

}  // namespace

std::vector<uint8_t> MakeZip(const std::vector<ZipEntry>& entries) {
  std::vector<uint8_t> out, central;
  for (const ZipEntry& e : entries) {
    Packed p = Pack(e);
    // Only this field can differ from the truth: the checksum and compressed size stay real.
    uint32_t size = static_cast<uint32_t>(e.claimedSize >= 0 ? e.claimedSize : p.size);
    uint16_t flags = e.encrypted ? 1 : 0;
    uint16_t method = e.deflate ? 8 : 0;
    uint32_t offset = static_cast<uint32_t>(out.size());
    Put32(out, 0x04034b50);
    Put16(out, 20), Put16(out, flags), Put16(out, method), Put16(out, 0), Put16(out, 0x21);
    Put32(out, p.crc), Put32(out, static_cast<uint32_t>(p.data.size())), Put32(out, size);
    Put16(out, static_cast<uint32_t>(e.name.size())), Put16(out, 0);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.insert(out.end(), p.data.begin(), p.data.end());

    // The symlink flag wins over a trailing slash; the mode goes into the upper 16 bits of the
    // external attributes.
    uint32_t mode = e.symlink ? 0120777 : (e.name.ends_with("/") ? 040755 : 0100644);
    Put32(central, 0x02014b50);
    Put16(central, (3 << 8) | 20);  // made on Unix, so the mode bits count
    Put16(central, 20), Put16(central, flags), Put16(central, method), Put16(central, 0), Put16(central, 0x21);
    Put32(central, p.crc), Put32(central, static_cast<uint32_t>(p.data.size())), Put32(central, size);
    Put16(central, static_cast<uint32_t>(e.name.size())), Put16(central, 0), Put16(central, 0);
    Put16(central, 0), Put16(central, 0), Put32(central, mode << 16), Put32(central, offset);
    central.insert(central.end(), e.name.begin(), e.name.end());
  }
  uint32_t cdOffset = static_cast<uint32_t>(out.size());
  out.insert(out.end(), central.begin(), central.end());
  Put32(out, 0x06054b50);
  Put16(out, 0), Put16(out, 0);
  Put16(out, static_cast<uint32_t>(entries.size())), Put16(out, static_cast<uint32_t>(entries.size()));
  Put32(out, static_cast<uint32_t>(central.size())), Put32(out, cdOffset), Put16(out, 0);
  return out;
}

}  // namespace quib::test
