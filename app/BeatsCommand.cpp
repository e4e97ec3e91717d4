/*
 * Plays a song through the analyser and one beat effect on a fixed clock and prints what the
 * effect noted in each frame. RunBeats fills a BeatsOptions from the arguments; Beats then settles
 * the threshold, builds a two-object scene in an AppRun and steps the engine until the source
 * stops playing. The level reaches the loop through the static AudioSpectrum::spectrumValue, so it
 * is zeroed before and after the run. Beats come back through the BeatLog's fields, and the times
 * of the rising ones are kept for matching against the reference.
 */
#include "app/BeatsCommand.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "app/CommandLine.h"
#include "app/Setup.h"
#include "beat/AudioSpectrum.h"
#include "beat/SoundSyncer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/BandZeroTrace.h"
#include "engine/audio/BeatPulse.h"
#include "engine/audio/BeatThreshold.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldJson.h"

namespace quib::app {
namespace {

struct BeatsOptions {
  std::string song;
  LevelKind level = LevelKind::band;
  // Empty means the level's own default, picked in Beats: 10 for band, 14 for onset and pulse.
  // Being optional, it lets an explicit 0 count as a choice.
  std::optional<float> bias;
  float multiplier = 10;
  double fps = 30;
  bool csv = false;
  bool suggest = false;
  std::string reference;
};

// Beat times, one a line; blank lines and lines starting with '#' are skipped,
// and only the first number of a line is read (aubio and other trackers may
// add columns).
std::vector<double> ReadReference(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read reference beats '" + path + "'");
  std::vector<double> times;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    // The carriage return is in the set so that an empty line in a file with CRLF endings still
    // counts as blank.
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    size_t used = 0;
    double t = 0;
    try {
      t = std::stod(line.substr(start), &used);
    } catch (const std::exception&) {
      // stod throws both for text that is no number and for one out of range; a zero here sends
      // both to the check below, which names the line.
      used = 0;
    }
    // stod also accepts "inf" and "nan", hence the finite test.
    if (used == 0 || !std::isfinite(t) || t < 0)
      throw std::runtime_error("reference beats '" + path + "' line " + std::to_string(n) + ": not a time in seconds");
    // Equal neighbours pass; only a step back is refused, such as 2.0 after 2.5.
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
  // No frame has number -1, so nothing is reported until OnBeat has run once.
  int beatFrame = -1;
  bool rising = false;
  void OnBeat() override {
    SoundSyncer::OnBeat();
    beatFrame = frame;
    // The direction is the side of the threshold the level is on when the beat fires: above it is
    // a rise, at or below it a fall.
    rising = m_AudioValue > bias;
  }
};

int Beats(const BeatsOptions& o, std::ostream& out) {
  std::vector<double> reference;
  // Read before the song is loaded, so a bad reference file fails at once instead of after the
  // whole run.
  if (!o.reference.empty()) reference = ReadReference(o.reference);
  engine::AudioClipAssetPtr clip = engine::AudioClipAsset::FromFile(o.song);

  char line[160];
  float bias = o.bias.value_or(o.level == LevelKind::band ? 10.0f : 14.0f);
  // The song's beats, as its loader finds them, before it plays.
  if (o.level == LevelKind::pulse) clip->WaitForSuggestedBias();
  if (o.suggest) {
    // The same trace the song's loader works from, on the chosen level.
    const engine::BandZeroTrace trace =
        engine::BandZeroTrace::Of(clip->clip, o.fps, engine::FftWindow::Hamming, o.level == LevelKind::onset);
    // The last argument above is true only for the onset level; band and pulse append their own
    // values here. Band values are scaled first, so a raw 1.5 with multiplier 10 is judged as 15,
    // on the same scale as the bias.
    std::vector<float> level = trace.onset;
    if (o.level == LevelKind::band)
      for (float b : trace.band0) level.push_back(b * o.multiplier);
    if (o.level == LevelKind::pulse)
      for (size_t i = 0; i < trace.band0.size(); ++i) level.push_back(engine::PulseLevel::At(*clip->Beats(), trace.TimeOf(i)));
    if (const auto s = engine::SuggestThreshold(level, o.fps)) {
      // A suggestion replaces even an explicit --bias; without one, the value chosen above stays.
      // The BPM printed is 60 over the pulse length, so 0.5 s gives 120.
      bias = s->bias;
      std::snprintf(line, sizeof line, "suggested threshold: %.4g (%.1f rising crossings a minute; pulse %.3f s, %.1f BPM)\n",
                    s->bias, s->crossingsPerMinute, s->pulseSeconds, 60.0 / s->pulseSeconds);
    } else {
      std::snprintf(line, sizeof line, "suggested threshold: none (the song is shorter than %.0f s or has no steady pulse); using %.4g\n",
                    engine::kMinSuggestionSeconds, bias);
    }
    // In CSV output this line comes before the header, so it is marked with '#' to set it apart
    // from the data.
    out << (o.csv ? "# " : "") << line;
  }

  RunSettings settings;
  settings.mode = RunMode::Beats;
  settings.engine.fixedStep = 1.0 / o.fps;
  AppRun run(settings);
  engine::Engine& engine = run.engine();

  // The analyser's object comes first, so effects read this frame's level.
  auto* songObject = engine.CreateObject("Song");
  // The object stays inactive until the clip, multiplier and level are all set, and is switched on
  // only then.
  songObject->SetActive(false);
  auto* source = songObject->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  source->clip = clip;
  auto* analyser = songObject->AddComponent<AudioSpectrum>();
  // Set as a scene file sets it, so the analyser knows it was chosen (0 included).
  engine::ReadFields(engine::Json{{"specturmMultipler", o.multiplier}},
                     [&](engine::FieldVisitor& v) { analyser->Fields(v); }, {});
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
    // At 30 fps, frame 0 is stamped 0.033 s and frame 29 is stamped 1.000 s.
    const double t = (frames + 1) / o.fps;  // the analysed window ends here
    const float level = AudioSpectrum::spectrumValue;
    // True only if OnBeat ran inside the Frame call just made, because the effect was given this
    // frame number before it.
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
  // Both values are static and would outlive this run, so they are cleared for whatever reads them
  // next in the process.
  AudioSpectrum::spectrumValue = 0;
  AudioSpectrum::suggestedBias = 0;
  // CSV output ends with its last frame row: no summary or reference match follows.
  if (o.csv) return 0;
  const double seconds = clip->clip->Length();
  std::snprintf(line, sizeof line, "beats: %d (%d up, %d down) in %.2f s\n", up + down, up, down, seconds);
  out << line;
  // Averaged over the clip's whole length: 240 rises in 120 s print 120.0. A clip of zero length
  // prints 0.0 instead of dividing by zero.
  std::snprintf(line, sizeof line, "bpm (rising crossings): %.1f\n", seconds > 0 ? up * 60.0 / seconds : 0.0);
  out << line;
  std::snprintf(line, sizeof line, "frames above %.4g: %.1f%% of %d\n", bias, frames ? 100.0 * above / frames : 0.0,
                frames);
  out << line;
  if (!o.reference.empty()) {
    // Only rising crossings are compared; falling ones count in neither recall nor precision.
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

}  // namespace

// The options write into `o` and `level` by reference, and the body reads them only after Parse.
// What Beats throws, such as an unreadable reference file, leaves through RunCommand as status 1.
int RunBeats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  BeatsOptions o;
  std::string level = "band";
  CommandLine cli("beats", {"SONG [--level band|onset|pulse] [--bias B] [--suggest] [--reference FILE] [--csv] ..."},
                  "Plays SONG through the analyser and one beat effect on the fixed clock, as an export\n"
                  "would, and prints the time and direction of every beat and a summary; with --csv, the\n"
                  "beat level of every frame instead.");
  cli.Positional("SONG", o.song);
  cli.Choice("--level", {"band", "onset", "pulse"},
             "beat level: band 0 times the multiplier (default), the onset level, or the pulse on the song's "
             "tracked beats",
             level);
  cli.Number("--bias", "B", "threshold, 0 to 100000 (default 10 for band, 14 for onset and pulse)", o.bias,
             {0, 100000});
  cli.Number("--multiplier", "M", "band 0 multiplier, band level only, 0 to 100000 (default 10)", o.multiplier,
             {0, 100000});
  // The low end is open because Beats divides by this number.
  cli.Number("--fps", "F", "frames per second, above 0 and at most 1000 (default 30)", o.fps, {0, 1000, true});
  cli.Flag("--suggest", "print the threshold suggested for the song and use it", o.suggest);
  cli.Text("--reference", "FILE",
           "beat times in seconds, one a line: recall and precision of the rising crossings within 70 ms",
           o.reference);
  cli.Flag("--csv", "time, level and beat of every frame instead of the beats", o.csv);
  return RunCommand(cli, err, [&] {
    if (!cli.Parse(args, out)) return 0;
    // Choice has already refused other words, so what is left here is "band".
    o.level = level == "pulse" ? LevelKind::pulse : level == "onset" ? LevelKind::onset : LevelKind::band;
    return Beats(o, out);
  });
}

}  // namespace quib::app
