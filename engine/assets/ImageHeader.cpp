/*
 * Recognises a picture by its leading bytes, then walks its segments or chunks by their stated
 * lengths, noting size and EXIF position without decoding pixels. A broken length or an early end
 * goes to Reader::Fail, which throws. The signature test in ImageHeader::Read must come first,
 * because the walkers skip or index the leading bytes without checking them again. Size limits are
 * applied after the walk, whichever format was found.
 */
#include "engine/assets/ImageHeader.h"

#include <cstring>

#include "engine/assets/TextureError.h"

namespace engine {
namespace {

using Bytes = std::span<const uint8_t>;

// These build numbers byte by byte, so neither alignment nor the host's byte order matters. They
// check no bounds: the caller must know that the two to four bytes exist. For the bytes 01 02,
// Be16 gives 258 and Le16 gives 513.
uint32_t Be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }
uint32_t Be32(const uint8_t* p) { return (Be16(p) << 16) | Be16(p + 2); }
uint32_t Le16(const uint8_t* p) { return uint32_t{p[0]} | (uint32_t{p[1]} << 8); }
uint32_t Le24(const uint8_t* p) { return Le16(p) | (uint32_t{p[2]} << 16); }
uint32_t Le32(const uint8_t* p) { return Le24(p) | (uint32_t{p[3]} << 24); }

bool StartsWith(Bytes b, const char* magic, size_t n) { return b.size() >= n && std::memcmp(b.data(), magic, n) == 0; }

// Holds a reference, so it must not outlive the source string. Because Fail never returns, the
// checks below need no return or else after it.
struct Reader {
  const std::string& source;
  [[noreturn]] void Fail(const std::string& reason) const { throw TextureError(source, reason); }
};

bool IsSof(uint8_t m) {
  // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Scan data carries no length, so a JPEG is walked in two modes: by segment length, and after SOS
// by searching for the next marker. Only the end marker leaves the outer loop without an error.
ImageHeader ReadJpeg(Bytes b, const Reader& r) {
  ImageHeader h;
  h.format = ImageFormat::Jpeg;
  bool haveSof = false;
  size_t pos = 2;
  const size_t n = b.size();
  while (true) {
    if (pos >= n) r.Fail("truncated JPEG data (ends before its end marker)");
    if (b[pos] != 0xFF) {
      // Stray bytes between segments are common in camera files; decoders skip
      // them, so do the same.
      const void* ff = std::memchr(&b[pos], 0xFF, n - pos);
      if (!ff) r.Fail("truncated JPEG data (ends before its end marker)");
      pos = static_cast<size_t>(static_cast<const uint8_t*>(ff) - b.data());
    }
    while (pos < n && b[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= n) r.Fail("truncated JPEG data (ends before its end marker)");
    const uint8_t m = b[pos++];
    if (m == 0xD9) break;                                    // EOI
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;    // no payload
    if (m == 0xD8 || m == 0x00) r.Fail("corrupt JPEG data (unexpected marker)");
    if (pos + 2 > n) r.Fail("truncated JPEG data (ends inside a segment header)");
    // The length counts its own two bytes: 00 10 means 16, of which 14 are payload. A value below
    // 2 would make segLen wrap around.
    const size_t len = Be16(&b[pos]);
    if (len < 2) r.Fail("corrupt JPEG data (segment length below 2)");
    if (pos + len > n) r.Fail("truncated JPEG data (ends inside a segment)");
    const uint8_t* seg = &b[pos + 2];
    const size_t segLen = len - 2;
    if (IsSof(m)) {
      if (segLen < 6) r.Fail("corrupt JPEG data (short frame header)");
      // The first frame header wins. Its payload starts with one precision byte, so height sits at
      // offset 1 and width at offset 3.
      if (!haveSof) {
        h.height = static_cast<int>(Be16(seg + 1));
        h.width = static_cast<int>(Be16(seg + 3));
        haveSof = true;
      }
    } else if (m == 0xE1 && h.exif.empty() && segLen >= 6 && std::memcmp(seg, "Exif\0\0", 6) == 0) {
      h.exif = Bytes(seg, segLen);
    }
    pos += len;
    if (m == 0xDA) {  // SOS: entropy-coded data runs up to the next real marker
      if (!haveSof) r.Fail("corrupt JPEG data (scan before frame header)");
      while (true) {
        // pos may equal n here, when the SOS segment was the last thing in the file, and b[pos]
        // must not be formed then.
        const void* ff = pos < n ? std::memchr(&b[pos], 0xFF, n - pos) : nullptr;
        if (!ff) r.Fail("truncated JPEG data (ends inside the picture data)");
        pos = static_cast<size_t>(static_cast<const uint8_t*>(ff) - b.data());
        if (pos + 1 >= n) r.Fail("truncated JPEG data (ends inside the picture data)");
        const uint8_t next = b[pos + 1];
        // Fill moves by one, since the second FF may itself start a marker: in FF FF D9 the next
        // round sees FF D9 and stops. On break, pos stays on the FF, where the outer loop expects
        // it, so the further scans of a progressive file are walked too.
        if (next == 0x00 || next == 0xFF || (next >= 0xD0 && next <= 0xD7)) {
          pos += (next == 0xFF) ? 1 : 2;  // stuffed byte, restart marker, or fill
          continue;
        }
        break;
      }
    }
  }
  if (!haveSof) r.Fail("corrupt JPEG data (no frame header)");
  return h;
}

ImageHeader ReadPng(Bytes b, const Reader& r) {
  ImageHeader h;
  h.format = ImageFormat::Png;
  size_t pos = 8;
  bool first = true;
  while (true) {
    if (pos + 8 > b.size()) r.Fail("truncated PNG data (ends before its IEND chunk)");
    const uint32_t len = Be32(&b[pos]);
    const uint8_t* type = &b[pos + 4];
    if (len > 0x7fffffffu) r.Fail("corrupt PNG data (chunk length out of range)");
    // The 12 covers the length, type and CRC fields of four bytes each, so IHDR with its 13 data
    // bytes takes 25. The CRC is stepped over, not verified.
    if (pos + 12 + len > b.size()) r.Fail("truncated PNG data (ends inside a chunk)");
    const uint8_t* data = &b[pos + 8];
    if (first) {
      if (std::memcmp(type, "IHDR", 4) != 0 || len != 13) r.Fail("corrupt PNG data (first chunk is not IHDR)");
      const uint32_t w = Be32(data);
      const uint32_t hh = Be32(data + 4);
      // Kept within int range; the side limit check follows.
      h.width = static_cast<int>(w > 0x7fffffffu ? 0x7fffffffu : w);
      h.height = static_cast<int>(hh > 0x7fffffffu ? 0x7fffffffu : hh);
      first = false;
    } else if (std::memcmp(type, "eXIf", 4) == 0 && h.exif.empty()) {
      h.exif = Bytes(data, len);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    pos += 12 + len;
  }
  return h;
}

ImageHeader ReadWebP(Bytes b, const Reader& r) {
  ImageHeader h;
  h.format = ImageFormat::WebP;
  // The RIFF size leaves out the first 8 bytes, so a 100-byte file stores 92. The sum is 64-bit so
  // that a size near 4 GB cannot wrap. Bytes after riffEnd are ignored.
  const uint64_t riffEnd = uint64_t{Le32(&b[4])} + 8;
  if (riffEnd > b.size()) r.Fail("truncated WebP data (file is shorter than its RIFF header says)");
  size_t pos = 12;
  bool haveBitstream = false;
  uint32_t canvasW = 0, canvasH = 0;
  while (pos + 8 <= riffEnd) {
    const uint8_t* fourcc = &b[pos];
    const uint32_t len = Le32(&b[pos + 4]);
    if (pos + 8 + uint64_t{len} > riffEnd) r.Fail("truncated WebP data (ends inside a chunk)");
    const uint8_t* data = &b[pos + 8];
    if (std::memcmp(fourcc, "VP8X", 4) == 0) {
      if (len < 10) r.Fail("corrupt WebP data (short VP8X chunk)");
      // Stored as side minus one, so a VP8X canvas is never 0 and the zero test after the loop
      // tells whether one was seen.
      canvasW = Le24(data + 4) + 1;
      canvasH = Le24(data + 7) + 1;
    } else if (std::memcmp(fourcc, "ANIM", 4) == 0) {
      r.Fail("animated WebP is not supported");
    } else if (std::memcmp(fourcc, "EXIF", 4) == 0 && h.exif.empty()) {
      h.exif = Bytes(data, len);
    } else if (std::memcmp(fourcc, "VP8 ", 4) == 0 && !haveBitstream) {
      if (len < 10 || data[3] != 0x9d || data[4] != 0x01 || data[5] != 0x2a)
        r.Fail("corrupt WebP data (bad VP8 frame header)");
      h.width = static_cast<int>(Le16(data + 6) & 0x3fff);
      h.height = static_cast<int>(Le16(data + 8) & 0x3fff);
      haveBitstream = true;
    } else if (std::memcmp(fourcc, "VP8L", 4) == 0 && !haveBitstream) {
      if (len < 5 || data[0] != 0x2f) r.Fail("corrupt WebP data (bad VP8L header)");
      // Holds width minus one in the low 14 bits and height minus one in the next 14: 99 | (49 <<
      // 14) reads as 100 x 50.
      const uint32_t bits = Le32(data + 1);
      h.width = static_cast<int>((bits & 0x3fff) + 1);
      h.height = static_cast<int>(((bits >> 14) & 0x3fff) + 1);
      haveBitstream = true;
    }
    pos += 8 + len + (len & 1);  // chunks are padded to an even size
  }
  if (!haveBitstream) r.Fail("corrupt WebP data (no image data chunk)");
  // The canvas is what gets allocated, so it is what must be bounded.
  if (canvasW || canvasH) {
    h.width = static_cast<int>(canvasW);
    h.height = static_cast<int>(canvasH);
  }
  return h;
}

}  // namespace

const char* FormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::Jpeg: return "JPEG";
    case ImageFormat::Png: return "PNG";
    case ImageFormat::WebP: return "WebP";
  }
  return "image";
}

ImageHeader ImageHeader::Read(std::span<const uint8_t> bytes, const std::string& source) {
  const Reader r{source};
  if (bytes.empty()) r.Fail("the file is empty");
  ImageHeader h;
  if (StartsWith(bytes, "\xFF\xD8\xFF", 3)) {
    h = ReadJpeg(bytes, r);
  } else if (StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) {
    h = ReadPng(bytes, r);
  } else if (bytes.size() >= 12 && StartsWith(bytes, "RIFF", 4) && std::memcmp(&bytes[8], "WEBP", 4) == 0) {
    h = ReadWebP(bytes, r);
  } else {
    r.Fail("not a JPEG, PNG or WebP image");
  }
  // A zero side can come from the file itself, for instance a JPEG frame header with height 0.
  if (h.width <= 0 || h.height <= 0) r.Fail(std::string(FormatName(h.format)) + " image has no size");
  const int limit = h.format == ImageFormat::Jpeg ? kMaxJpegSide : kMaxSide;
  if (h.width > limit || h.height > limit) {
    r.Fail(std::string(FormatName(h.format)) + " image claims " + std::to_string(h.width) + " x " +
           std::to_string(h.height) + " pixels; at most " + std::to_string(limit) + " on a side are accepted");
  }
  return h;
}

}  // namespace engine
