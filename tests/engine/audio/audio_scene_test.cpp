/*
 * Plays generated tones through a real engine and audio system, and checks playback position,
 * output level and spectrum after advancing the clock by fixed steps. No test waits for real time:
 * each call to Advance moves the song and refreshes what the listener reports. The fixture builds
 * sources in code, while the last test writes a sound and a mixer to a temporary folder and loads
 * them by name through a scene document.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/register.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneFile.h"

namespace engine {
namespace {

// A 60 Hz tone at amplitude 0.5: band 0 of the spectrum reads about 20.
std::shared_ptr<AudioClipAsset> Tone(double seconds) {
  const int rate = 48000;
  const auto frames = static_cast<size_t>(seconds * rate);
  // Two interleaved channels carry the same wave, so half a second is 24000 frames and 48000
  // floats.
  std::vector<float> pcm(frames * 2);
  for (size_t i = 0; i < frames; ++i)
    pcm[2 * i] = pcm[2 * i + 1] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 60.0 * i / rate));
  return std::make_shared<AudioClipAsset>(std::make_shared<AudioClip>("tone", AudioFormat{}, std::move(pcm)));
}

float Band0(AudioListener& listener) {
  float bands[128];
  listener.GetSpectrumData(bands, 128, 0);
  return bands[0];
}

float Peak(std::span<const float> samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

class AudioSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterAudioTypes(); }
  // The object is inactive while the source is set up, because activation is what triggers
  // playOnAwake. Were it active from the start, the source could wake before it had its clip. The
  // returned pointer is owned by the object, not by the caller.
  AudioSource* MakeSource(std::shared_ptr<AudioClipAsset> clip, bool playOnAwake = false) {
    auto* go = engine.CreateObject("Song");
    go->SetActive(false);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = std::move(clip);
    source->playOnAwake = playOnAwake;
    go->SetActive(true);
    return source;
  }
  // The engine must be declared first: the audio system is built on a reference to it and is
  // destroyed before it.
  Engine engine;
  AudioSystem audio{engine};
};

TEST_F(AudioSceneTest, PlayOnAwakeAdvancesOnUnscaledTimeAndStopsAtTheClipsEnd) {
  auto* source = MakeSource(Tone(0.5), true);
  ASSERT_TRUE(source->isPlaying());
  engine.set_timeScale(0);  // the editor's stopped state must not stop the song
  engine.Advance(0.2);
  EXPECT_NEAR(source->time(), 0.2, 1e-4);
  EXPECT_NEAR(audio.listener().Time(), 0.2, 1e-4);
  // The inspector shows it playing, beside the fields.
  auto runtime = [&] { return InspectObject(source->gameObject())["components"].back()["runtime"]; };
  // The lambda inspects the object anew on each call, so later checks see current values. The
  // source was added last, hence back().
  EXPECT_EQ(runtime()["playing"], true);
  EXPECT_NEAR(runtime()["time"].get<double>(), 0.2, 1e-4);
  // 0.2 + 0.4 passes the clip's 0.5 seconds, so playback ends and the position returns to 0.
  engine.Advance(0.4);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
  EXPECT_EQ(runtime()["playing"], false);
}

TEST_F(AudioSceneTest, PauseKeepsThePositionAndStopRewinds) {
  auto* source = MakeSource(Tone(2));
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  engine.Advance(0.3);
  source->Pause();
  engine.Advance(0.3);
  EXPECT_NEAR(source->time(), 0.3, 1e-4);
  source->UnPause();
  engine.Advance(0.1);
  EXPECT_NEAR(source->time(), 0.4, 1e-4);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
  // A position set while stopped is kept, and UnPause starts from it even though nothing was
  // paused: 1.5 + 0.1 = 1.6.
  source->set_time(1.5f);
  source->UnPause();
  engine.Advance(0.1);
  EXPECT_NEAR(source->time(), 1.6, 1e-4);
}

TEST_F(AudioSceneTest, LoopingSourceStartsOverAtTheEnd) {
  auto* source = MakeSource(Tone(0.25));
  source->loop = true;
  source->Play();
  // Four times the clip's length, so the source must wrap several times within one advance.
  engine.Advance(1.0);
  EXPECT_TRUE(source->isPlaying());
  // Clearing the flag during playback lets the current pass finish. The next half second is longer
  // than the whole clip, so the end is reached wherever the pass stood.
  source->loop = false;
  engine.Advance(0.5);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSceneTest, MutedMixerSilencesTheOutputButNotTheSpectrum) {
  auto mixer = std::make_shared<AudioMixerAsset>();
  mixer->mixer->ExposeVolume("musicVol");
  auto* source = MakeSource(Tone(2));
  source->outputAudioMixerGroup = mixer;
  source->Play();
  engine.Advance(0.2);
  EXPECT_GT(Peak(audio.listener().Output()), 0.4f);
  const float loud = Band0(audio.listener());
  EXPECT_GT(loud, 15.0f);

  ASSERT_TRUE(mixer->SetFloat("musicVol", -80));
  float db = 0;
  ASSERT_TRUE(mixer->GetFloat("musicVol", db));
  EXPECT_EQ(db, -80);
  // Only exposed names can be set; an unknown one returns false.
  EXPECT_FALSE(mixer->SetFloat("masterVol", 0));
  engine.Advance(0.2);
  // -80 dB has to give exact silence. As a plain gain it would be 0.0001 and leave a peak of about
  // 0.00005.
  EXPECT_EQ(Peak(audio.listener().Output()), 0.0f);
  EXPECT_NEAR(Band0(audio.listener()), loud, loud * 0.01f);

  source->mute = true;  // the source's own mute does silence what the analyser hears
  // A tenth of a second at 48 kHz is 4800 samples, more than the 2048-sample window, so no earlier
  // tone is left in the spectrum.
  engine.Advance(0.1);
  EXPECT_LT(Band0(audio.listener()), 0.01f);
}

// Writes a 16-bit mono WAV of a 60 Hz tone.
void WriteWav(const std::filesystem::path& path, double seconds) {
  // One second gives 44100 samples, 88200 data bytes and a RIFF size of 88236. The integers are
  // written in the machine's own byte order, so this needs a little-endian host, as WAV does.
  const int rate = 44100;
  const auto n = static_cast<uint32_t>(seconds * rate);
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + n * 2);
  out.write("WAVEfmt ", 8);
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out.write("data", 4);
  u32(n * 2);
  for (uint32_t i = 0; i < n; ++i)
    u16(static_cast<uint16_t>(static_cast<int16_t>(16000 * std::sin(2 * std::numbers::pi * 60.0 * i / rate))));
}

TEST_F(AudioSceneTest, SceneFileNamesClipAndMixerAssets) {
  const auto dir = std::filesystem::temp_directory_path() / ("quib_scene_audio_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  WriteWav(dir / "song.wav", 1.0);
  std::ofstream(dir / "notasong.wav") << "hello";
  std::ofstream(dir / "Master.mixer.json") << R"({"name": "Master", "exposed": ["musicVol"], "volume": -6})";
  AssetDb::SetRoot(dir.string());
  // Assets are cached by name, so anything loaded under an earlier root must go before these names
  // are looked up.
  AssetDb::Clear();

  Json doc = Json::parse(R"({"name": "s", "objects": [
    {"name": "Song", "components": [{"type": "AudioSource", "clip": {"asset": "song.wav"},
                                      "outputAudioMixerGroup": {"asset": "Master.mixer.json"}}]},
    {"name": "Broken", "components": [{"type": "AudioSource", "clip": {"asset": "notasong.wav"}}]}]})");
  SceneDocument scene = BuildSceneDocument(doc, "audio.scene.json");
  ASSERT_EQ(scene.roots.size(), 2u);
  auto* song = engine.Place(std::move(scene.roots[0]))->GetComponent<AudioSource>();
  auto* broken = engine.Place(std::move(scene.roots[1]))->GetComponent<AudioSource>();

  ASSERT_TRUE(song->clip);
  EXPECT_EQ(song->clip->name, "song");
  EXPECT_NEAR(song->clip->length(), 1.0, 1e-3);
  // The file is 44.1 kHz mono, so a match with the output format shows that loading converted it.
  EXPECT_EQ(song->clip->clip->Format(), AudioSystem::OutputFormat());
  // The scene text does not set playOnAwake, so this relies on its default being on.
  EXPECT_TRUE(song->isPlaying());
  ASSERT_TRUE(song->outputAudioMixerGroup);
  EXPECT_EQ(song->outputAudioMixerGroup->mixer->VolumeDb(), -6);
  // The analyser's mixer field and the source's name the same instance.
  EXPECT_EQ(AssetDb::Load<AudioMixerAsset>("Master.mixer.json").get(), song->outputAudioMixerGroup.get());

  // A sound that cannot be read leaves the field empty and adds a warning naming the file; the
  // object itself is still built.
  EXPECT_FALSE(broken->clip);
  EXPECT_FALSE(broken->isPlaying());
  bool warned = false;
  for (auto& w : scene.warnings) warned |= w.find("notasong.wav") != std::string::npos;
  EXPECT_TRUE(warned);
  // Drops the cached assets along with their folder, so later tests cannot pick them up.
  AssetDb::Clear();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
