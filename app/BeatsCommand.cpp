#include "app/BeatsCommand.h"

#include <cstdio>
#include <ostream>
#include <stdexcept>

#include "beat/AudioSpectrum.h"
#include "beat/SoundSyncer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace quib::app {
namespace {

struct BeatsOptions {
  std::string song;
  float bias = 10;
  float multiplier = 10;
  double fps = 30;
  bool csv = false;
};

float ParseNumber(const std::string& flag, const std::string& text) {
  size_t used = 0;
  float v = 0;
  try {
    v = std::stof(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size()) throw std::invalid_argument(flag + " needs a number, not '" + text + "'");
  return v;
}

BeatsOptions Parse(const std::vector<std::string>& args) {
  BeatsOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (a == "--bias") o.bias = ParseNumber(a, value());
    else if (a == "--multiplier") o.multiplier = ParseNumber(a, value());
    else if (a == "--fps") o.fps = ParseNumber(a, value());
    else if (a == "--csv") o.csv = true;
    else if (!a.empty() && a[0] == '-') throw std::invalid_argument("unknown option " + a);
    else if (o.song.empty()) o.song = a;
    else throw std::invalid_argument("one song only");
  }
  if (o.song.empty()) throw std::invalid_argument("beats needs a song file");
  if (!(o.fps > 0 && o.fps <= 1000)) throw std::invalid_argument("--fps must be above 0 and at most 1000");
  return o;
}

// One effect with nothing to drive: it only notes its beats.
class BeatLog : public SoundSyncer {
 public:
  int frame = 0;
  int beatFrame = -1;
  bool rising = false;
  void OnBeat() override {
    SoundSyncer::OnBeat();
    beatFrame = frame;
    rising = m_AudioValue > bias;
  }
};

}  // namespace

int RunBeats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const BeatsOptions o = Parse(args);
  engine::EngineSettings settings;
  settings.fixedStep = 1.0 / o.fps;
  engine::Engine engine(settings);
  engine::AudioSystem audio(engine);

  engine::AudioClipAssetPtr clip;
  try {
    clip = engine::AudioClipAsset::FromFile(o.song);
  } catch (const std::exception& e) {
    err << "quib beats: " << e.what() << "\n";
    return 1;
  }

  // The analyser's object comes first, so effects read this frame's level.
  auto* songObject = engine.CreateObject("Song");
  songObject->SetActive(false);
  auto* source = songObject->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  source->clip = clip;
  auto* analyser = songObject->AddComponent<AudioSpectrum>();
  analyser->specturmMultipler = o.multiplier;
  songObject->SetActive(true);
  auto* effect = engine.CreateObject("Beats")->AddComponent<BeatLog>();
  effect->bias = o.bias;
  source->Play();

  AudioSpectrum::spectrumValue = 0;
  if (o.csv) out << "time,level,beat\n";
  int frames = 0, above = 0, up = 0, down = 0;
  char line[96];
  while (source->isPlaying()) {
    effect->frame = frames;
    engine.Frame();
    const double t = (frames + 1) / o.fps;  // the analysed window ends here
    const float level = AudioSpectrum::spectrumValue;
    const bool beat = effect->beatFrame == frames;
    if (level > o.bias) ++above;
    if (beat) (effect->rising ? up : down)++;
    if (o.csv) {
      std::snprintf(line, sizeof line, "%.4f,%.4f,%s\n", t, level, beat ? (effect->rising ? "up" : "down") : "");
      out << line;
    } else if (beat) {
      std::snprintf(line, sizeof line, "%9.3f %s\n", t, effect->rising ? "up" : "down");
      out << line;
    }
    ++frames;
  }
  AudioSpectrum::spectrumValue = 0;
  if (o.csv) return 0;
  const double seconds = clip->clip->Length();
  std::snprintf(line, sizeof line, "beats: %d (%d up, %d down) in %.2f s\n", up + down, up, down, seconds);
  out << line;
  std::snprintf(line, sizeof line, "bpm (rising crossings): %.1f\n", seconds > 0 ? up * 60.0 / seconds : 0.0);
  out << line;
  std::snprintf(line, sizeof line, "frames above %.4g: %.1f%% of %d\n", o.bias,
                frames ? 100.0 * above / frames : 0.0, frames);
  out << line;
  return 0;
}

}  // namespace quib::app
