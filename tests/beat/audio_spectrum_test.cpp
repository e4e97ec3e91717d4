// The analyser in the editor and export scenes: the volume it sets, the log
// line of a muted export, the beats that a muted export still gives, and
// the warning for a scene without a multiplier.
#include <cmath>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <numbers>

#include <gtest/gtest.h>

#include "beat/AudioSpectrum.h"
#include "beat/SoundSyncer.h"
#include "beat/register.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/register.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "shell/LoggerHelper.h"

namespace quibtest {
namespace {

class BeatCounter : public quib::SoundSyncer {
 public:
  int beats = 0;
  void OnBeat() override {
    SoundSyncer::OnBeat();
    ++beats;
  }
};

// 60 Hz bursts of 0.1 s at amplitude 0.5, two a second: band 0 reads about
// 20 in a burst and 0 between, so ×10 crosses threshold 10 twice per burst.
std::shared_ptr<engine::AudioClipAsset> Bursts(double seconds) {
  const int rate = 48000;
  const auto frames = static_cast<size_t>(seconds * rate);
  std::vector<float> pcm(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double inBurst = std::fmod(t, 0.5) < 0.1 ? 1.0 : 0.0;
    pcm[2 * i] = pcm[2 * i + 1] = static_cast<float>(inBurst * 0.5 * std::sin(2 * std::numbers::pi * 60 * t));
  }
  return std::make_shared<engine::AudioClipAsset>(
      std::make_shared<engine::AudioClip>("bursts", engine::AudioFormat{}, std::move(pcm)));
}

struct Case {
  const char* name;
  int sceneIndex;
  const char* analyserFields;  // JSON members of the AudioSpectrum
  float expectedVolume;        // "musicVol" after the set-up (the file says -6)
  size_t expectedAudioLines;
  bool expectedWarning;
};

TEST(AudioSpectrumScenes, VolumeLogAndBeatsPerScene) {
  const auto dir = std::filesystem::temp_directory_path() / ("quib_beat_scenes-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "Master.mixer.json") << R"({"name": "Master", "exposed": ["musicVol"], "volume": -6})";
  engine::RegisterAudioTypes();
  quib::RegisterBeatTypes();

  const Case cases[] = {
      {"export, song muted", 2, R"("specturmMultipler": 10, "shouldPlayAudio": false)", -80, 1, false},
      {"export, song played", 2, R"("specturmMultipler": 10, "shouldPlayAudio": true)", -6, 0, false},
      {"editor", 1, R"("specturmMultipler": 10)", 0, 0, false},
      {"another scene", 0, R"("specturmMultipler": 10)", -6, 0, false},
      {"no multiplier", 2, R"("shouldPlayAudio": true)", -6, 0, true},
      {"multiplier 0 given", 2, R"("specturmMultipler": 0, "shouldPlayAudio": true)", -6, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::AssetDb::SetRoot(dir.string());
    engine::AssetDb::Clear();
    const auto scene = dir / "scene.json";
    std::ofstream(scene) << R"({"name": "s", "objects": [{"name": "Song", "components": [
        {"type": "AudioSource", "playOnAwake": false, "outputAudioMixerGroup": {"asset": "Master.mixer.json"}},
        {"type": "AudioSpectrum", "masterMixer": {"asset": "Master.mixer.json"}, )"
                         << c.analyserFields << "}]}]}";

    engine::Engine engine;
    engine::AudioSystem audio(engine);
    auto* logger = engine.CreateObject("Logger")->AddComponent<quib::LoggerHelper>();
    logger->appManager = std::make_shared<quib::APPMANAGER>();
    logger->appManager->isLogEnabled = true;
    engine::LogCapture log;
    engine.ReplaceActiveScene(c.sceneIndex, scene.string());
    auto* song = engine.Find("Song");
    ASSERT_NE(song, nullptr);
    auto* source = song->GetComponent<engine::AudioSource>();
    source->clip = Bursts(2);
    source->Play();
    auto* counter = engine.CreateObject("Effect")->AddComponent<BeatCounter>();
    engine.Advance(2);

    auto* analyser = song->GetComponent<quib::AudioSpectrum>();
    EXPECT_EQ(analyser->audioSource.Get(), source);
    EXPECT_EQ(analyser->m_AudioSpectrum.size(), 128u);
    EXPECT_EQ(source->outputAudioMixerGroup->mixer->VolumeDb(), c.expectedVolume);
    EXPECT_EQ(log.Count("audio set to False"), c.expectedAudioLines);
    EXPECT_EQ(log.Count("sets no specturmMultipler"), c.expectedWarning ? 1u : 0u);
    if (c.expectedVolume == -80) {
      float peak = 0;
      for (float s : audio.listener().Output()) peak = std::max(peak, std::fabs(s));
      EXPECT_EQ(peak, 0.0f);  // nothing is heard...
    }
    // ...yet the analyser hears the song before the fader: two beats per burst.
    if (!c.expectedWarning && std::string(c.analyserFields).find(": 10") != std::string::npos)
      EXPECT_GE(counter->beats, 7);
    else
      EXPECT_EQ(counter->beats, 0);
  }
  quib::AudioSpectrum::spectrumValue = 0;
  engine::AssetDb::Clear();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quibtest
