/*
 * Checks loading songs into 16-bit clips: channel order, level, resampling, reuse of held clips,
 * file names, failures and the exact rounding of samples. Test signals are computed as float
 * samples, written as WAV into a temporary folder and, for the other formats, encoded from there
 * before AudioClip::Load reads them back. Levels after lossy coding or resampling are measured by
 * correlating with a tone, while the rounding tests compare samples exactly. Two parameterised
 * suites run one test body over a table, one for formats and one for bad files.
 */
#include "engine/audio/AudioClip.h"

#include "tests/support/SyntheticSongs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <limits>

namespace engine {
namespace {

using quibtest::Encode;
using quibtest::TempDir;
using quibtest::WriteWav;

// Amplitude of `freq` in one channel over [from, from + seconds), which must
// hold a whole number of its cycles.
double ToneAmplitude(const AudioClip& clip, int channel, double freq, double from, double seconds) {
  const int rate = clip.Format().sampleRate;
  const int channels = clip.Format().channels;
  // Times become frame numbers, so the window has to lie inside the clip; Sample throws beyond its
  // end.
  const auto first = static_cast<int64_t>(from * rate);
  const auto count = static_cast<int64_t>(seconds * rate);
  std::complex<double> sum;
  for (int64_t i = 0; i < count; ++i) {
    const double x = clip.Sample((first + i) * channels + channel);
    // Samples are interleaved, hence frame times channels plus channel. Multiplying by a turning
    // unit vector adds up the part at `freq` and cancels other tones that also fit a whole number
    // of cycles.
    sum += x * std::polar(1.0, -2.0 * quibtest::kPi * freq * static_cast<double>(i) / rate);
  }
  // A sine of amplitude A over N frames sums to A * N / 2, whatever its phase: 0.5 over 24000
  // frames gives 6000, and 2 * 6000 / 24000 is 0.5 again.
  return 2.0 * std::abs(sum) / static_cast<double>(count);
}

// One second: 440 Hz at 0.5 on the left, 660 Hz at 0.25 on the right, so a
// swapped or mixed pair of channels shows.
std::vector<float> TwoTones(int rate) {
  std::vector<float> samples(static_cast<size_t>(rate) * 2);
  for (int i = 0; i < rate; ++i) {
    // The phase comes from time, not from the frame number, so the tones keep their pitch at any
    // rate.
    const double t = static_cast<double>(i) / rate;
    samples[static_cast<size_t>(i) * 2] = static_cast<float>(0.5 * std::sin(2 * quibtest::kPi * 440 * t));
    samples[static_cast<size_t>(i) * 2 + 1] = static_cast<float>(0.25 * std::sin(2 * quibtest::kPi * 660 * t));
  }
  return samples;
}

struct FormatCase {
  const char* file;
  const char* options;
  // Relative to the expected level: 0.05 allows 0.5 to be off by 0.025.
  double levelTolerance;  // lossy codecs shift levels a little
};

class AudioClipFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(AudioClipFormats, DecodesToStereoAtTheOutputRateKeepingChannels) {
  const FormatCase& c = GetParam();
  TempDir dir;
  WriteWav(dir / "source.wav", TwoTones(44100), 44100, 2);
  const auto file = dir / c.file;
  // The plain WAV case loads the source itself; encoding it would read and write the same file.
  if (std::string(c.file) != "source.wav") Encode(dir / "source.wav", file, c.options);

  const AudioClipPtr clip = AudioClip::Load(file);
  EXPECT_EQ(clip->Format(), (AudioFormat{48000, 2}));
  EXPECT_EQ(clip->Name(), file.stem().string());
  // The leeway is for the padding that lossy codecs add around the sound.
  EXPECT_NEAR(clip->Length(), 1.0, 0.03);

  // The middle half second stays clear of codec effects at both ends and holds whole cycles of
  // both tones, 220 and 330.
  EXPECT_NEAR(ToneAmplitude(*clip, 0, 440, 0.25, 0.5), 0.5, 0.5 * c.levelTolerance);
  EXPECT_NEAR(ToneAmplitude(*clip, 1, 660, 0.25, 0.5), 0.25, 0.25 * c.levelTolerance);
  // Each channel must be almost free of the other's tone, which a swap or a downmix would bring
  // in.
  EXPECT_LT(ToneAmplitude(*clip, 0, 660, 0.25, 0.5), 0.01);
  EXPECT_LT(ToneAmplitude(*clip, 1, 440, 0.25, 0.5), 0.01);
}

INSTANTIATE_TEST_SUITE_P(SongFormats, AudioClipFormats,
                         testing::Values(FormatCase{"source.wav", "", 0.01}, FormatCase{"tone.flac", "", 0.01},
                                         FormatCase{"tone.mp3", "-c:a libmp3lame -b:a 192k", 0.05},
                                         FormatCase{"tone.m4a", "-c:a aac -b:a 192k", 0.05},
                                         FormatCase{"tone.ogg", "-c:a libvorbis -q:a 6", 0.05},
                                         FormatCase{"tone.opus", "-c:a libopus -b:a 128k", 0.05}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // extension serves alone. It must differ in each row, since duplicate
                           // names are rejected.
                           std::string name = info.param.file;
                           return name.substr(name.find('.') + 1);
                         });

TEST(AudioClip, MonoIsCopiedToBothChannelsAtFullLevel) {
  TempDir dir;
  std::vector<float> mono(22050);
  for (size_t i = 0; i < mono.size(); ++i) mono[i] = static_cast<float>(0.5 * std::sin(2 * quibtest::kPi * 1000 * i / 22050.0));
  WriteWav(dir / "mono.wav", mono, 22050, 1);

  const AudioClipPtr clip = AudioClip::Load(dir / "mono.wav");
  ASSERT_EQ(clip->Format().channels, 2);
  for (int64_t i = 0; i < clip->Samples(); ++i) {
    ASSERT_EQ(clip->Sample(i * 2), clip->Sample(i * 2 + 1)) << "frame " << i;
  }
  // Full level means 0.5 on each side, not the 0.35 that an equal-power split would leave.
  EXPECT_NEAR(ToneAmplitude(*clip, 0, 1000, 0.25, 0.5), 0.5, 0.005);
}

TEST(AudioClip, OutputFormatIsSettable) {
  TempDir dir;
  WriteWav(dir / "tones.wav", TwoTones(44100), 44100, 2);
  for (const AudioFormat format : {AudioFormat{44100, 2}, AudioFormat{32000, 2}, AudioFormat{16000, 1}}) {
    SCOPED_TRACE(std::to_string(format.sampleRate) + " Hz, " + std::to_string(format.channels) + " channels");
    const AudioClipPtr clip = AudioClip::Load(dir / "tones.wav", format);
    EXPECT_EQ(clip->Format(), format);
    // The source lasts one second, so the number of frames should match the rate, within 0.2
    // percent: 32 frames at 16000 Hz.
    EXPECT_NEAR(static_cast<double>(clip->Samples()), format.sampleRate, format.sampleRate * 0.002);
    // Kept low for the mono case, where averaging both channels halves the left tone to 0.25.
    EXPECT_GT(ToneAmplitude(*clip, 0, 440, 0.25, 0.5), 0.2);
  }
}

// The export loads the song the editor still holds: one decode serves both,
// while a changed file or another format is decoded anew.
TEST(AudioClip, AFileWhoseClipIsHeldIsNotDecodedAgain) {
  TempDir dir;
  WriteWav(dir / "song.wav", TwoTones(8000), 8000, 2);
  const AudioClipPtr first = AudioClip::Load(dir / "song.wav");
  // The same file spelled in another way must yield the very same clip, which is why pointers are
  // compared. `first` has to stay alive for this to hold.
  EXPECT_EQ(AudioClip::Load(dir / "." / "song.wav"), first);

  const AudioClipPtr mono = AudioClip::Load(dir / "song.wav", AudioFormat{48000, 1});
  EXPECT_NE(mono, first);
  EXPECT_EQ(mono->Format().channels, 1);

  std::vector<float> longer = TwoTones(8000);
  longer.insert(longer.end(), longer.begin(), longer.end());
  WriteWav(dir / "song.wav", longer, 8000, 2);
  const AudioClipPtr changed = AudioClip::Load(dir / "song.wav");
  EXPECT_NE(changed, first);
  EXPECT_NEAR(changed->Length(), 2.0, 0.01);
  // The clip already held keeps its old samples; the rewritten file gets a new clip and does not
  // alter this one.
  EXPECT_NEAR(first->Length(), 1.0, 0.01);
}

TEST(AudioClip, FileNamesAreTakenLiterally) {
  TempDir dir;
  // Relative names, so that a protocol-like prefix reaches FFmpeg as it stands.
  struct InFolder {
    // Initialised before the constructor body runs, so it holds the folder from before the change.
    // The object is declared after `dir` and so is destroyed first, which restores the old folder
    // before the temporary one goes, even when an ASSERT returns early.
    std::filesystem::path previous = std::filesystem::current_path();
    explicit InFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
    ~InFolder() { std::filesystem::current_path(previous); }
  } inFolder(dir / "");
  // A space, non-ASCII letters, and two prefixes FFmpeg knows as protocols, which must be opened
  // as plain files.
  for (const char* name : {"my song.wav", "gāna ગીત.wav", "concat:intro.wav", "http:x.wav"}) {
    SCOPED_TRACE(name);
    WriteWav(name, TwoTones(8000), 8000, 2);
    AudioClipPtr clip;
    // Asserted because a failed load leaves `clip` null for the next line to dereference.
    ASSERT_NO_THROW(clip = AudioClip::Load(name));
    EXPECT_NEAR(clip->Length(), 1.0, 0.01);
  }
}

struct BadFile {
  const char* name;
  // Makes the file in `dir` and returns its path.
  std::function<std::filesystem::path(const TempDir& dir)> make;
  const char* reason;
};

void Truncate(const std::filesystem::path& path) {
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
}

std::filesystem::path EncodedTone(const TempDir& dir, const std::string& file, const std::string& options) {
  std::vector<float> tone(44100 * 4);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<float>(0.3 * std::sin(i * 0.05));
  WriteWav(dir / "long.wav", tone, 44100, 2);
  // The uncompressed case needs no encoding: the file just written is already the one asked for.
  if (file == "long.wav") return dir / file;
  Encode(dir / "long.wav", dir / file, options);
  return dir / file;
}

// Four seconds of tone as `file` (encoded with `options`), cut in half.
std::function<std::filesystem::path(const TempDir&)> CutTone(std::string file, std::string options) {
  // Captured by value, as the returned function runs long after the arguments are gone.
  return [file, options](const TempDir& dir) {
    const auto path = EncodedTone(dir, file, options);
    Truncate(path);
    return path;
  };
}

// A PCM WAV of `bytes` bytes of 8-bit mono silence claiming `rate` Hz.
std::function<std::filesystem::path(const TempDir&)> WavAtRate(uint32_t rate, uint32_t bytes) {
  return [rate, bytes](const TempDir& dir) {
    const auto path = dir / ("rate" + std::to_string(rate) + ".wav");
    std::ofstream out(path, std::ios::binary);
    // Writes the low `n` bytes of a value, lowest first, as WAV wants: 8000 in four bytes is 40 1F
    // 00 00.
    auto put = [&](uint32_t v, int n) {
      for (int b = 0; b < n; ++b) out.put(static_cast<char>(v >> (8 * b)));
    };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the data.
    put(36 + bytes, 4);
    out.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);
    put(rate, 4);
    // Bytes per second, which equals the rate because a frame is one channel of one byte.
    put(rate, 4);
    put(1, 2);
    put(8, 2);
    out.write("data", 4);
    put(bytes, 4);
    // 8-bit WAV samples are unsigned, so silence is the midpoint 0x80, not zero.
    out << std::string(bytes, '\x80');
    return path;
  };
}

class AudioClipFailures : public testing::TestWithParam<BadFile> {};

TEST_P(AudioClipFailures, ThrowNamingTheFileAndTheReason) {
  TempDir dir;
  const auto path = GetParam().make(dir);
  try {
    AudioClip::Load(path);
    // Reached only if the load succeeded. An exception other than AudioClipError is not caught and
    // fails the test too.
    FAIL() << "loaded " << path;
  } catch (const AudioClipError& e) {
    EXPECT_EQ(e.Path(), path);
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
  }
}

// The two M4A rows differ in where the index lies. With faststart it comes first, so the halved
// file still opens and is found to be short; without it the index is at the end and lost with the
// cut, so the file is not recognised at all. 7999 Hz tests the lower bound of the rate from just
// outside.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, AudioClipFailures,
    testing::Values(
        BadFile{"Missing", [](const TempDir& d) { return d / "none.mp3"; }, "file not found"},
        BadFile{"Folder", [](const TempDir& d) {
                  // The folder carries a song's extension, so the name alone cannot tell it from a
                  // file.
                  std::filesystem::create_directory(d / "song.mp3");
                  return d / "song.mp3";
                }, "is a folder"},
        BadFile{"Empty", [](const TempDir& d) {
                  std::ofstream(d / "empty.m4a");
                  return d / "empty.m4a";
                }, "file is empty"},
        BadFile{"Text", [](const TempDir& d) {
                  std::ofstream out(d / "lyrics.mp3");
                  // Only the word "audio" is looked for in this case, which leaves the exact
                  // wording of the message open.
                  for (int i = 0; i < 200; ++i) out << "[00:0" << i % 10 << ".00] not a song at all\n";
                  return d / "lyrics.mp3";
                }, "audio"},
        BadFile{"Picture", [](const TempDir& d) {
                  const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi "
                                              "-i color=c=red:s=16x16 -frames:v 1 '" + (d / "photo.png").string() + "'";
                  // Without this a failed command would surface as a missing file, hiding the real
                  // cause.
                  if (std::system(command.c_str()) != 0) throw std::runtime_error(command);
                  return d / "photo.png";
                }, "has no audio stream"},
        BadFile{"RateOf544MHz", WavAtRate(544'000'000, 739), "sample rate of 544000000 Hz"},
        BadFile{"RateOf1Hz", WavAtRate(1, 3590), "sample rate of 1 Hz"},
        BadFile{"RateJustBelowAudio", WavAtRate(7999, 3590), "outside the 8000-384000 Hz"},
        BadFile{"TruncatedWav", CutTone("long.wav", ""), "is truncated"},
        BadFile{"TruncatedFlac", CutTone("cut.flac", ""), "is truncated"},
        BadFile{"TruncatedMp3", CutTone("cut.mp3", "-c:a libmp3lame -b:a 128k"), "is truncated"},
        BadFile{"TruncatedFastStartM4a", CutTone("cut.m4a", "-c:a aac -movflags +faststart"), "is truncated"},
        BadFile{"TruncatedM4aWithoutIndex", CutTone("cut.m4a", "-c:a aac"), "not a recognised audio file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioClip, RejectsSamplesThatAreNotWholeFrames) {
  // Three samples cannot fill two-channel frames, and both sample types must refuse them. The rate
  // of 0 comes with no samples at all, so there the rate alone is at fault.
  EXPECT_THROW(AudioClip("odd", AudioFormat{48000, 2}, std::vector<float>(3)), std::invalid_argument);
  EXPECT_THROW(AudioClip("odd", AudioFormat{48000, 2}, std::vector<int16_t>(3)), std::invalid_argument);
  EXPECT_THROW(AudioClip("rateless", AudioFormat{0, 2}, std::vector<float>{}), std::invalid_argument);
}

// 32-bit float WAV, which reaches the clip without any conversion on the way,
// so values past full scale, ties and NaN arrive as written.
void WriteFloatWav(const std::filesystem::path& path, const std::vector<float>& samples, int rate, int channels) {
  std::ofstream out(path, std::ios::binary);
  auto put = [&](uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) out.put(static_cast<char>(v >> (8 * b)));
  };
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 4);
  out.write("RIFF", 4);
  put(36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  put(16, 4);
  put(3, 2);  // IEEE float
  put(static_cast<uint32_t>(channels), 2);
  put(static_cast<uint32_t>(rate), 4);
  put(static_cast<uint32_t>(rate * channels * 4), 4);
  put(static_cast<uint32_t>(channels * 4), 2);
  put(32, 2);
  out.write("data", 4);
  put(dataBytes, 4);
  for (float s : samples) {
    uint32_t bits;
    // Copies the bit pattern instead of converting the value, so NaN and infinity survive; `put`
    // then writes it low byte first.
    std::memcpy(&bits, &s, 4);
    put(bits, 4);
  }
}

// What a float becomes in a clip, in 16-bit steps.
struct Level {
  float in;
  // One step is 1/32768 of full scale, so 0.25 is 8192 steps and the range runs from -32768 to
  // 32767.
  int16_t steps;
};

const float kInf = std::numeric_limits<float>::infinity();
// Inputs are scaled by 32768, rounded to the nearest step and held within the range; NaN becomes
// silence. Dividing by a power of two is exact in a float, so 100.5 / 32768 really is a tie.
const Level kLevels[] = {
    {0.0f, 0},
    {0.25f, 8192},
    {-0.5f, -16384},
    {0.4f / 32768, 0},
    {0.6f / 32768, 1},
    {-0.6f / 32768, -1},
    {100.5f / 32768, 100},  // ties go to even
    {101.5f / 32768, 102},
    {-101.5f / 32768, -102},
    {32766.4f / 32768, 32766},
    {-32767.6f / 32768, -32768},
    {1.0f, 32767},  // +1.0 itself has no 16-bit value
    {-1.0f, -32768},
    {1.5f, 32767},  // past full scale: saturates, never wraps round
    {-3.0f, -32768},
    {1e30f, 32767},
    {kInf, 32767},
    {-kInf, -32768},
    {std::numeric_limits<float>::quiet_NaN(), 0},
};

// Every level read back one sample at a time and as one block.
void ExpectLevels(const AudioClip& clip, int channel, const std::vector<Level>& expected) {
  const int channels = clip.Format().channels;
  // Samples counts frames here, not single values. The sizes must agree before the loop reads one
  // frame for each expected level.
  ASSERT_EQ(clip.Samples(), static_cast<int64_t>(expected.size()));
  std::vector<float> block(expected.size() * channels);
  clip.Read(0, clip.Samples(), block.data());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(std::to_string(expected[i].in * 32768) + " steps in");
    const float want = static_cast<float>(expected[i].steps) / 32768.0f;
    const auto at = static_cast<int64_t>(i) * channels + channel;
    // Exact comparison is sound, as a 16-bit step count over 32768 fits a float without rounding.
    EXPECT_EQ(clip.Sample(at), want);
    EXPECT_EQ(block[static_cast<size_t>(at)], want);
  }
}

TEST(AudioClip, StoresTheNearest16BitLevelSaturatingAtFullScale) {
  const std::vector<Level> levels(std::begin(kLevels), std::end(kLevels));
  std::vector<float> mono;
  for (const Level& l : levels) mono.push_back(l.in);
  {
    SCOPED_TRACE("from float samples");
    ExpectLevels(AudioClip("levels", AudioFormat{48000, 1}, mono), 0, levels);
  }

  TempDir dir;
  {
    SCOPED_TRACE("decoded, stereo");
    // The right channel runs through the levels backwards, so a mixed-up pair shows: the first
    // frame holds 0 on the left and NaN on the right.
    const std::vector<Level> reversed(levels.rbegin(), levels.rend());
    std::vector<float> stereo;
    for (size_t i = 0; i < levels.size(); ++i) {
      stereo.push_back(levels[i].in);
      stereo.push_back(reversed[i].in);
    }
    // 48000 Hz is also the default output rate, so no resampling blurs the levels.
    WriteFloatWav(dir / "stereo.wav", stereo, 48000, 2);
    const AudioClipPtr clip = AudioClip::Load(dir / "stereo.wav");
    ExpectLevels(*clip, 0, levels);
    ExpectLevels(*clip, 1, reversed);
  }
  {
    SCOPED_TRACE("decoded, mono spread to both channels");
    WriteFloatWav(dir / "mono.wav", mono, 48000, 1);
    const AudioClipPtr clip = AudioClip::Load(dir / "mono.wav");
    ExpectLevels(*clip, 0, levels);
    ExpectLevels(*clip, 1, levels);
  }
}

TEST(AudioClip, ReadsFramesAsFloatInsideTheClipOnly) {
  // Three stereo frames holding 1..6 steps.
  std::vector<float> samples;
  for (int i = 1; i <= 6; ++i) samples.push_back(static_cast<float>(i) / 32768);
  const AudioClip clip("six", AudioFormat{48000, 2}, samples);

  std::vector<float> out(4, -1.0f);
  // Positions count frames: starting at frame 1 skips the samples of 1 and 2 steps, and two stereo
  // frames fill all four floats.
  clip.Read(1, 2, out.data());
  EXPECT_EQ(out, (std::vector<float>{samples[2], samples[3], samples[4], samples[5]}));
  clip.Read(3, 0, out.data());  // nothing, at the very end
  EXPECT_EQ(out[0], samples[2]) << "an empty read writes nothing";

  struct Range {
    int64_t first, frames;
  };
  // In order: a negative start, a range one frame past the end, a start past the end even with
  // nothing to read, a negative count, and a sum that overflows int64_t. The last one means the
  // bounds check cannot simply add the two numbers.
  for (const Range r : {Range{-1, 1}, Range{2, 2}, Range{4, 0}, Range{0, -1}, Range{1, INT64_MAX}}) {
    SCOPED_TRACE(std::to_string(r.first) + " + " + std::to_string(r.frames));
    EXPECT_THROW(clip.Read(r.first, r.frames, out.data()), std::out_of_range);
  }
  // Sample counts single values across channels, so three stereo frames allow indices 0 to 5.
  EXPECT_EQ(clip.Sample(5), samples[5]);
  EXPECT_THROW(clip.Sample(6), std::out_of_range);
  EXPECT_THROW(clip.Sample(-1), std::out_of_range);
}

}  // namespace
}  // namespace engine
