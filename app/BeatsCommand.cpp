#include "app/BeatsCommand.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "app/Setup.h"
#include "beat/AudioSpectrum.h"
#include "beat/SoundSyncer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/BandZeroTrace.h"
#include "engine/audio/BeatPulse.h"
#include "engine/audio/BeatThreshold.h"
#include "engine/core/Engine.h"

namespace quib::app {
namespace {

constexpr const char* kUsage =
    "usage: quib beats SONG [options]\n"
    "  --level band|onset|pulse\n"
    "                      beat level: band 0 times the multiplier (default), the onset\n"
    "                      level, or the pulse on the song's tracked beats\n"
    "  --bias B            threshold (default 10 for band, 14 for onset and pulse)\n"
    "  --multiplier M      band 0 multiplier, band level only (default 10)\n"
    "  --fps F             frames per second, above 0 and at most 1000 (default 30)\n"
    "  --suggest           print the threshold suggested for the song and use it\n"
    "  --reference FILE    beat times in seconds, one a line: recall and precision of the\n"
    "                      rising crossings within 70 ms\n"
    "  --csv               time, level and beat of every frame instead of the beats\n"
    "  -h, --help          this text\n";

struct BeatsOptions {
  std::string song;
  LevelKind level = LevelKind::band;
  std::optional<float> bias;
  float multiplier = 10;
  double fps = 30;
  bool csv = false;
  bool suggest = false;
  bool help = false;
  std::string reference;
};

float ParseNumber(const std::string& flag, const std::string& text) {
  size_t used = 0;
  float v = 0;
  try {
    v = std::stof(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || !std::isfinite(v)) throw std::invalid_argument(flag + " needs a number, not '" + text + "'");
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
    else if (a == "--suggest") o.suggest = true;
    else if (a == "--reference") o.reference = value();
    else if (a == "--level") {
      const std::string& v = value();
      if (v == "band") o.level = LevelKind::band;
      else if (v == "onset") o.level = LevelKind::onset;
      else if (v == "pulse") o.level = LevelKind::pulse;
      else throw std::invalid_argument("--level is band, onset or pulse, not '" + v + "'");
    } else if (a == "-h" || a == "--help") o.help = true;
    else if (!a.empty() && a[0] == '-') throw std::invalid_argument("unknown option " + a);
    else if (o.song.empty()) o.song = a;
    else throw std::invalid_argument("one song only");
  }
  if (o.help) return o;
  if (o.song.empty()) throw std::invalid_argument("beats needs a song file");
  if (!(o.fps > 0 && o.fps <= 1000)) throw std::invalid_argument("--fps must be above 0 and at most 1000");
  return o;
}

// Beat times, one a line; blank lines and lines starting with '#' are skipped,
// and only the first number of a line is read (aubio and other trackers may
// add columns).
std::vector<double> ReadReference(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read reference beats '" + path + "'");
  std::vector<double> times;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    size_t used = 0;
    double t = 0;
    try {
      t = std::stod(line.substr(start), &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used == 0 || !std::isfinite(t) || t < 0)
      throw std::runtime_error("reference beats '" + path + "' line " + std::to_string(n) + ": not a time in seconds");
    if (!times.empty() && t < times.back())
      throw std::runtime_error("reference beats '" + path + "' line " + std::to_string(n) + ": times must not go back");
    times.push_back(t);
  }
  return times;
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
  if (o.help) {
    out << kUsage;
    return 0;
  }
  std::vector<double> reference;
  engine::AudioClipAssetPtr clip;
  try {
    if (!o.reference.empty()) reference = ReadReference(o.reference);
    clip = engine::AudioClipAsset::FromFile(o.song);
  } catch (const std::exception& e) {
    err << "quib beats: " << e.what() << "\n";
    return 1;
  }

  char line[160];
  float bias = o.bias.value_or(o.level == LevelKind::band ? 10.0f : 14.0f);
  // The song's beats, as its loader finds them, before it plays.
  if (o.level == LevelKind::pulse) clip->WaitForSuggestedBias();
  if (o.suggest) {
    // The same trace the song's loader works from, on the chosen level.
    const engine::BandZeroTrace trace =
        engine::BandZeroTrace::Of(clip->clip, o.fps, engine::FftWindow::Hamming, o.level == LevelKind::onset);
    std::vector<float> level = trace.onset;
    if (o.level == LevelKind::band)
      for (float b : trace.band0) level.push_back(b * o.multiplier);
    if (o.level == LevelKind::pulse)
      for (size_t i = 0; i < trace.band0.size(); ++i) level.push_back(engine::PulseLevel::At(*clip->Beats(), trace.TimeOf(i)));
    if (const auto s = engine::SuggestThreshold(level, o.fps)) {
      bias = s->bias;
      std::snprintf(line, sizeof line, "suggested threshold: %.4g (%.1f rising crossings a minute; pulse %.3f s, %.1f BPM)\n",
                    s->bias, s->crossingsPerMinute, s->pulseSeconds, 60.0 / s->pulseSeconds);
    } else {
      std::snprintf(line, sizeof line, "suggested threshold: none (the song is shorter than %.0f s or has no steady pulse); using %.4g\n",
                    engine::kMinSuggestionSeconds, bias);
    }
    out << (o.csv ? "# " : "") << line;
  }

  RunSettings settings;
  settings.mode = RunMode::Beats;
  settings.engine.fixedStep = 1.0 / o.fps;
  AppRun run(settings);
  engine::Engine& engine = run.engine();

  // The analyser's object comes first, so effects read this frame's level.
  auto* songObject = engine.CreateObject("Song");
  songObject->SetActive(false);
  auto* source = songObject->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  source->clip = clip;
  auto* analyser = songObject->AddComponent<AudioSpectrum>();
  analyser->specturmMultipler = o.multiplier;
  analyser->level = o.level;
  songObject->SetActive(true);
  auto* effect = engine.CreateObject("Beats")->AddComponent<BeatLog>();
  effect->bias = bias;
  source->Play();

  AudioSpectrum::spectrumValue = 0;
  if (o.csv) out << "time,level,beat\n";
  int frames = 0, above = 0, up = 0, down = 0;
  std::vector<double> rises;
  while (source->isPlaying()) {
    effect->frame = frames;
    engine.Frame();
    const double t = (frames + 1) / o.fps;  // the analysed window ends here
    const float level = AudioSpectrum::spectrumValue;
    const bool beat = effect->beatFrame == frames;
    if (level > bias) ++above;
    if (beat) (effect->rising ? up : down)++;
    if (beat && effect->rising) rises.push_back(t);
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
  AudioSpectrum::suggestedBias = 0;
  if (o.csv) return 0;
  const double seconds = clip->clip->Length();
  std::snprintf(line, sizeof line, "beats: %d (%d up, %d down) in %.2f s\n", up + down, up, down, seconds);
  out << line;
  std::snprintf(line, sizeof line, "bpm (rising crossings): %.1f\n", seconds > 0 ? up * 60.0 / seconds : 0.0);
  out << line;
  std::snprintf(line, sizeof line, "frames above %.4g: %.1f%% of %d\n", bias, frames ? 100.0 * above / frames : 0.0,
                frames);
  out << line;
  if (!o.reference.empty()) {
    const engine::BeatMatch m = engine::MatchBeats(rises, reference);
    std::snprintf(line, sizeof line, "recall: %.3f (%zu of %zu reference beats have a rising crossing within 70 ms)\n",
                  m.Recall(), m.referencesHit, m.references);
    out << line;
    std::snprintf(line, sizeof line, "precision: %.3f (%zu of %zu rising crossings lie within 70 ms of a reference beat)\n",
                  m.Precision(), m.crossingsNear, m.crossings);
    out << line;
  }
  return 0;
}

}  // namespace quib::app
