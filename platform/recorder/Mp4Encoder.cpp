/*
 * Encodes pictures and sound with two FFmpeg codecs and interleaves their packets into one MP4
 * file. The constructor opens both codecs, adds a stream for each and writes the header, so
 * packets can follow at once. Pictures go straight to their codec, while sound is first gathered
 * into frames of the size the audio codec wants. After each frame sent, Drain moves the finished
 * packets to the muxer. Finish sends what sound is left, flushes both codecs and writes the
 * trailer. An FFmpeg error along this path goes to Fail, which throws.
 */
#include "platform/recorder/Mp4Encoder.h"

#include "engine/util/AvHandles.h"
#include "engine/util/WriteError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace platform {

namespace {

constexpr auto AvErrorText = engine::av::ErrorText;
using engine::av::CodecContextFree;
using engine::av::PacketFree;

}  // namespace

void AvFrameFree::operator()(AVFrame* frame) const { av_frame_free(&frame); }

struct Mp4Encoder::State {
  RecorderSettings settings;
  std::string path;
  AVFormatContext* format = nullptr;
  std::unique_ptr<AVCodecContext, CodecContextFree> video;
  std::unique_ptr<AVCodecContext, CodecContextFree> audio;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AvFramePtr audioFrame;  // planar, filled up to the encoder's frame size
  // Sample frames already waiting in audioFrame; below its nb_samples whenever AppendAudio
  // returns.
  int audioFill = 0;
  // Sample frames sent to the encoder so far, which is also the time stamp of the next audio
  // frame.
  int64_t audioPts = 0;
  int64_t videoFrames = 0;
  std::unique_ptr<AVPacket, PacketFree> packet;

  // Also runs when the Mp4Encoder constructor throws, since state_ is built by then. After a
  // completed Finish, pb is null and only the context is left to free.
  ~State() {
    if (format) {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }
};

Mp4Encoder::Mp4Encoder(const RecorderSettings& settings, const std::filesystem::path& path)
    : state_(std::make_unique<State>()) {
  settings.Validate();
  State& s = *state_;
  s.settings = settings;
  s.path = path.string();

  const AVCodec* videoCodec = avcodec_find_encoder_by_name(settings.videoEncoder.c_str());
  if (!videoCodec || videoCodec->type != AVMEDIA_TYPE_VIDEO)
    throw std::runtime_error("recorder: video encoder " + settings.videoEncoder +
                             " is not available in this FFmpeg build");
  const AVCodec* audioCodec = avcodec_find_encoder_by_name(settings.audioEncoder.c_str());
  if (!audioCodec || audioCodec->type != AVMEDIA_TYPE_AUDIO)
    throw std::runtime_error("recorder: audio encoder " + settings.audioEncoder +
                             " is not available in this FFmpeg build");

  int error = avformat_alloc_output_context2(&s.format, nullptr, "mp4", s.path.c_str());
  if (error < 0) Fail("setting up the MP4 muxer " + s.path, error);
  // The muxer is set up before the codecs because its flag decides whether they keep their headers
  // out of the packets, and that must be set before they are opened.
  const bool globalHeader = s.format->oformat->flags & AVFMT_GLOBALHEADER;

  s.video.reset(avcodec_alloc_context3(videoCodec));
  AVCodecContext& v = *s.video;
  v.width = settings.width;
  v.height = settings.height;
  v.pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick is one frame, so a pts is simply a frame number: 45 at 30 frames a second is 1.5
  // seconds.
  v.time_base = AVRational{1, settings.frameRate};
  v.framerate = AVRational{settings.frameRate, 1};
  v.sample_aspect_ratio = AVRational{1, 1};
  // A one-second buffer with the peak at the target keeps the average near
  // the target even over a few seconds, which a longer buffer would overshoot.
  v.bit_rate = settings.videoBitRate;
  v.rc_max_rate = settings.videoBitRate;
  // The field is an int, so a larger bit rate is capped instead of wrapping.
  v.rc_buffer_size = static_cast<int>(std::min<int64_t>(settings.videoBitRate, INT32_MAX));
  v.gop_size = settings.KeyFrameDistance();
  v.keyint_min = settings.KeyFrameDistance();
  // These four only label the stream; nothing here converts colours, so the pictures handed in
  // must already match them.
  v.color_range = AVCOL_RANGE_MPEG;
  v.colorspace = AVCOL_SPC_BT709;
  v.color_primaries = AVCOL_PRI_BT709;
  v.color_trc = AVCOL_TRC_BT709;
  v.thread_count = settings.EncoderThreads();
  if (globalHeader) v.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* videoOptions = nullptr;
  av_dict_set(&videoOptions, "preset", settings.preset.c_str(), 0);
  // Key frames exactly every interval: no extra ones at scene cuts, which
  // would also restart the count.
  av_dict_set(&videoOptions, "sc_threshold", "0", 0);
  error = avcodec_open2(&v, videoCodec, &videoOptions);
  // Opening leaves unused options in the dictionary, so it is freed before the error check, on
  // success and failure alike.
  av_dict_free(&videoOptions);
  if (error < 0) Fail("opening the video encoder " + settings.videoEncoder, error);

  s.audio.reset(avcodec_alloc_context3(audioCodec));
  AVCodecContext& a = *s.audio;
  a.sample_fmt = AV_SAMPLE_FMT_FLTP;
  a.sample_rate = settings.sampleRate;
  av_channel_layout_default(&a.ch_layout, settings.channels);
  a.bit_rate = settings.audioBitRate;
  a.time_base = AVRational{1, settings.sampleRate};
  if (globalHeader) a.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  error = avcodec_open2(&a, audioCodec, nullptr);
  if (error < 0) Fail("opening the audio encoder " + settings.audioEncoder, error);

  s.videoStream = avformat_new_stream(s.format, nullptr);
  s.audioStream = avformat_new_stream(s.format, nullptr);
  if (!s.videoStream || !s.audioStream) Fail("adding the streams", AVERROR(ENOMEM));
  // Only a hint: writing the header may replace the stream's time base, which is why Drain
  // rescales each packet.
  s.videoStream->time_base = v.time_base;
  s.videoStream->avg_frame_rate = v.framerate;
  s.audioStream->time_base = a.time_base;
  // The codecs must be open by now, because opening fills in the header data copied here.
  if ((error = avcodec_parameters_from_context(s.videoStream->codecpar, &v)) < 0 ||
      (error = avcodec_parameters_from_context(s.audioStream->codecpar, &a)) < 0)
    Fail("describing the streams", error);

  s.audioFrame.reset(av_frame_alloc());
  s.audioFrame->format = AV_SAMPLE_FMT_FLTP;
  s.audioFrame->sample_rate = settings.sampleRate;
  // A frame size of 0 means the encoder takes any length, so 1024 is used.
  s.audioFrame->nb_samples = a.frame_size > 0 ? a.frame_size : 1024;
  av_channel_layout_copy(&s.audioFrame->ch_layout, &a.ch_layout);
  if ((error = av_frame_get_buffer(s.audioFrame.get(), 0)) < 0) Fail("allocating the audio frame", error);

  s.packet.reset(av_packet_alloc());

  if ((error = avio_open(&s.format->pb, s.path.c_str(), AVIO_FLAG_WRITE)) < 0) Fail("creating " + s.path, error);
  AVDictionary* muxOptions = nullptr;
  // The index goes first so players can start before the whole file arrives.
  av_dict_set(&muxOptions, "movflags", "+faststart", 0);
  error = avformat_write_header(s.format, &muxOptions);
  av_dict_free(&muxOptions);
  if (error < 0) Fail("writing the header of " + s.path, error);
}

// Defined here because State must be a complete type where unique_ptr deletes it.
Mp4Encoder::~Mp4Encoder() = default;

AvFramePtr Mp4Encoder::MakeInputFrame(int width, int height) {
  AvFramePtr frame(av_frame_alloc());
  if (!frame) throw std::bad_alloc();
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = width;
  frame->height = height;
  // Rows may be padded for alignment, so whoever fills the frame must step by linesize, not width.
  if (av_frame_get_buffer(frame.get(), 0) < 0) throw std::bad_alloc();
  return frame;
}

void Mp4Encoder::EncodeVideo(AVFrame& yuv, int64_t pts) {
  State& s = *state_;
  yuv.pts = pts;
  ++s.videoFrames;
  // The encoder copies the picture in; draining at once lets it release the
  // frame before this returns.
  int error = avcodec_send_frame(s.video.get(), &yuv);
  if (error < 0) Fail("encoding a frame for " + s.path, error);
  // Emptying the encoder after each frame also keeps it ready to accept the next one.
  Drain(s.videoStream->index, false);
}

void Mp4Encoder::EncodeAudio(const float* samples, int64_t sampleFrames) { AppendAudio(samples, sampleFrames); }

void Mp4Encoder::EncodeSilence(int64_t sampleFrames) { AppendAudio(nullptr, sampleFrames); }

// Cuts input of any length into encoder frames; null samples mean silence. With 1000 of 1024
// filled and 100 arriving, the first pass takes 24 and sends the frame, and the second puts 76
// into the next.
void Mp4Encoder::AppendAudio(const float* samples, int64_t sampleFrames) {
  State& s = *state_;
  AVFrame& frame = *s.audioFrame;
  const int channels = s.settings.channels;
  while (sampleFrames > 0) {
    if (s.audioFill == 0) {
      // The encoder may still hold the buffers of the frame sent last, so new ones are made if
      // they are shared. Doing this only at the start of a frame is enough, as nothing else takes
      // a reference while it fills.
      const int error = av_frame_make_writable(&frame);
      if (error < 0) Fail("allocating audio for " + s.path, error);
    }
    const int take = static_cast<int>(std::min<int64_t>(sampleFrames, frame.nb_samples - s.audioFill));
    for (int c = 0; c < channels; ++c) {
      float* plane = reinterpret_cast<float*>(frame.extended_data[c]) + s.audioFill;
      if (samples) {
        // Splits interleaved samples into planes: with 2 channels, i = 3 of channel 1 is
        // samples[7].
        for (int i = 0; i < take; ++i) plane[i] = samples[static_cast<size_t>(i) * channels + c];
      } else {
        std::fill_n(plane, take, 0.0f);
      }
    }
    // The pointer must stay null for silence, or the next pass would read from it.
    if (samples) samples += static_cast<size_t>(take) * channels;
    sampleFrames -= take;
    s.audioFill += take;
    if (s.audioFill == frame.nb_samples) SendAudioFrame();
  }
}

void Mp4Encoder::SendAudioFrame() {
  State& s = *state_;
  AVFrame& frame = *s.audioFrame;
  const int full = frame.nb_samples;
  // Only the remainder sent by Finish can be short. An encoder that can't take a short last frame
  // gets it padded: 300 of 1024 are followed by 724 zeros in each channel.
  if (s.audioFill < full && !(s.audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)) {
    for (int c = 0; c < s.settings.channels; ++c)
      std::fill_n(reinterpret_cast<float*>(frame.extended_data[c]) + s.audioFill, full - s.audioFill, 0.0f);
    s.audioFill = full;
  }
  frame.nb_samples = s.audioFill;
  frame.pts = s.audioPts;
  const int error = avcodec_send_frame(s.audio.get(), &frame);
  // Restored before the error check, because AppendAudio takes the frame's capacity from
  // nb_samples.
  frame.nb_samples = full;
  if (error < 0) Fail("encoding audio for " + s.path, error);
  s.audioPts += s.audioFill;
  s.audioFill = 0;
  Drain(s.audioStream->index, false);
}

void Mp4Encoder::Drain(int streamIndex, bool flushing) {
  State& s = *state_;
  AVCodecContext* codec = streamIndex == s.videoStream->index ? s.video.get() : s.audio.get();
  AVStream* stream = s.format->streams[streamIndex];
  AVPacket* packet = s.packet.get();
  for (;;) {
    int error = avcodec_receive_packet(codec, packet);
    // EAGAIN means the encoder wants more input, the normal end after a frame. A flush instead
    // runs until end of file, when no packet is left inside.
    if (error == AVERROR(EAGAIN) || (flushing && error == AVERROR_EOF)) return;
    if (error < 0) Fail("encoding " + s.path, error);
    // One tick of the codec's time base is one frame, so this has to be set before rescaling.
    if (packet->duration <= 0 && codec == s.video.get()) packet->duration = 1;
    // At 30 frames a second and a stream time base of 1/15360, pts 45 becomes 23040.
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = streamIndex;
    // Takes over the packet's data and leaves it blank, so the one packet serves for every round.
    // The muxer may hold data back to order both streams by time.
    error = av_interleaved_write_frame(s.format, packet);
    if (error < 0) Fail("writing " + s.path, error);
  }
}

void Mp4Encoder::Finish() {
  State& s = *state_;
  // A file without a picture is no video, however much sound it holds.
  if (s.videoFrames == 0) throw std::runtime_error("recorder: nothing to write: no frame was committed");
  // Must come before the flush below, after which the audio encoder accepts no more frames.
  if (s.audioFill > 0) SendAudioFrame();
  int error = avcodec_send_frame(s.video.get(), nullptr);
  if (error < 0) Fail("flushing the video encoder for " + s.path, error);
  Drain(s.videoStream->index, true);
  if ((error = avcodec_send_frame(s.audio.get(), nullptr)) < 0) Fail("flushing the audio encoder for " + s.path, error);
  Drain(s.audioStream->index, true);
  if ((error = av_write_trailer(s.format)) < 0) Fail("completing " + s.path, error);
  // Catches a write error the output context recorded but no earlier call returned.
  if (s.format->pb->error < 0) Fail("completing " + s.path, s.format->pb->error);
  // Closing writes out what is still buffered, so it can fail too. It also clears pb, which keeps
  // ~State from closing it again.
  if ((error = avio_closep(&s.format->pb)) < 0) Fail("closing " + s.path, error);
}

void Mp4Encoder::Fail(const std::string& what, int error) const {
  // A full or read-only disk is the user's to fix: say so in their words.
  for (int errnum : {ENOSPC, EDQUOT, EROFS, EFBIG, EACCES, EPERM})
    if (error == AVERROR(errnum)) throw std::runtime_error(engine::DescribeWriteError(errnum, state_->path));
  throw std::runtime_error("recorder: " + what + " failed: " + AvErrorText(error));
}

}  // namespace platform
