#include "engine/audio/AudioDecoder.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/Pcm16.h"
#include "engine/util/AvHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace engine {
namespace {

constexpr auto AvError = av::ErrorText;

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", s);
  return text;
}

using FormatDeleter = av::InputFree;
using CodecDeleter = av::CodecContextFree;
using SwrDeleter = av::SwrFree;
using PacketDeleter = av::PacketFree;
using FrameDeleter = av::FrameFree;

uint32_t LittleEndian32(const unsigned char* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// FFmpeg estimates a cut WAV's length from its size, so the cut goes unseen;
// the RIFF header still tells how many data bytes were written originally.
std::optional<uint64_t> WavDeclaredDataBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return std::nullopt;
  unsigned char chunk[8];
  while (in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) {
    const uint32_t size = LittleEndian32(chunk + 4);
    if (std::memcmp(chunk, "data", 4) == 0) {
      // Streaming writers leave 0 or 0xFFFFFFFF: nothing declared.
      if (size == 0 || size == 0xFFFFFFFFu) return std::nullopt;
      return size;
    }
    in.seekg(size + (size & 1u), std::ios::cur);
  }
  return std::nullopt;
}

class Decoding {
 public:
  Decoding(const std::filesystem::path& path, AudioFormat out) : path_(path), out_(out) {}
  ~Decoding() { av_channel_layout_uninit(&inLayout_); }
  Decoding(const Decoding&) = delete;
  Decoding& operator=(const Decoding&) = delete;

  std::vector<int16_t> Run() {
    OpenInput();
    OpenDecoder();
    ReserveOutput();
    ReadAll();
    Flush();
    if (data_.empty()) Fail("holds no decodable audio");
    CheckComplete();
    return std::move(data_);
  }

 private:
  [[noreturn]] void Fail(const std::string& reason) const { throw AudioClipError(path_, reason); }

  void OpenInput() {
    std::error_code ec;
    const auto status = std::filesystem::status(path_, ec);
    if (ec || !std::filesystem::exists(status)) Fail("file not found");
    if (std::filesystem::is_directory(status)) Fail("is a folder, not a file");
    const auto bytes = std::filesystem::file_size(path_, ec);
    if (!ec && bytes == 0) Fail("file is empty");
    if (!ec) fileBytes_ = static_cast<size_t>(bytes);

    // "file:" keeps a name such as "concat:a|b" a plain file name, and the
    // whitelist keeps a playlist disguised as a song from opening URLs.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = nullptr;
    const std::string url = "file:" + path_.string();
    const int opened = avformat_open_input(&raw, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) Fail("not a recognised audio file (" + AvError(opened) + ")");
    format_.reset(raw);
    if (int err = avformat_find_stream_info(format_.get(), nullptr); err < 0) {
      Fail("cannot read its streams (" + AvError(err) + ")");
    }
    const AVCodec* codec = nullptr;
    streamIndex_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex_ == AVERROR_STREAM_NOT_FOUND) Fail("has no audio stream");
    if (streamIndex_ < 0 || !codec) {
      const AVStream* any = nullptr;
      for (unsigned i = 0; i < format_->nb_streams; ++i) {
        if (format_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) any = format_->streams[i];
      }
      Fail(std::string("no decoder for its audio (") +
           (any ? avcodec_get_name(any->codecpar->codec_id) : "unknown codec") + ")");
    }
    codec_ = codec;
    // Cover art and video streams are never decoded, so don't read them either.
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
      if (static_cast<int>(i) != streamIndex_) format_->streams[i]->discard = AVDISCARD_ALL;
    }
  }

  void OpenDecoder() {
    const AVStream* stream = format_->streams[streamIndex_];
    decoder_.reset(avcodec_alloc_context3(codec_));
    packet_.reset(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    if (!decoder_ || !packet_ || !frame_) throw std::bad_alloc();
    if (int err = avcodec_parameters_to_context(decoder_.get(), stream->codecpar); err < 0) {
      Fail("cannot set up its decoder (" + AvError(err) + ")");
    }
    if (stream->codecpar->sample_rate > 0) CheckRate(stream->codecpar->sample_rate);
    decoder_->pkt_timebase = stream->time_base;
    if (int err = avcodec_open2(decoder_.get(), codec_, nullptr); err < 0) {
      Fail(std::string("cannot open the ") + codec_->name + " decoder (" + AvError(err) + ")");
    }
  }

  void CheckRate(int rate) const {
    if (rate < AudioDecoder::kMinSampleRate || rate > AudioDecoder::kMaxSampleRate)
      Fail("has a sample rate of " + std::to_string(rate) + " Hz, outside the " +
           std::to_string(AudioDecoder::kMinSampleRate) + "-" + std::to_string(AudioDecoder::kMaxSampleRate) +
           " Hz that audio uses");
  }

  void ReserveOutput() {
    // One allocation for the whole song, so decoding never holds it twice;
    // only one resampled frame at a time is ever float.
    const int64_t duration = format_->duration;
    if (duration <= 0 || duration == AV_NOPTS_VALUE) return;
    const double seconds = std::min(static_cast<double>(duration) / AV_TIME_BASE, AudioDecoder::kMaxSeconds);
    size_t samples = static_cast<size_t>((seconds + 0.5) * out_.sampleRate) * out_.channels;
    // The declared length is the file's word only: a few bytes claiming an
    // hour must not take hundreds of megabytes up front. Songs decode to well
    // under 64 bytes of output per byte of file (128 kbit/s MP3 to about 12),
    // so a larger claim reserves that much, and the buffer grows if a very
    // low-rate file really holds more.
    if (fileBytes_) samples = std::min<size_t>(samples, *fileBytes_ * 32 + (1 << 20));
    data_.reserve(samples);
  }

  void ReadAll() {
    for (;;) {
      const int err = av_read_frame(format_.get(), packet_.get());
      if (err == AVERROR_EOF) return;
      if (err < 0) Fail("cannot be read past " + Seconds(DecodedSeconds()) + " (" + AvError(err) + ")");
      if (packet_->stream_index == streamIndex_) SendPacket(packet_.get());
      av_packet_unref(packet_.get());
    }
  }

  void Flush() {
    SendPacket(nullptr);
    if (swr_) Convert(nullptr);
  }

  void SendPacket(const AVPacket* packet) {
    int err = avcodec_send_packet(decoder_.get(), packet);
    // A damaged packet costs its few milliseconds, not the song.
    if (err == AVERROR_INVALIDDATA) return;
    if (err < 0 && err != AVERROR_EOF) Fail("cannot be decoded (" + AvError(err) + ")");
    for (;;) {
      err = avcodec_receive_frame(decoder_.get(), frame_.get());
      if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return;
      if (err == AVERROR_INVALIDDATA) continue;
      if (err < 0) Fail("cannot be decoded (" + AvError(err) + ")");
      ConfigureResampler(*frame_);
      Convert(frame_.get());
      av_frame_unref(frame_.get());
    }
  }

  void ConfigureResampler(const AVFrame& frame) {
    AVChannelLayout layout{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame.ch_layout.nb_channels <= 0) {
      av_channel_layout_default(&layout, std::max(frame.ch_layout.nb_channels, 1));
    } else if (av_channel_layout_copy(&layout, &frame.ch_layout) < 0) {
      throw std::bad_alloc();
    }
    const bool same = swr_ && frame.format == inFormat_ && frame.sample_rate == inRate_ &&
                      av_channel_layout_compare(&layout, &inLayout_) == 0;
    if (same) {
      av_channel_layout_uninit(&layout);
      return;
    }
    // A mid-stream format change: drain what the old resampler still holds.
    if (swr_) Convert(nullptr);
    av_channel_layout_uninit(&inLayout_);
    inLayout_ = layout;
    inFormat_ = frame.format;
    inRate_ = frame.sample_rate;
    if (inRate_ <= 0) Fail("declares no sample rate");
    CheckRate(inRate_);

    // Mono is copied to every output channel at full level; the resampler's
    // own upmix would lower it by 3 dB.
    spread_ = inLayout_.nb_channels == 1 && out_.channels > 1;
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, spread_ ? 1 : out_.channels);
    resampledChannels_ = outLayout.nb_channels;
    SwrContext* raw = nullptr;
    int err = swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_FLT, out_.sampleRate, &inLayout_,
                                  static_cast<AVSampleFormat>(inFormat_), inRate_, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    swr_.reset(raw);
    if (err >= 0) err = swr_init(swr_.get());
    if (err < 0) Fail("cannot be resampled (" + AvError(err) + ")");
  }

  // Resamples one decoded frame (or, with null, what the resampler holds back)
  // to float and appends it to the song as 16-bit.
  void Convert(const AVFrame* frame) {
    const int inSamples = frame ? frame->nb_samples : 0;
    const int capacity = swr_get_out_samples(swr_.get(), inSamples);
    if (capacity <= 0) return;
    scratch_.resize(static_cast<size_t>(capacity) * resampledChannels_);
    uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(scratch_.data())};
    const int got = swr_convert(swr_.get(), outPlanes, capacity,
                                frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inSamples);
    if (got < 0) Fail("cannot be resampled (" + AvError(got) + ")");
    if (DecodedSeconds() + static_cast<double>(got) / out_.sampleRate > AudioDecoder::kMaxSeconds) {
      Fail("is longer than " + Seconds(AudioDecoder::kMaxSeconds));
    }
    const size_t start = data_.size();
    if (fileBytes_ && start + static_cast<size_t>(got) * out_.channels >
                          *fileBytes_ * AudioDecoder::kMaxSamplesPerByte + (1 << 20)) {
      Fail("decodes to far more sound than " + std::to_string(*fileBytes_) + " bytes can hold");
    }
    data_.resize(start + static_cast<size_t>(got) * out_.channels);
    int16_t* dst = data_.data() + start;
    if (spread_) {
      for (int i = 0; i < got; ++i) {
        const int16_t sample = ToPcm16(scratch_[i]);
        for (int c = 0; c < out_.channels; ++c) *dst++ = sample;
      }
    } else {
      ToPcm16(scratch_.data(), static_cast<size_t>(got) * out_.channels, dst);
    }
  }

  double DecodedSeconds() const {
    return static_cast<double>(data_.size() / out_.channels) / out_.sampleRate;
  }

  // The length the file itself states, where it states one; a length FFmpeg
  // guessed from the bit rate says nothing about a cut.
  std::optional<double> DeclaredSeconds() const {
    const AVStream* stream = format_->streams[streamIndex_];
    if (std::strcmp(format_->iformat->name, "wav") == 0) {
      const auto bytes = WavDeclaredDataBytes(path_);
      const int blockAlign = stream->codecpar->block_align;
      if (!bytes || blockAlign <= 0 || stream->codecpar->sample_rate <= 0) return std::nullopt;
      return static_cast<double>(*bytes / blockAlign) / stream->codecpar->sample_rate;
    }
    if (av_fmt_ctx_get_duration_estimation_method(format_.get()) == AVFMT_DURATION_FROM_BITRATE) return std::nullopt;
    if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0) return std::nullopt;
    return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
  }

  void CheckComplete() const {
    const auto declared = DeclaredSeconds();
    const double decoded = DecodedSeconds();
    if (declared && decoded < *declared - AudioDecoder::kTruncationToleranceSeconds) {
      Fail("is truncated: it declares " + Seconds(*declared) + " but only " + Seconds(decoded) +
           " could be decoded");
    }
  }

  const std::filesystem::path& path_;
  const AudioFormat out_;
  std::unique_ptr<AVFormatContext, FormatDeleter> format_;
  std::unique_ptr<AVCodecContext, CodecDeleter> decoder_;
  std::unique_ptr<SwrContext, SwrDeleter> swr_;
  std::unique_ptr<AVPacket, PacketDeleter> packet_;
  std::unique_ptr<AVFrame, FrameDeleter> frame_;
  const AVCodec* codec_ = nullptr;
  int streamIndex_ = -1;
  std::optional<size_t> fileBytes_;  // unknown for pipes and the like

  AVChannelLayout inLayout_{};
  int inFormat_ = -1;
  int inRate_ = 0;
  bool spread_ = false;
  int resampledChannels_ = 0;

  std::vector<float> scratch_;
  std::vector<int16_t> data_;
};

}  // namespace

std::vector<int16_t> AudioDecoder::DecodeFile(const std::filesystem::path& path, AudioFormat format) {
  if (format.sampleRate <= 0 || format.channels <= 0 || format.channels > 8) {
    throw AudioClipError(path, "cannot be decoded to " + std::to_string(format.channels) + " channels at " +
                                   std::to_string(format.sampleRate) + " Hz");
  }
  return Decoding(path, format).Run();
}

}  // namespace engine
