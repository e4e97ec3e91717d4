/*
 * Makes small photo files in memory: a colour pattern is converted by swscale, encoded by FFmpeg,
 * and an orientation tag can then be spliced into the encoded bytes. The splicing cuts at fixed
 * offsets, so it needs a file laid out as the encoders here write it, together with the format it
 * was encoded in. The byte helpers take the order as an argument because JPEG and PNG lengths are
 * big-endian, RIFF sizes are little-endian and TIFF allows both.
 */
#include "tests/support/PhotoFiles.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/crc.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace quib::test {
namespace {

// Appends the low 16 bits: 0x0112 becomes 01 12 in big-endian order and 12 01 in little-endian.
void Put16(std::vector<uint8_t>& v, uint32_t x, bool be) {
  if (be) {
    v.push_back(static_cast<uint8_t>(x >> 8));
    v.push_back(static_cast<uint8_t>(x));
  } else {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
  }
}
// The order of the halves must match the order inside them: 8 becomes 00 00 00 08 or 08 00 00 00.
void Put32(std::vector<uint8_t>& v, uint32_t x, bool be) {
  if (be) {
    Put16(v, x >> 16, true);
    Put16(v, x & 0xffff, true);
  } else {
    Put16(v, x & 0xffff, false);
    Put16(v, x >> 16, false);
  }
}
void PutTag(std::vector<uint8_t>& v, const char* tag) { v.insert(v.end(), tag, tag + 4); }

// FFmpeg signals errors with negative codes; zero and positive values are successes.
void Check(int err, const char* what) {
  if (err < 0) throw std::runtime_error(std::string("test photo encoding failed at ") + what);
}

}  // namespace

Pattern Quadrants(int width, int height) {
  Pattern p{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Halves round down, so an odd middle column goes to the right: width 5 splits into 2 and 3.
      // Rows split the same way.
      const bool right = x >= width / 2;
      const bool bottom = y >= height / 2;
      uint32_t c = !bottom ? (right ? 0xff00ff00u : 0xffff0000u) : (right ? 0xffffffffu : 0xff0000ffu);
      p.argb[static_cast<size_t>(y) * width + x] = c;
    }
  return p;
}

std::vector<uint8_t> EncodePhoto(const Pattern& pattern, PhotoFormat format) {
  AVCodecID id = AV_CODEC_ID_PNG;
  AVPixelFormat pixFmt = AV_PIX_FMT_RGBA;
  switch (format) {
    // 4:4:4 keeps chroma at full resolution, so colours do not bleed across the quadrant edges
    // through subsampling.
    case PhotoFormat::Jpeg: id = AV_CODEC_ID_MJPEG; pixFmt = AV_PIX_FMT_YUV444P; break;
    case PhotoFormat::Png: id = AV_CODEC_ID_PNG; pixFmt = AV_PIX_FMT_RGBA; break;
    case PhotoFormat::WebP: id = AV_CODEC_ID_WEBP; pixFmt = AV_PIX_FMT_BGRA; break;
    case PhotoFormat::WebPLossy: id = AV_CODEC_ID_WEBP; pixFmt = AV_PIX_FMT_YUV420P; break;
  }
  const AVCodec* codec = avcodec_find_encoder(id);
  if (!codec) throw std::runtime_error("no encoder for test photo");
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  ctx->width = pattern.width;
  ctx->height = pattern.height;
  ctx->pix_fmt = pixFmt;
  // The encoder API expects a time base even for a single still.
  ctx->time_base = {1, 25};
  if (format == PhotoFormat::Jpeg) {
    // JPEG carries full-range YUV. The QSCALE flag selects a fixed quantiser, here 1, given in
    // FFmpeg's lambda units.
    ctx->color_range = AVCOL_RANGE_JPEG;
    ctx->flags |= AV_CODEC_FLAG_QSCALE;
    ctx->global_quality = FF_QP2LAMBDA * 1;
  }
  if (format == PhotoFormat::WebP) av_opt_set_int(ctx->priv_data, "lossless", 1, 0);
  if (format == PhotoFormat::WebPLossy) av_opt_set_double(ctx->priv_data, "quality", 95, 0);
  Check(avcodec_open2(ctx, codec, nullptr), "open");

  AVFrame* frame = av_frame_alloc();
  frame->width = pattern.width;
  frame->height = pattern.height;
  frame->format = pixFmt;
  Check(av_frame_get_buffer(frame, 32), "frame");
  // With a fixed quantiser the encoder takes the quality from each frame, so setting it on the
  // context is not enough.
  if (format == PhotoFormat::Jpeg) frame->quality = ctx->global_quality;

  // The pattern is ARGB in native order, which is BGRA bytes on little-endian.
  const uint8_t* src[4] = {reinterpret_cast<const uint8_t*>(pattern.argb.data()), nullptr, nullptr, nullptr};
  const int srcStride[4] = {pattern.width * 4, 0, 0, 0};
  // Source and target sizes are equal, so this converts the pixel format without resizing.
  SwsContext* sws = sws_getContext(pattern.width, pattern.height, AV_PIX_FMT_BGRA, pattern.width, pattern.height,
                                   pixFmt, SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
                                   nullptr);
  if (format == PhotoFormat::Jpeg) {
    // The 0 and 1 after the coefficient tables are the source and target ranges; 1 means full
    // range and matches color_range above. Contrast and saturation are 16.16 fixed point, so 1 <<
    // 16 leaves them unchanged.
    sws_setColorspaceDetails(sws, sws_getCoefficients(SWS_CS_ITU601), 0, sws_getCoefficients(SWS_CS_ITU601), 1, 0,
                             1 << 16, 1 << 16);
  }
  sws_scale(sws, src, srcStride, 0, pattern.height, frame->data, frame->linesize);
  sws_freeContext(sws);

  AVPacket* pkt = av_packet_alloc();
  Check(avcodec_send_frame(ctx, frame), "send");
  // A null frame marks the end of input, so an encoder that holds frames back releases its packet.
  Check(avcodec_send_frame(ctx, nullptr), "flush");
  Check(avcodec_receive_packet(ctx, pkt), "receive");
  // The bytes are copied out because freeing the packet releases its data.
  std::vector<uint8_t> out(pkt->data, pkt->data + pkt->size);
  av_packet_free(&pkt);
  av_frame_free(&frame);
  avcodec_free_context(&ctx);
  return out;
}

std::vector<uint8_t> OrientationTiff(int orientation, bool bigEndian) {
  // TIFF opens with II for little-endian or MM for big-endian, and every later number follows that
  // order.
  const uint8_t order = bigEndian ? 'M' : 'I';
  std::vector<uint8_t> t = {order, order};
  Put16(t, 42, bigEndian);
  Put32(t, 8, bigEndian);  // first directory right after the header
  Put16(t, 1, bigEndian);  // one entry
  Put16(t, 0x0112, bigEndian);
  Put16(t, 3, bigEndian);  // SHORT
  Put32(t, 1, bigEndian);
  // A SHORT fills the first two bytes of the four-byte value field in either byte order, so the
  // padding comes after it. The whole block is 26 bytes.
  Put16(t, static_cast<uint32_t>(orientation), bigEndian);
  Put16(t, 0, bigEndian);
  Put32(t, 0, bigEndian);  // no next directory
  return t;
}

std::vector<uint8_t> WithOrientation(const std::vector<uint8_t>& file, PhotoFormat format, int orientation,
                                     int width, int height) {
  // JPEG gets a big-endian block and the other formats a little-endian one, so both orders occur
  // in the files.
  const std::vector<uint8_t> tiff = OrientationTiff(orientation, format == PhotoFormat::Jpeg);
  std::vector<uint8_t> out;
  out.reserve(file.size() + tiff.size() + 64);
  if (format == PhotoFormat::Jpeg) {
    out.assign(file.begin(), file.begin() + 2);  // SOI
    out.push_back(0xFF);
    out.push_back(0xE1);
    // The segment length counts its own two bytes and the six-byte Exif header, but not the
    // marker: 26 + 8 = 34.
    Put16(out, static_cast<uint32_t>(tiff.size() + 8), true);
    const char header[6] = {'E', 'x', 'i', 'f', 0, 0};
    out.insert(out.end(), header, header + 6);
    out.insert(out.end(), tiff.begin(), tiff.end());
    out.insert(out.end(), file.begin() + 2, file.end());
  } else if (format == PhotoFormat::Png) {
    // Signature 8, IHDR length and type 8, its data 13 and its CRC 4: the new chunk goes in at
    // byte 33.
    const size_t afterIhdr = 8 + 8 + 13 + 4;
    out.assign(file.begin(), file.begin() + afterIhdr);
    std::vector<uint8_t> chunk;
    PutTag(chunk, "eXIf");
    chunk.insert(chunk.end(), tiff.begin(), tiff.end());
    // A PNG chunk length covers the data only, so it is the TIFF size and not the size of chunk,
    // which includes the type.
    Put32(out, static_cast<uint32_t>(tiff.size()), true);
    out.insert(out.end(), chunk.begin(), chunk.end());
    // The CRC covers type and data but not the length, hence the separate buffer. av_crc does no
    // inversion of its own, so it starts from all ones and the result is inverted when written.
    const uint32_t crc = av_crc(av_crc_get_table(AV_CRC_32_IEEE_LE), 0xffffffffu, chunk.data(), chunk.size());
    Put32(out, crc ^ 0xffffffffu, true);
    out.insert(out.end(), file.begin() + afterIhdr, file.end());
  } else {
    // A simple WebP (RIFF, WEBP, one VP8/VP8L chunk) becomes an extended one.
    std::vector<uint8_t> body;
    PutTag(body, "WEBP");
    PutTag(body, "VP8X");
    // Ten bytes of payload: one of flags, three reserved, three each for width and height.
    Put32(body, 10, false);
    // Byte 12 is where the first chunk's tag stands, after RIFF, the size and WEBP. VP8L is the
    // lossless form.
    const bool alpha = std::memcmp(&file[12], "VP8L", 4) == 0;
    body.push_back(static_cast<uint8_t>(0x08 | (alpha ? 0x10 : 0)));  // EXIF (and alpha) flags
    body.insert(body.end(), 3, 0);
    // The canvas size is stored minus one in 24 bits, low byte first: width 64 becomes 3f 00 00.
    const uint32_t w = static_cast<uint32_t>(width - 1), h = static_cast<uint32_t>(height - 1);
    body.push_back(static_cast<uint8_t>(w));
    body.push_back(static_cast<uint8_t>(w >> 8));
    body.push_back(static_cast<uint8_t>(w >> 16));
    body.push_back(static_cast<uint8_t>(h));
    body.push_back(static_cast<uint8_t>(h >> 8));
    body.push_back(static_cast<uint8_t>(h >> 16));
    body.insert(body.end(), file.begin() + 12, file.end());
    PutTag(body, "EXIF");
    Put32(body, static_cast<uint32_t>(tiff.size()), false);
    body.insert(body.end(), tiff.begin(), tiff.end());
    // RIFF chunks are padded to an even length; the pad byte is left out of the chunk's own size
    // but counts in the RIFF size.
    if (tiff.size() & 1) body.push_back(0);
    PutTag(out, "RIFF");
    // The RIFF size leaves out the tag and the size field itself, which is why body starts at
    // WEBP.
    Put32(out, static_cast<uint32_t>(body.size()), false);
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also ends here, since the stream is then already in a failed state and the write
  // does nothing.
  if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace quib::test
