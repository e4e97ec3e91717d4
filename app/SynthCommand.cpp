/*
 * Builds a short song sample by sample from formulas and saves it as a WAV file. The command
 * parses its options into one SynthOptions, the synthesizer returns interleaved left and right
 * floats, and the writer turns those into 16-bit integers behind a header. Each sample is worked
 * out from its time alone, except the hats, which also need the running noise generator and the
 * previous noise value.
 */
#include "app/SynthCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <ostream>
#include <random>
#include <stdexcept>

#include "app/CommandLine.h"

namespace quib::app {
namespace {

constexpr int kRate = 48000;
constexpr double kPi = std::numbers::pi;

// Equal temperament around note 69 at 440 Hz: 12 notes down halves the pitch, so 57 gives 220 Hz
// and 33 gives 55 Hz.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Low byte first, as WAV requires, whatever the byte order of the machine.
void Put16(std::ofstream& f, uint16_t v) { f.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8)); }
void Put32(std::ofstream& f, uint32_t v) {
  Put16(f, static_cast<uint16_t>(v & 0xffff));
  Put16(f, static_cast<uint16_t>(v >> 16));
}

}  // namespace

// Four bars of A minor – F – C – G over a four-on-the-floor kick.
std::vector<float> SynthesizeSong(const SynthOptions& o) {
  const auto frames = static_cast<size_t>(o.seconds * kRate);
  std::vector<float> out(frames * 2, 0.0f);
  std::mt19937 rng(o.seed);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  const double beat = 60.0 / o.bpm;
  const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
  const int bass[4] = {33, 29, 36, 31};
  float hatState = 0;
  for (size_t i = 0; i < frames; ++i) {
    double t = static_cast<double>(i) / kRate;
    double inBeat = std::fmod(t, beat);
    int beatIndex = static_cast<int>(t / beat);
    // Four beats to a bar, four bars to a round: at 120 bpm, t = 4.5 s is beat 9, so bar 2, the C
    // chord.
    int bar = (beatIndex / 4) % 4;
    // Kick: a falling sine with a fast decay.
    double kf = 45.0 + 110.0 * std::exp(-inBeat * 30.0);
    double kick = std::sin(2 * kPi * kf * inBeat) * std::exp(-inBeat * 16.0);
    // A soft bass on the off-beat eighths, so the kick stands out in the lowest band.
    double eighth = std::fmod(t, beat / 2);
    // Odd eighths are the off-beats: at 120 bpm an eighth lasts 0.25 s, so t = 0.3 s falls in
    // eighth 1 and sounds.
    bool off = static_cast<int>(t / (beat / 2)) % 2 == 1;
    double bassV = off ? std::sin(2 * kPi * NoteHz(bass[bar]) * t) * std::exp(-eighth * 6.0) : 0.0;
    // Pad chord, slow attack within the bar.
    double inBar = std::fmod(t, beat * 4);
    double pad = 0;
    for (int n : chords[bar]) pad += std::sin(2 * kPi * NoteHz(n + 12) * t + n);
    // The pad restarts from silence at each bar, which covers the jump to the next chord; it
    // reaches about 63% after 0.25 s.
    pad *= (1 - std::exp(-inBar * 4.0)) * 0.08;
    // Hats: high-passed noise on the eighths.
    float white = noise(rng);
    float hat = white - hatState;
    hatState = white;
    double hatEnv = std::exp(-eighth * 60.0);
    double left = 0.55 * kick + 0.05 * bassV + pad + 0.05 * hat * hatEnv;
    double right = 0.55 * kick + 0.05 * bassV + pad * 0.9 + 0.04 * hat * hatEnv;
    // Fades in over the first 50 ms and out over the last half second; a song shorter than that
    // never reaches full level.
    double fade = std::min({1.0, t / 0.05, (o.seconds - t) / 0.5});
    out[i * 2] = static_cast<float>(std::clamp(left * fade, -1.0, 1.0));
    out[i * 2 + 1] = static_cast<float>(std::clamp(right * fade, -1.0, 1.0));
  }
  return out;
}

void WriteWav16(const std::string& path, const std::vector<float>& s, int sampleRate, int channels) {
  std::ofstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot write " + path);
  uint32_t bytes = static_cast<uint32_t>(s.size() * 2);
  f.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 36 is the rest of the header, then come the
  // samples.
  Put32(f, 36 + bytes);
  f.write("WAVEfmt ", 8);
  Put32(f, 16);
  Put16(f, 1);
  Put16(f, static_cast<uint16_t>(channels));
  Put32(f, static_cast<uint32_t>(sampleRate));
  Put32(f, static_cast<uint32_t>(sampleRate * channels * 2));
  Put16(f, static_cast<uint16_t>(channels * 2));
  Put16(f, 16);
  f.write("data", 4);
  Put32(f, bytes);
  // Expects samples within -1 to 1, which the synthesizer's clamp ensures: 1 becomes 32767 and -1
  // becomes -32767, while larger values would not fit 16 bits.
  for (float v : s) Put16(f, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f))));
  if (!f) throw std::runtime_error("writing " + path + " failed");
}

int RunSynth(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  SynthOptions o;
  std::string path;
  CommandLine cli("synth", {"OUT.wav [--seconds S] [--bpm B] [--seed N]"},
                  "Writes a synthesized song (kick, bass, chords, hats) as 16-bit 48 kHz stereo WAV.");
  cli.Positional("OUT.wav", path);
  cli.Number("--seconds", "S", "the song's length, above 0 and at most 600 (default 20)", o.seconds, {0, 600, true});
  cli.Number("--bpm", "B", "beats per minute, 30 to 300 (default 120)", o.bpm, {30, 300});
  cli.Integer("--seed", "N", "the noise's seed, 0 to 4294967295 (default 1)", o.seed);
  return RunCommand(cli, err, [&] {
    // When Parse returns false the command ends with 0 and writes no file.
    if (!cli.Parse(args, out)) return 0;
    WriteWav16(path, SynthesizeSong(o), kRate, 2);
    out << path << "\n";
    return 0;
  });
}

}  // namespace quib::app
