#pragma once
// `quib synth OUT.wav [--seconds S] [--bpm B] [--seed N]`: writes a short
// song of our own (kick, bass, chords, hats) as 16-bit 48 kHz stereo WAV, the
// demo's and the benchmarks' soundtrack.

#include <iosfwd>
#include <string>
#include <vector>

namespace quib::app {

struct SynthOptions {
  double seconds = 20;
  double bpm = 120;
  unsigned seed = 1;
};

// Interleaved stereo float samples at 48 kHz.
std::vector<float> SynthesizeSong(const SynthOptions& options);
void WriteWav16(const std::string& path, const std::vector<float>& interleaved, int sampleRate, int channels);
int RunSynth(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quib::app
