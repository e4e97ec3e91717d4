#pragma once
// Songs the audio tests make for themselves: a bare kick track and two
// mixes of very different loudness, with the kick times they were built on,
// plus the WAV writing and ffmpeg encoding that turn them into files.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace quibtest {

struct Song {
  int sampleRate = 48000;
  int channels = 2;
  std::vector<float> samples;  // interleaved
  std::vector<double> kicks;   // onset times in seconds
  double Seconds() const { return static_cast<double>(samples.size() / channels) / sampleRate; }
};

inline constexpr double kPi = std::numbers::pi;

// A kick drum: a sine gliding from ~150 Hz down to 50 Hz under a fast
// exponential decay, with a short click on top, as drum machines make them.
inline double Kick(double t, double peak, double decay = 0.05) {
  if (t < 0.0 || t >= 0.3) return 0.0;
  const double phase = 2.0 * kPi * (50.0 * t + 100.0 * 0.03 * (1.0 - std::exp(-t / 0.03)));
  const double attack = std::min(t / 0.002, 1.0);
  const double fade = std::min((0.3 - t) / 0.02, 1.0);
  return peak * attack * fade * std::exp(-t / decay) * std::sin(phase);
}

// A softer, lower thump (cajon, foot on a box).
inline double Thump(double t, double peak) {
  if (t < 0.0 || t >= 0.35) return 0.0;
  const double phase = 2.0 * kPi * (60.0 * t + 60.0 * 0.02 * (1.0 - std::exp(-t / 0.02)));
  const double attack = std::min(t / 0.004, 1.0);
  const double fade = std::min((0.35 - t) / 0.03, 1.0);
  return peak * attack * fade * std::exp(-t / 0.06) * std::sin(phase);
}

// Silence of the right length with the kick times laid out: `beats` beats
// from `start`, then `tail` seconds more.
inline Song Skeleton(int sampleRate, int channels, double beat, double start, int beats, double tail) {
  Song song{sampleRate, channels, {}, {}};
  const double length = start + beats * beat + tail;
  song.samples.assign(static_cast<size_t>(length * sampleRate) * channels, 0.0f);
  for (int k = 0; k < beats; ++k) song.kicks.push_back(start + k * beat);
  return song;
}

inline double Saw(double phase) { return 2.0 * (phase - std::floor(phase + 0.5)); }

inline void AddMono(Song& song, size_t frame, double value) {
  for (int c = 0; c < song.channels; ++c) song.samples[frame * song.channels + c] += static_cast<float>(value);
}

inline void Normalise(Song& song, double peak) {
  float max = 0.0f;
  for (float s : song.samples) max = std::max(max, std::abs(s));
  if (max <= 0.0f) return;
  const float gain = static_cast<float>(peak / max);
  for (float& s : song.samples) s *= gain;
}

inline double Rms(const Song& song) {
  double sum = 0.0;
  for (float s : song.samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(song.samples.size()));
}

// 120 BPM, nothing but kicks; the first lands at 0.5 s + `offset`.
inline Song KickTrack(double offset = 0.0, int sampleRate = 44100, int channels = 1, int beats = 16) {
  Song song = Skeleton(sampleRate, channels, 0.5, 0.5 + offset, beats, 0.0);
  for (size_t i = 0; i < song.samples.size() / channels; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    double v = 0.0;
    for (double kick : song.kicks) v += Kick(t - kick, 0.8);
    AddMono(song, i, v);
  }
  return song;
}

// Kicks at 120 BPM over a sub-bass held between them: a 45 Hz sine at
// -20 dBFS that changes note each bar (45, 41, 49, 37 Hz) and never stops, so
// band 0 never falls back between kicks.
inline Song SubBassUnderKicks(int sampleRate = 48000, int beats = 24) {
  Song song = Skeleton(sampleRate, 2, 0.5, 0.5, beats, 0.5);
  const double notes[4] = {45.0, 41.0, 49.0, 37.0};
  double phase = 0.0;
  for (size_t i = 0; i < song.samples.size() / 2; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    const int bar = static_cast<int>(t / 2.0) % 4;
    phase += notes[bar] / sampleRate;
    // It enters with the first kick and then holds.
    double v = t < 0.5 ? 0.0 : 0.1 * std::sin(2 * kPi * phase) * std::min((t - 0.5) / 0.02, 1.0);
    for (double kick : song.kicks) v += Kick(t - kick, 0.7);
    AddMono(song, i, v);
  }
  return song;
}

// `song` with everything from `at` seconds on `gain` times as loud.
inline Song LouderFrom(Song song, double at, double gain) {
  const auto first = static_cast<size_t>(at * song.sampleRate) * song.channels;
  for (size_t i = first; i < song.samples.size(); ++i) song.samples[i] *= static_cast<float>(gain);
  return song;
}

// A loud, limited electronic mix at 128 BPM: four-on-the-floor kick, claps,
// hats, a pumping supersaw chord and an off-beat pluck bass, driven hard into
// a peak limiter the way loud masters are.
inline Song LoudElectronic(int sampleRate = 48000, int beats = 32) {
  const double beat = 60.0 / 128.0;
  const double start = 0.25;
  Song song = Skeleton(sampleRate, 2, beat, start, beats, 0.3);
  const size_t frames = song.samples.size() / 2;

  // Am, F, C, G, voiced above 190 Hz; the bass plays the chord's root.
  const double chords[4][3] = {{220.0, 261.63, 329.63}, {220.0, 261.63, 349.23},
                               {261.63, 329.63, 392.0}, {246.94, 293.66, 392.0}};
  const double detune[5] = {-0.012, -0.005, 0.0, 0.006, 0.011};
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  double hatLow = 0.0, clapBand1 = 0.0, clapBand2 = 0.0;
  double limiterGain = 1.0;
  const double release = 1.0 - std::exp(-1.0 / (0.06 * sampleRate));

  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    const double sinceStart = t - start;
    const int beatIndex = sinceStart < 0 ? -1 : static_cast<int>(sinceStart / beat);
    const double inBeat = sinceStart < 0 ? 0.0 : sinceStart - beatIndex * beat;
    const int bar = std::max(beatIndex, 0) / 4 % 4;
    const double noise = uniform(rng);

    double kick = 0.0;
    for (double onset : song.kicks) kick += Kick(t - onset, 0.95, 0.04);

    // Hats: the noise minus its low-passed self keeps only the top.
    hatLow += 0.35 * (noise - hatLow);
    const double hatNoise = noise - hatLow;
    const double sixteenth = beat / 4.0;
    const double inSixteenth = sinceStart < 0 ? 1.0 : std::fmod(sinceStart, sixteenth);
    const double offBeat = sinceStart < 0 ? 1.0 : std::fmod(sinceStart + beat / 2.0, beat);
    double hats = 0.05 * hatNoise * std::exp(-inSixteenth / 0.015) + 0.18 * hatNoise * std::exp(-offBeat / 0.04);
    if (beatIndex < 0 || sinceStart > beats * beat) hats = 0.0;

    // Claps on two and four: noise through a resonator around 1.5 kHz.
    const double r = 0.97, w = 2.0 * kPi * 1500.0 / sampleRate;
    const double clapOut = noise + 2.0 * r * std::cos(w) * clapBand1 - r * r * clapBand2;
    clapBand2 = clapBand1;
    clapBand1 = clapOut;
    const double clap = (beatIndex >= 0 && beatIndex % 2 == 1 && beatIndex < beats)
                            ? 0.02 * clapOut * std::exp(-inBeat / 0.05)
                            : 0.0;

    // The chord ducks under each kick and swells back (side-chain pumping).
    const double pump = beatIndex >= 0 ? 0.25 + 0.75 * std::min(inBeat / (0.8 * beat), 1.0) : 0.0;
    double pad = 0.0;
    for (double note : chords[bar]) {
      for (double d : detune) pad += Saw(note * (1.0 + d) * t);
    }
    pad *= 0.018 * pump;

    // Pluck bass on the off-beat, a square an octave above the chord root's
    // sub, fading fast.
    const double root = chords[bar][0];
    const double sinceBass = inBeat - beat / 2.0;
    const double bassEnv = (beatIndex >= 0 && beatIndex < beats && sinceBass >= 0.0)
                               ? std::min(sinceBass / 0.015, 1.0) * std::exp(-sinceBass / 0.08)
                               : 0.0;
    const double bass = 0.15 * bassEnv * (std::sin(2 * kPi * root * t) > 0 ? 1.0 : -1.0);

    const double wide = 0.1 * std::sin(2 * kPi * 0.5 * t);
    const double left = 1.6 * (kick + hats + clap + pad * (1.0 + wide) + bass);
    const double right = 1.6 * (kick + hats + clap + pad * (1.0 - wide) + bass);
    // Gain drops at once to hold the peaks and recovers over ~60 ms, which
    // ducks the whole mix under each kick as loud masters do.
    const double needed = std::min(1.0, 0.95 / std::max({std::abs(left), std::abs(right), 1e-9}));
    limiterGain = needed < limiterGain ? needed : limiterGain + (needed - limiterGain) * release;
    song.samples[i * 2] = static_cast<float>(left * limiterGain);
    song.samples[i * 2 + 1] = static_cast<float>(right * limiterGain);
  }
  Normalise(song, 0.95);
  return song;
}

// A quiet acoustic mix at 92 BPM: a soft thump on each beat, finger-picked
// guitar (Karplus-Strong strings) on the upper strings, a shaker and a sung
// line, mastered far below full scale. `rms`: the mix's RMS level.
inline Song QuietAcoustic(double rms, int sampleRate = 44100, int beats = 20) {
  const double beat = 60.0 / 92.0;
  const double start = 0.3;
  Song song = Skeleton(sampleRate, 2, beat, start, beats, 0.6);
  const size_t frames = song.samples.size() / 2;

  std::mt19937 rng(11);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);

  struct String {
    std::vector<double> line;
    size_t at = 0;
  };
  // G, Em, C, D shapes on the top four strings.
  const double chords[4][4] = {{196.0, 246.94, 293.66, 392.0}, {196.0, 246.94, 329.63, 392.0},
                               {196.0, 261.63, 329.63, 392.0}, {220.0, 293.66, 369.99, 440.0}};
  std::vector<String> strings(4);
  auto pluck = [&](String& s, double freq) {
    s.line.assign(static_cast<size_t>(sampleRate / freq), 0.0);
    for (double& x : s.line) x = uniform(rng);
    s.at = 0;
  };
  const double melody[8] = {392.0, 440.0, 493.88, 440.0, 392.0, 329.63, 392.0, 440.0};
  double shakerLow = 0.0;

  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    const double sinceStart = t - start;
    const bool playing = sinceStart >= 0 && sinceStart < beats * beat;
    const int beatIndex = playing ? static_cast<int>(sinceStart / beat) : -1;
    const int bar = std::max(beatIndex, 0) / 4 % 4;

    double thump = 0.0;
    for (double onset : song.kicks) thump += Thump(t - onset, 1.0);

    // One string plucked on every eighth note, walking up the chord.
    const size_t eighth = static_cast<size_t>(beat / 2.0 * sampleRate);
    const size_t startFrame = static_cast<size_t>(start * sampleRate);
    if (playing && i >= startFrame && (i - startFrame) % eighth == 0) {
      const size_t step = (i - startFrame) / eighth;
      pluck(strings[step % 4], chords[bar][step % 4]);
    }
    double guitar = 0.0;
    for (String& s : strings) {
      if (s.line.empty()) continue;
      const size_t next = (s.at + 1) % s.line.size();
      const double out = s.line[s.at];
      s.line[s.at] = 0.996 * 0.5 * (s.line[s.at] + s.line[next]);
      s.at = next;
      guitar += out;
    }

    const double noise = uniform(rng);
    shakerLow += 0.5 * (noise - shakerLow);
    const double shaker = playing ? (noise - shakerLow) * std::exp(-std::fmod(sinceStart, beat / 2.0) / 0.03) : 0.0;

    // A sung line: two beats a note, soft onsets, a little vibrato.
    double voice = 0.0;
    if (playing) {
      const int note = static_cast<int>(sinceStart / (2.0 * beat)) % 8;
      const double inNote = std::fmod(sinceStart, 2.0 * beat);
      const double env = std::min(inNote / 0.12, 1.0) * std::min((2.0 * beat - inNote) / 0.1, 1.0);
      const double f = melody[note] * (1.0 + 0.006 * std::sin(2 * kPi * 5.5 * t));
      voice = env * (std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t));
    }

    const double mix = 1.3 * thump + 0.22 * guitar + 0.05 * shaker + 0.12 * voice;
    song.samples[i * 2] = static_cast<float>(mix + 0.05 * guitar);
    song.samples[i * 2 + 1] = static_cast<float>(mix - 0.05 * guitar);
  }
  const float gain = static_cast<float>(rms / Rms(song));
  for (float& s : song.samples) s *= gain;
  return song;
}

// 16-bit PCM WAV, the plainest file every tool reads.
inline void WriteWav(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
                     int channels) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
  };
  auto u16 = [&](uint16_t v) {
    const char b[2] = {char(v), char(v >> 8)};
    out.write(b, 2);
  };
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(sampleRate));
  u32(static_cast<uint32_t>(sampleRate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (float s : samples) {
    const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    u16(static_cast<uint16_t>(v));
  }
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

inline void WriteWav(const std::filesystem::path& path, const Song& song) {
  WriteWav(path, song.samples, song.sampleRate, song.channels);
}

// Re-encodes a file with the ffmpeg tool; `options` go before the output.
inline void Encode(const std::filesystem::path& in, const std::filesystem::path& out, const std::string& options = "") {
  const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + in.string() + "' " + options +
                              " '" + out.string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("ffmpeg failed: " + command);
}

// A fresh folder under the system's temp folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() / ("quib-audio-" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// One frame of a beat level as the beat test reads it, in single precision:
// rising when the level goes from at most the threshold to above it, falling
// the other way; `kick` is the last kick at or before the frame.
struct KickFrame {
  double time;
  size_t kick;
  float level;
  bool rise;
  bool fall;
};

// Walks `levels` (frame f at `timeOf(f)`) and hands every frame from the first
// kick on to `frame`, which returns false to stop. Returns the rises before
// the first kick.
inline int WalkByKick(const std::vector<float>& levels, const std::function<double(size_t)>& timeOf,
                      const std::vector<double>& kicks, float bias,
                      const std::function<bool(const KickFrame&)>& frame) {
  int early = 0;
  float previous = 0.0f;
  for (size_t f = 0; f < levels.size(); ++f) {
    const float level = levels[f];
    const double t = timeOf(f);
    const bool rise = previous <= bias && level > bias;
    const bool fall = previous > bias && level <= bias;
    previous = level;
    if (t < kicks.front()) {
      early += rise;
      continue;
    }
    size_t k = 0;
    while (k + 1 < kicks.size() && t >= kicks[k + 1]) ++k;
    if (!frame({t, k, level, rise, fall})) break;
  }
  return early;
}

}  // namespace quibtest
