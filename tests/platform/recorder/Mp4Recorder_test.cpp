/*
 * The tests drive an Mp4Recorder from outside: they commit synthetic pictures and interleaved
 * float sound, call FinishAsync, and read the finished file back through ffprobe, ffmpeg or its
 * raw boxes. Time enters through the RecordingClock handed to the constructor, so a test picks
 * FixedClock for regular timing or ScriptedClock for exact, odd time stamps. Files go into a
 * TempDir local to the test, which lets it check what is left behind after success, failure or an
 * abandoned recording. Commits come before FinishAsync, since a commit made afterwards throws. The
 * parameterised suites feed a table of cases to one test body.
 */
#include "platform/recorder/Mp4Recorder.h"
#include "tests/support/DiskLimits.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <thread>

#include "platform/recorder/FixedClock.h"
#include "platform/recorder/RealtimeClock.h"
#include "tests/platform/recorder/RecorderTestKit.h"

extern "C" {
#include <libavutil/log.h>
}

namespace platform {
namespace {

using testkit::TempDir;

// x264 and the AAC encoder report statistics at every close.
[[maybe_unused]] const bool kQuietEncoders = (av_log_set_level(AV_LOG_ERROR), true);

// The system's settings, or a smaller picture where size does not matter.
RecorderSettings SettingsIn(const TempDir& dir, int width = 720, int height = 1280) {
  // Fields not set here keep their defaults, so a change to the defaults of RecorderSettings
  // reaches nearly all the tests below.
  RecorderSettings settings;
  settings.cacheDir = dir.Path();
  settings.width = width;
  settings.height = height;
  return settings;
}

// Integer division: 48000 / 30 gives 1600 and 44100 / 25 gives 1764. A pair of rates that does not
// divide evenly would lose the remainder on each frame, and the sound would slowly fall short of
// the picture.
int SamplesPerFrame(const RecorderSettings& s) { return s.sampleRate / s.frameRate; }

// A quiet tone, continuous across calls.
std::vector<float> Tone(const RecorderSettings& s, int64_t firstSample, int sampleFrames) {
  // Samples are interleaved, and all channels carry the same 440 Hz sine. The phase comes from the
  // absolute sample number, so a block starting at 1600 picks up the wave where the block 0 to
  // 1599 left it. The peak of 0.1 also stays well under the 0.5 threshold by which the sync test
  // recognises a click.
  std::vector<float> samples(static_cast<size_t>(sampleFrames) * s.channels);
  for (int i = 0; i < sampleFrames; ++i) {
    const double t = static_cast<double>(firstSample + i) / s.sampleRate;
    for (int c = 0; c < s.channels; ++c)
      samples[static_cast<size_t>(i) * s.channels + c] =
          0.1f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * t));
  }
  return samples;
}

// Commits busy frames, each followed by a frame's worth of tone.
void CommitBusy(Mp4Recorder& recorder, int frames, int firstFrame = 0) {
  // firstFrame moves both the picture pattern and the tone's position, so a second call can
  // continue a recording: (5, 5) after (5) commits frames 5 to 9. One image is refilled for all
  // frames, which relies on CommitFrame being done with the pixels when it returns.
  const RecorderSettings& s = recorder.Settings();
  engine::Image image(s.width, s.height);
  for (int k = firstFrame; k < firstFrame + frames; ++k) {
    testkit::FillBusyFrame(image, k);
    recorder.CommitFrame(image);
    recorder.CommitSamples(Tone(s, static_cast<int64_t>(k) * SamplesPerFrame(s), SamplesPerFrame(s)));
  }
}

// Time stamps from functions, to stand in for a wall clock that misbehaves in
// a known way.
class ScriptedClock final : public RecordingClock {
 public:
  using Script = std::function<double(int64_t index, int rate)>;
  // The two scripts are independent, so a test can keep pictures regular while the sound is late
  // or stalls. index counts frames for the first script and sample frames for the second, and rate
  // is the matching frame or sample rate.
  ScriptedClock(Script frame, Script audio) : frame_(std::move(frame)), audio_(std::move(audio)) {}
  double FrameTime(int64_t index, int rate) override { return frame_(index, rate); }
  double AudioTime(int64_t index, int rate) override { return audio_(index, rate); }

 private:
  Script frame_, audio_;
};

// The cast comes before the division to keep the fraction: index 45 at rate 30 gives 1.5 seconds,
// where integer division would give 1.
double ByCount(int64_t index, int rate) { return static_cast<double>(index) / rate; }

// keyFrameInterval is in seconds, as the expected key frames below multiply it by the frame rate.
// An empty fileName leaves the choice of name to the recorder.
struct FormatCase {
  const char* name;
  int width, height, frameRate, sampleRate, channels, keyFrameInterval;
  int64_t videoBitRate;
  int frames;
  const char* fileName;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// type it prints. Without it a failing case would be shown as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class RecorderFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RecorderFormat, WritesOneH264AndOneAacStreamAsSet) {
  const FormatCase& c = GetParam();
  TempDir dir;
  RecorderSettings settings = SettingsIn(dir);
  settings.width = c.width;
  settings.height = c.height;
  settings.frameRate = c.frameRate;
  settings.sampleRate = c.sampleRate;
  settings.channels = c.channels;
  settings.keyFrameInterval = c.keyFrameInterval;
  settings.videoBitRate = c.videoBitRate;
  settings.fileName = c.fileName;

  Mp4Recorder recorder(settings, std::make_shared<FixedClock>());
  CommitBusy(recorder, c.frames);
  const std::filesystem::path path = recorder.FinishAsync().get();

  // With a name given, the whole path is known. With an empty name the test pins down just the
  // folder and the extension.
  if (*c.fileName) {
    EXPECT_EQ(path, dir.Path() / c.fileName);
  } else {
    EXPECT_EQ(path.parent_path(), dir.Path());
    EXPECT_EQ(path.extension(), ".mp4");
  }
  EXPECT_EQ(dir.Files(), std::vector<std::filesystem::path>{path}) << "only the finished file remains";

  // The stream count is asserted, not merely expected, because the later lookups make no sense on
  // a file with other streams. The pointers from StreamOfType are checked for null before they are
  // dereferenced.
  const auto probe = testkit::Probe(path);
  ASSERT_EQ(probe["streams"].size(), 2u);
  const auto* video = testkit::StreamOfType(probe, "video");
  const auto* audio = testkit::StreamOfType(probe, "audio");
  ASSERT_TRUE(video && audio);
  EXPECT_EQ((*video)["codec_name"], "h264");
  EXPECT_EQ((*video)["width"], c.width);
  EXPECT_EQ((*video)["height"], c.height);
  // ffprobe reports the rate as a fraction in text, such as "30/1", so the comparison is between
  // strings.
  EXPECT_EQ((*video)["r_frame_rate"], std::to_string(c.frameRate) + "/1");
  EXPECT_EQ((*video)["pix_fmt"], "yuv420p");
  EXPECT_EQ(testkit::Number((*video)["nb_frames"]), c.frames) << "the fixed clock drops nothing";
  // A tenth either way is allowed: 800000 bits per second passes from 720000 to 880000. This
  // depends on the noise in the busy frames, as an easy picture could be coded in fewer bits than
  // the target.
  EXPECT_NEAR(testkit::Number((*video)["bit_rate"]), c.videoBitRate, 0.1 * c.videoBitRate);
  EXPECT_EQ((*audio)["codec_name"], "aac");
  EXPECT_EQ(testkit::Number((*audio)["sample_rate"]), c.sampleRate);
  EXPECT_EQ((*audio)["channels"], c.channels);

  // 190 frames at 30 per second make 6.333 s, and 110 at 25 make 4.4 s. One frame of slack covers
  // AAC's coding in fixed-size blocks, which need not end where the last picture does.
  const double committed = static_cast<double>(c.frames) / c.frameRate;
  EXPECT_NEAR(testkit::Number(probe["format"]["duration"]), committed, 1.0 / c.frameRate);
  EXPECT_NEAR(testkit::Number((*audio)["duration"]), committed, 1.0 / c.frameRate);

  const auto boxes = testkit::TopLevelBoxes(path);
  const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
  const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
  ASSERT_NE(moov, boxes.end());
  ASSERT_NE(mdat, boxes.end());
  // Both iterators point into the same vector, so comparing them compares file order. With moov in
  // front, a player can start before it has read the whole file.
  EXPECT_LT(moov, mdat) << "the index must come before the media data";

  // Key frames must fall exactly on the interval, with no extra ones. The first case steps by 3 *
  // 30 = 90 and expects 0, 90 and 180 in 190 frames; the second steps by 2 * 25 = 50 and expects
  // 0, 50 and 100 in 110.
  std::vector<int64_t> keys, expectedKeys;
  for (const auto& frame : testkit::ProbeFrames(path, c.frameRate))
    if (frame.key) keys.push_back(frame.index);
  for (int k = 0; k < c.frames; k += c.keyFrameInterval * c.frameRate) expectedKeys.push_back(k);
  EXPECT_EQ(keys, expectedKeys);
}

INSTANTIATE_TEST_SUITE_P(Formats, RecorderFormat,
                         ::testing::Values(FormatCase{"Portrait720p", 720, 1280, 30, 48000, 2, 3, 5909760, 190,
                                                      "clip.mp4"},
                                           FormatCase{"SmallMono", 240, 320, 25, 44100, 1, 2, 800000, 110, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Decoded as a player would (by the stream's colour tags), colours come back:
// catches swapped channels and a conversion matrix that differs from the tags.
TEST(Mp4Recorder, ColoursSurviveTheRoundTrip) {
  TempDir dir;
  const RecorderSettings settings = SettingsIn(dir, 64, 64);
  const struct {
    uint32_t argb;
    int r, g, b;
  } colours[] = {{0xffff0000u, 255, 0, 0},
                 {0xff00ff00u, 0, 255, 0},
                 {0xff0000ffu, 0, 0, 255},
                 {0xff808080u, 128, 128, 128},
                 {0xffffa040u, 255, 160, 64}};
  // Three frames per colour let the check below read the middle one, which has the same colour
  // before and after it. No sound is committed, so this also finishes a recording with pictures
  // alone.
  const int framesEach = 3;
  Mp4Recorder recorder(settings, std::make_shared<FixedClock>());
  engine::Image image(settings.width, settings.height);
  for (const auto& colour : colours) {
    testkit::FillSolid(image, colour.argb);
    for (int k = 0; k < framesEach; ++k) recorder.CommitFrame(image);
  }
  const std::string path = recorder.FinishAsync().get();

  const std::string rgb = testkit::Run("ffmpeg -v error -i '" + path + "' -f rawvideo -pix_fmt rgb24 -");
  const size_t frameBytes = static_cast<size_t>(settings.width) * settings.height * 3;
  // The size is asserted first because the loop indexes straight into the buffer. Here it is 64 *
  // 64 * 3 = 12288 bytes a frame, times 15 frames.
  ASSERT_EQ(rgb.size(), frameBytes * framesEach * std::size(colours));
  for (size_t i = 0; i < std::size(colours); ++i) {
    // This is the red byte of the pixel at the centre of each colour's middle frame. For colour 0
    // it skips one frame (12288 bytes), then 32 rows of 192 bytes, then 32 pixels of 3 bytes. The
    // half-frame step lands on a row start only while the height is even.
    const size_t centre = (i * framesEach + 1) * frameBytes + frameBytes / 2 + settings.width * 3 / 2;
    // char may be signed, so a byte of 255 has to pass through unsigned char or it would read as
    // -1.
    const auto channel = [&](int c) { return static_cast<int>(static_cast<unsigned char>(rgb[centre + c])); };
    EXPECT_NEAR(channel(0), colours[i].r, 6) << "colour " << i;
    EXPECT_NEAR(channel(1), colours[i].g, 6) << "colour " << i;
    EXPECT_NEAR(channel(2), colours[i].b, 6) << "colour " << i;
  }
}

// audioTime maps a sample number and the sample rate to the second at which that sample is heard.
// The test uses the same function to predict the clicks and to drive the recorder.
struct SyncCase {
  const char* name;
  ScriptedClock::Script audioTime;
};
void PrintTo(const SyncCase& c, std::ostream* os) { *os << c.name; }

class RecorderSync : public ::testing::TestWithParam<SyncCase> {};

// Frames are white exactly where the sound clicks, by the clock's account of
// when each audio block starts; decoded, each white frame must lie within a
// frame of its click.
TEST_P(RecorderSync, WhiteFramesLieOnTheirClicks) {
  TempDir dir;
  const RecorderSettings settings = SettingsIn(dir, 360, 640);
  const int fps = settings.frameRate;
  const int block = SamplesPerFrame(settings);
  const int frames = 90;
  // Offsets cover the start, the middle and the last sample of a 1600-sample block. The clicks lie
  // at least 0.4 s apart, so they fall on different frames and are not merged when the decoded
  // sound is searched.
  const struct { int block, offset; } clicks[] = {{5, 0}, {20, 800}, {33, 1599}, {47, 100}, {60, 0}};

  auto audioTime = GetParam().audioTime;
  std::vector<double> clickTimes;
  std::vector<bool> white(frames, false);
  for (const auto& click : clicks) {
    // The clock places the start of a block, and samples inside it follow at the plain sample
    // rate. With ByCount, click {33, 1599} lies at 1.1 + 0.0333 s, which rounds to frame 34.
    const double t = audioTime(static_cast<int64_t>(click.block) * block, settings.sampleRate) +
                     static_cast<double>(click.offset) / settings.sampleRate;
    clickTimes.push_back(t);
    const auto frame = std::llround(t * fps);
    // The frame number indexes white on the next line, so a script that pushes a click past the 90
    // frames must stop the test here.
    ASSERT_LT(frame, frames);
    white[frame] = true;
  }

  Mp4Recorder recorder(settings, std::make_shared<ScriptedClock>(ByCount, audioTime));
  engine::Image image(settings.width, settings.height);
  for (int k = 0; k < frames; ++k) {
    testkit::FillSolid(image, white[k] ? 0xffffffffu : 0xff202020u);
    ASSERT_TRUE(recorder.CommitFrame(image));
    std::vector<float> samples = Tone(settings, static_cast<int64_t>(k) * block, block);
    for (const auto& click : clicks) {
      if (click.block != k) continue;
      // A click is up to 24 samples long, half a millisecond at 48000 Hz, and is cut at the
      // block's end: offset 1599 leaves a single loud sample.
      for (int i = click.offset; i < std::min(block, click.offset + 24); ++i)
        for (int ch = 0; ch < settings.channels; ++ch) samples[static_cast<size_t>(i) * settings.channels + ch] = 0.9f;
    }
    recorder.CommitSamples(samples);
  }
  const std::string path = recorder.FinishAsync().get();

  std::vector<double> whiteTimes;
  const auto brightness = testkit::DecodeFrameBrightness(path, settings.width, settings.height);
  // Taking k / fps as the time of a decoded frame holds just when no frame is dropped or repeated,
  // so the count is settled before the times are used further down.
  ASSERT_EQ(brightness.size(), static_cast<size_t>(frames));
  for (size_t k = 0; k < brightness.size(); ++k)
    if (brightness[k] > 128) whiteTimes.push_back(static_cast<double>(k) / fps);

  std::vector<double> heardClicks;
  const auto sound = testkit::DecodeFirstChannel(path);
  // The start value lies far enough back for a loud sample at index 0 to count as a new click.
  // Afterwards, a loud sample within a tenth of a second of the previous one belongs to the same
  // click, so ringing added by the encoder is not counted twice.
  int64_t lastLoud = -100000;
  for (size_t i = 0; i < sound.size(); ++i) {
    if (std::abs(sound[i]) < 0.5f) continue;
    if (static_cast<int64_t>(i) - lastLoud > settings.sampleRate / 10)
      heardClicks.push_back(static_cast<double>(i) / settings.sampleRate);
    lastLoud = static_cast<int64_t>(i);
  }

  // The lists are compared by position, so equal lengths are asserted before any index is used.
  ASSERT_EQ(heardClicks.size(), clickTimes.size());
  ASSERT_EQ(whiteTimes.size(), clickTimes.size());
  for (size_t i = 0; i < clickTimes.size(); ++i) {
    // Sound is held to 2 ms, which is 96 samples at 48000 Hz. A picture can be placed no finer
    // than its frame grid, so it gets a whole frame.
    EXPECT_NEAR(heardClicks[i], clickTimes[i], 0.002) << "click " << i << " is not where the clock put it";
    EXPECT_NEAR(whiteTimes[i], heardClicks[i], 1.0 / fps) << "flash " << i << " is out of step with its click";
  }
}

// SoundStartsLate shifts all clicks by 0.5 s, or 15 frames, so the last moves from frame 60 to 75.
// SoundStalls opens a gap of 0.3 s at sample 48000: the clicks in blocks 5 and 20 stay put, and
// the one in block 33 moves from frame 34 to 43.
INSTANTIATE_TEST_SUITE_P(
    Clocks, RecorderSync,
    ::testing::Values(SyncCase{"ByCount", ByCount},
                      SyncCase{"SoundStartsLate", [](int64_t n, int rate) { return 0.5 + ByCount(n, rate); }},
                      SyncCase{"SoundStalls",
                               [](int64_t n, int rate) { return ByCount(n, rate) + (n >= rate ? 0.3 : 0.0); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A time goes to the nearest slot of 1/30 s. 0.010 * 30 = 0.3 lands on slot 0 and 0.049 * 30 =
// 1.47 on slot 1, both taken, so those two are dropped. 0.133 * 30 = 3.99 becomes slot 4; cut down
// to 3 it would collide with 0.100. Slots 2 and 5 get no frame and stay empty instead of later
// frames moving up.
TEST(Mp4Recorder, FramesOnATakenTimeSlotAreDroppedAndGapsKept) {
  TempDir dir;
  const RecorderSettings settings = SettingsIn(dir, 128, 128);
  const struct {
    double time;
    bool kept;
  } commits[] = {{0.0, true},   {0.010, false}, {0.034, true}, {0.049, false},
                 {0.100, true}, {0.133, true},  {0.200, true}};
  // The script is indexed by commit, dropped ones included, so the table has a row for each call
  // to CommitFrame.
  auto clock = std::make_shared<ScriptedClock>([&](int64_t k, int) { return commits[k].time; }, ByCount);
  Mp4Recorder recorder(settings, clock);
  engine::Image image(settings.width, settings.height);
  for (size_t k = 0; k < std::size(commits); ++k) {
    testkit::FillBusyFrame(image, static_cast<int>(k));
    EXPECT_EQ(recorder.CommitFrame(image), commits[k].kept) << "commit " << k;
  }
  recorder.CommitSamples(Tone(settings, 0, settings.sampleRate / 5));
  EXPECT_EQ(recorder.FramesDropped(), 2);

  std::vector<int64_t> shown;
  for (const auto& frame : testkit::ProbeFrames(recorder.FinishAsync().get(), settings.frameRate))
    shown.push_back(frame.index);
  EXPECT_EQ(shown, (std::vector<int64_t>{0, 1, 3, 4, 6}));
}

// Both calls pass index 0, yet the second must return the time passed since the first, so the
// stamp does not come from the index. Only a lower bound is checked because sleep_for may last
// longer than asked.
TEST(RealtimeClock, StartsAtZeroOnItsFirstStampOfEitherKind) {
  RealtimeClock clock;
  EXPECT_EQ(clock.AudioTime(0, 48000), 0.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(clock.FrameTime(0, 30), 0.02) << "frames and sound share one origin";
}

// The inner scope destroys the recorder without finishing it while the folder still exists. The
// run with no frames shows that the partial file is there from construction, and must go even if
// nothing was committed.
TEST(Mp4Recorder, ADroppedRecorderLeavesNoFile) {
  for (const int frames : {0, 20}) {
    TempDir dir;
    {
      Mp4Recorder recorder(SettingsIn(dir), std::make_shared<FixedClock>());
      CommitBusy(recorder, frames);
      EXPECT_EQ(dir.Files().size(), 1u) << "the partial file is being written";
    }
    EXPECT_TRUE(dir.Files().empty()) << "after " << frames << " frames";
  }
}

TEST(Mp4Recorder, FramesAndSoundMayComeFromTwoThreads) {
  TempDir dir;
  const RecorderSettings settings = SettingsIn(dir, 128, 128);
  const int frames = 60;
  Mp4Recorder recorder(settings, std::make_shared<FixedClock>());
  std::thread sound([&] {
    // Blocks of a size unrelated to the frame, as an audio callback delivers them.
    const int block = 441;
    // The last block may run past the pictures: 60 frames need 96000 samples, and 218 blocks of
    // 441 deliver 96138, about 2.003 s. The tolerance on the duration below therefore allows one
    // block and a millisecond.
    for (int64_t at = 0; at < int64_t{frames} * SamplesPerFrame(settings); at += block)
      recorder.CommitSamples(Tone(settings, at, block));
  });
  engine::Image image(settings.width, settings.height);
  for (int k = 0; k < frames; ++k) {
    testkit::FillBusyFrame(image, k);
    recorder.CommitFrame(image);
  }
  // The join must come before FinishAsync. A commit after finishing throws, and an exception that
  // leaves a std::thread's function ends the whole process.
  sound.join();
  const auto probe = testkit::Probe(recorder.FinishAsync().get());
  EXPECT_EQ(testkit::Number(testkit::StreamOfType(probe, "video")->at("nb_frames")), frames);
  EXPECT_NEAR(testkit::Number(testkit::StreamOfType(probe, "audio")->at("duration")), 2.0, 441.0 / 48000 + 0.001);
}

TEST(Mp4Recorder, FinishingWithoutAFrameFailsAndLeavesNoFile) {
  TempDir dir;
  const RecorderSettings settings = SettingsIn(dir);
  Mp4Recorder recorder(settings, std::make_shared<FixedClock>());
  // A full second of sound is committed, so the failure is due to the missing picture and not to
  // an empty recording. It arrives through the future, as an exception from get.
  recorder.CommitSamples(Tone(settings, 0, settings.sampleRate));
  try {
    recorder.FinishAsync().get();
    ADD_FAILURE() << "a file without a picture was written";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no frame was committed"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(dir.Files().empty());
}

TEST(Mp4Recorder, FinishingCompletesEvenIfTheRecorderIsDroppedAtOnce) {
  TempDir dir;
  // A shared_future can be read repeatedly and keeps its result after the recorder is gone, which
  // the get below the inner scope needs.
  std::shared_future<std::string> result;
  {
    Mp4Recorder recorder(SettingsIn(dir), std::make_shared<FixedClock>());
    CommitBusy(recorder, 30);
    result = recorder.FinishAsync();
    EXPECT_EQ(recorder.FinishAsync().get(), result.get()) << "asking twice gives the same file";
    // Finishing closes the recorder to further commits. The count of 30 at the end shows that the
    // refused frame did not get into the file.
    EXPECT_THROW(CommitBusy(recorder, 1, 30), std::logic_error);
  }
  const std::filesystem::path path = result.get();
  EXPECT_EQ(dir.Files(), std::vector<std::filesystem::path>{path});
  EXPECT_EQ(testkit::Number(testkit::StreamOfType(testkit::Probe(path), "video")->at("nb_frames")), 30);
}

TEST(Mp4Recorder, RejectsFramesAndSamplesThatDoNotFitAndGoesOn) {
  TempDir dir;
  const RecorderSettings settings = SettingsIn(dir, 128, 128);
  Mp4Recorder recorder(settings, std::make_shared<FixedClock>());
  CommitBusy(recorder, 5);

  // Sizes are refused for differing from the recording, even if they are even and near it, such as
  // 128x126. An empty image is treated the same way.
  const struct { int width, height; } wrongSizes[] = {{130, 128}, {128, 126}, {0, 0}};
  for (const auto& size : wrongSizes) {
    try {
      recorder.CommitFrame(engine::Image(size.width, size.height));
      ADD_FAILURE() << "accepted a " << size.width << "x" << size.height << " frame";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("the recording is 128x128"), std::string::npos) << e.what();
    }
  }
  // The declared size is right but the buffer holds 100 pixels instead of 16384, so a check of
  // width and height alone would let the conversion read past its end.
  engine::Image shortPixels(128, 128);
  shortPixels.pixels.resize(100);
  EXPECT_THROW(recorder.CommitFrame(shortPixels), std::invalid_argument);
  // Three values do not divide into whole sample frames across the channels, and accepting them
  // would shift the interleaving of what follows.
  const std::vector<float> oddSamples(3, 0.0f);
  EXPECT_THROW(recorder.CommitSamples(oddSamples), std::invalid_argument);

  // The refused commits must not use up time slots or leave the recorder failed: 5 frames before
  // and 5 after give exactly 10.
  CommitBusy(recorder, 5, 5);
  const std::string path = recorder.FinishAsync().get();
  EXPECT_EQ(testkit::Number(testkit::StreamOfType(testkit::Probe(path), "video")->at("nb_frames")), 10);
}

// spoil changes one field of otherwise valid settings, so a refusal can be traced to that field.
// message is a part of the expected text, not the whole.
struct BadSettingsCase {
  const char* name;
  std::function<void(RecorderSettings&)> spoil;
  const char* message;
};
void PrintTo(const BadSettingsCase& c, std::ostream* os) { *os << c.name; }

class RecorderBadSettings : public ::testing::TestWithParam<BadSettingsCase> {};

TEST_P(RecorderBadSettings, AreRefusedWithAClearMessageAndNoFile) {
  TempDir dir;
  RecorderSettings settings = SettingsIn(dir);
  GetParam().spoil(settings);
  try {
    // The constructor itself has to throw, before any file is left in the folder. std::exception
    // is caught because the kind of error may differ between a bad number and a missing encoder.
    Mp4Recorder recorder(settings, std::make_shared<FixedClock>());
    ADD_FAILURE() << "the recorder was made";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
  EXPECT_TRUE(dir.Files().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RecorderBadSettings,
    ::testing::Values(BadSettingsCase{"OddWidth", [](auto& s) { s.width = 721; }, "must be even, got 721x1280"},
                      BadSettingsCase{"ZeroHeight", [](auto& s) { s.height = 0; }, "must be positive, got 720x0"},
                      BadSettingsCase{"NoFrameRate", [](auto& s) { s.frameRate = 0; }, "frameRate"},
                      BadSettingsCase{"NoChannels", [](auto& s) { s.channels = 0; }, "channels"},
                      BadSettingsCase{"OddSampleRate", [](auto& s) { s.sampleRate = 12; }, "sampleRate"},
                      BadSettingsCase{"NoBitRate", [](auto& s) { s.videoBitRate = 0; }, "videoBitRate"},
                      BadSettingsCase{"NoKeyFrames", [](auto& s) { s.keyFrameInterval = 0; }, "keyFrameInterval"},
                      BadSettingsCase{"MissingFolder", [](auto& s) { s.cacheDir /= "missing"; }, "is not a folder"},
                      BadSettingsCase{"NameWithFolder", [](auto& s) { s.fileName = "a/b.mp4"; }, "plain file name"},
                      BadSettingsCase{"VideoEncoderMissing", [](auto& s) { s.videoEncoder = "h264_nonesuch"; },
                                      "video encoder h264_nonesuch is not available"},
                      BadSettingsCase{"AudioEncoderMissing", [](auto& s) { s.audioEncoder = "aac_nonesuch"; },
                                      "audio encoder aac_nonesuch is not available"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mp4Recorder, RefusesAMissingClock) {
  TempDir dir;
  EXPECT_THROW(Mp4Recorder(SettingsIn(dir), nullptr), std::invalid_argument);
  EXPECT_TRUE(dir.Files().empty());
}

using ::quib::test::ChildOutcome;
using ::quib::test::RunInChild;

// Both limits are 256 * 1024 = 262144 bytes. The recording below has 150 frames, five seconds at
// 30 per second; at the Portrait720p case's bit rate that would be about 3.7 million bytes, so the
// limit is met well before the end.
void MountTinyDevice(const std::filesystem::path& dir) { ::quib::test::MountTinyDevice(dir, 256 * 1024); }
void LimitFileSize(const std::filesystem::path&) { ::quib::test::LimitFileSize(256 * 1024); }

// setUp is a plain function pointer, so both functions take the folder even though the file size
// limit has no use for it.
struct NoSpaceCase {
  const char* name;
  void (*setUp)(const std::filesystem::path& dir);
  const char* message;
};
void PrintTo(const NoSpaceCase& c, std::ostream* os) { *os << c.name; }

class RecorderOutOfSpace : public ::testing::TestWithParam<NoSpaceCase> {};

TEST_P(RecorderOutOfSpace, FailsWithTheCauseAndRemovesItsFile) {
  TempDir dir;
  // The limit is imposed inside the child and the outcome comes back as text, with the checks made
  // on that text afterwards. The recorder's scope closes before the files are counted, so its
  // destructor has had its chance to clean up.
  const ChildOutcome outcome = RunInChild([&] {
    GetParam().setUp(dir.Path());
    std::string commitError = "none";
    std::string finishError = "none";
    try {
      Mp4Recorder recorder(SettingsIn(dir), std::make_shared<FixedClock>());
      try {
        CommitBusy(recorder, 150);
      } catch (const std::exception& e) {
        commitError = e.what();
      }
      try {
        recorder.FinishAsync().get();
      } catch (const std::exception& e) {
        finishError = e.what();
      }
    } catch (const std::exception& e) {
      // A failure to construct leaves finishError at "none", so the check on the finish line fails
      // and the output shows the cause.
      commitError = std::string("(construction) ") + e.what();
    }
    return "commit: " + commitError + "\nfinish: " + finishError +
           "\nfiles left: " + std::to_string(testkit::TempDir::CountFiles(dir.Path())) + "\n";
  });
  if (outcome.skipped) GTEST_SKIP() << outcome.output;
  const std::string& out = outcome.output;
  // Commits learn of the failure, and both say what the user can act on.
  auto line = [&](const std::string& start) {
    // If the label is missing, find returns npos, which substr would reject by throwing. Clamping
    // to the size yields an empty string instead, and the expectation then fails with the full
    // output.
    const size_t at = std::min(out.find(start), out.size());
    return out.substr(at, out.find('\n', at) - at);
  };
  EXPECT_NE(line("commit: ").find(GetParam().message), std::string::npos) << out;
  EXPECT_NE(line("finish: ").find(GetParam().message), std::string::npos) << out;
  // The line breaks on both sides make the match exact.
  EXPECT_NE(out.find("\nfiles left: 0\n"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Limits, RecorderOutOfSpace,
                         ::testing::Values(NoSpaceCase{"FullDevice", MountTinyDevice, "no space left on the disk holding "},
                                           NoSpaceCase{"FileSizeLimit", LimitFileSize, "the file grew past the size"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
