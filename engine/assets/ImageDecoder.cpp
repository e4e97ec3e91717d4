#include "engine/assets/ImageDecoder.h"

#include <algorithm>
#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "engine/assets/ExifOrientation.h"
#include "engine/assets/TextureError.h"
#include "engine/util/AvHandles.h"

namespace engine {
namespace {

using av::CodecContextFree;
using av::FramePtr;
using av::PacketFree;
using av::SwsFree;
constexpr auto AvError = av::ErrorText;

AVCodecID CodecFor(ImageFormat f) {
  switch (f) {
    case ImageFormat::Jpeg: return AV_CODEC_ID_MJPEG;
    case ImageFormat::Png: return AV_CODEC_ID_PNG;
    case ImageFormat::WebP: return AV_CODEC_ID_WEBP;
  }
  return AV_CODEC_ID_NONE;
}

FramePtr DecodeFrame(std::span<const uint8_t> bytes, const ImageHeader& header, int lowres, const std::string& source) {
  const std::string what = std::string(FormatName(header.format)) + " decoder";
  const AVCodec* codec = avcodec_find_decoder(CodecFor(header.format));
  if (!codec) throw TextureError(source, "no " + what + " in this FFmpeg build");
  std::unique_ptr<AVCodecContext, CodecContextFree> ctx(avcodec_alloc_context3(codec));
  if (!ctx) throw TextureError(source, "out of memory");
  // A second guard behind the header check: the decoder refuses any frame
  // larger than the largest accepted picture (it checks the stored size, also
  // when decoding a JPEG at a reduced one).
  const int side = header.format == ImageFormat::Jpeg ? ImageHeader::kMaxJpegSide : ImageHeader::kMaxSide;
  ctx->max_pixels = int64_t{side} * side;
  ctx->thread_count = 1;
  ctx->lowres = lowres;
  if (int err = avcodec_open2(ctx.get(), codec, nullptr); err < 0)
    throw TextureError(source, "cannot open the " + what + ": " + AvError(err));

  std::unique_ptr<AVPacket, PacketFree> pkt(av_packet_alloc());
  // Decoders may read a little past the end, so the packet gets padding.
  if (!pkt || av_new_packet(pkt.get(), static_cast<int>(bytes.size())) < 0) throw TextureError(source, "out of memory");
  std::copy(bytes.begin(), bytes.end(), pkt->data);

  FramePtr frame(av_frame_alloc());
  if (!frame) throw TextureError(source, "out of memory");
  int err = avcodec_send_packet(ctx.get(), pkt.get());
  if (err < 0) throw TextureError(source, "the " + what + " rejected the data: " + AvError(err));
  avcodec_send_packet(ctx.get(), nullptr);
  err = avcodec_receive_frame(ctx.get(), frame.get());
  if (err < 0) throw TextureError(source, "the " + what + " produced no picture: " + AvError(err));
  if (frame->width <= 0 || frame->height <= 0 || frame->width > ImageHeader::kMaxSide ||
      frame->height > ImageHeader::kMaxSide)
    throw TextureError(source, "the " + what + " produced a picture of unexpected size");
  return frame;
}

// JPEG decoders hand out the full-range "yuvj" formats; swscale wants the plain
// format plus a full-range flag.
AVPixelFormat PlainFormat(AVPixelFormat f, bool& fullRange) {
  fullRange = true;
  switch (f) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: return AV_PIX_FMT_YUV411P;
    default: fullRange = false; return f;
  }
}

struct Bgra {
  int width = 0, height = 0, stride = 0;
  uint8_t* data[4] = {};
  int linesize[4] = {};
  ~Bgra() { av_freep(&data[0]); }
};

// Converts (and scales) into a freshly allocated, aligned BGRA buffer.
void Convert(const uint8_t* const srcData[4], const int srcLinesize[4], int srcW, int srcH, AVPixelFormat srcFmt,
             bool fullRange, Bgra& out, int dstW, int dstH, const std::string& source) {
  const bool scaling = dstW != srcW || dstH != srcH;
  const int flags = (scaling ? SWS_AREA : SWS_POINT);
  std::unique_ptr<SwsContext, SwsFree> sws(
      sws_getContext(srcW, srcH, srcFmt, dstW, dstH, AV_PIX_FMT_BGRA, flags, nullptr, nullptr, nullptr));
  if (!sws) throw TextureError(source, std::string("cannot convert pixel format ") + av_get_pix_fmt_name(srcFmt));
  if (fullRange) {
    int* invTable = nullptr;
    int* table = nullptr;
    int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
    sws_getColorspaceDetails(sws.get(), &invTable, &srcRange, &table, &dstRange, &brightness, &contrast,
                             &saturation);
    sws_setColorspaceDetails(sws.get(), sws_getCoefficients(SWS_CS_ITU601), 1, table, dstRange, brightness, contrast,
                             saturation);
  }
  if (av_image_alloc(out.data, out.linesize, dstW, dstH, AV_PIX_FMT_BGRA, 32) < 0)
    throw TextureError(source, "out of memory");
  out.width = dstW;
  out.height = dstH;
  out.stride = out.linesize[0];
  sws_scale(sws.get(), srcData, srcLinesize, 0, srcH, out.data, out.linesize);
}

void Premultiply(Bgra& img) {
  for (int y = 0; y < img.height; ++y) {
    uint8_t* p = img.data[0] + static_cast<size_t>(y) * img.stride;
    for (int x = 0; x < img.width; ++x, p += 4) {
      const unsigned a = p[3];
      if (a == 255) continue;
      for (int c = 0; c < 3; ++c) {
        const unsigned t = p[c] * a + 128;
        p[c] = static_cast<uint8_t>((t + (t >> 8)) >> 8);
      }
    }
  }
}

}  // namespace

void ImageDecoder::FitSize(int w, int h, int maxSide, int& outW, int& outH) {
  outW = w;
  outH = h;
  const int longest = std::max(w, h);
  if (maxSide <= 0 || longest <= maxSide) return;
  const double scale = static_cast<double>(maxSide) / longest;
  outW = std::clamp(static_cast<int>(std::lround(w * scale)), 1, maxSide);
  outH = std::clamp(static_cast<int>(std::lround(h * scale)), 1, maxSide);
}

Image ImageDecoder::Decode(std::span<const uint8_t> bytes, const ImageHeader& header, int orientation, int maxSide,
                           const std::string& source) {
  const bool swap = ExifOrientation::SwapsAxes(orientation);
  int uprightW = 0, uprightH = 0;
  FitSize(swap ? header.height : header.width, swap ? header.width : header.height, maxSide, uprightW, uprightH);

  // JPEG can decode at 1/2, 1/4 or 1/8 size straight from its DCT blocks,
  // far cheaper than decoding a camera photo whole to throw most of it away.
  // Stop while the reduced picture is still at least the target size.
  int lowres = 0;
  if (header.format == ImageFormat::Jpeg) {
    const int target = std::max(uprightW, uprightH);
    const int longest = std::max(header.width, header.height);
    while (lowres < 3 && ((longest + (2 << lowres) - 1) >> (lowres + 1)) >= target) ++lowres;
  }
  // Only the reduced picture of a JPEG over kMaxSide may be made.
  const int decodedSide = (std::max(header.width, header.height) + (1 << lowres) - 1) >> lowres;
  if (decodedSide > ImageHeader::kMaxSide)
    throw TextureError(source, std::string(FormatName(header.format)) + " image of " + std::to_string(header.width) +
                                   " x " + std::to_string(header.height) + " pixels is larger than " +
                                   std::to_string(ImageHeader::kMaxSide) + " on a side at full size");

  FramePtr frame = DecodeFrame(bytes, header, lowres, source);
  const int storedW = frame->width;
  const int storedH = frame->height;
  if (lowres == 0 && (storedW != header.width || storedH != header.height)) {
    // The header said otherwise; trust the decoded picture, within the limit.
    FitSize(swap ? storedH : storedW, swap ? storedW : storedH, maxSide, uprightW, uprightH);
  }
  const int dstW = swap ? uprightH : uprightW;  // still in stored orientation
  const int dstH = swap ? uprightW : uprightH;

  bool fullRange = false;
  const AVPixelFormat fmt = PlainFormat(static_cast<AVPixelFormat>(frame->format), fullRange);
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(fmt);
  if (!desc) throw TextureError(source, "decoder produced an unknown pixel format");
  const bool hasAlpha = (desc->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;

  Bgra bgra;
  if (hasAlpha && (dstW != storedW || dstH != storedH)) {
    // Filtering straight alpha bleeds the colour of invisible pixels into the
    // edges, so premultiply at full size first and scale the result.
    Bgra full;
    Convert(frame->data, frame->linesize, storedW, storedH, fmt, fullRange, full, storedW, storedH, source);
    frame.reset();
    Premultiply(full);
    Convert(full.data, full.linesize, storedW, storedH, AV_PIX_FMT_BGRA, false, bgra, dstW, dstH, source);
  } else {
    Convert(frame->data, frame->linesize, storedW, storedH, fmt, fullRange, bgra, dstW, dstH, source);
    frame.reset();
    if (hasAlpha) Premultiply(bgra);
  }

  Image out(uprightW, uprightH);
  if (orientation == 1) {
    for (int y = 0; y < uprightH; ++y)
      std::copy_n(bgra.data[0] + static_cast<size_t>(y) * bgra.stride, static_cast<size_t>(uprightW) * 4,
                  reinterpret_cast<uint8_t*>(out.Row(y)));
  } else {
    for (int y = 0; y < uprightH; ++y) {
      uint32_t* row = out.Row(y);
      for (int x = 0; x < uprightW; ++x) {
        int sx = 0, sy = 0;
        ExifOrientation::SourceOf(orientation, x, y, dstW, dstH, sx, sy);
        row[x] = reinterpret_cast<const uint32_t*>(bgra.data[0] + static_cast<size_t>(sy) * bgra.stride)[sx];
      }
    }
  }
  if (!hasAlpha) {
    // Opaque sources: make sure alpha is exactly 255 whatever swscale wrote.
    for (int y = 0; y < uprightH; ++y) {
      uint32_t* row = out.Row(y);
      for (int x = 0; x < uprightW; ++x) row[x] |= 0xff000000u;
    }
  }
  return out;
}

}  // namespace engine
