/*
 * Plays synthetic stereo clips through a real listener, voices and mixer, then checks the mixed
 * samples, the spectrum and the play positions. The helpers build a clip, start a voice on it and
 * attach that voice; a test then advances the listener, which moves the attached voices, and reads
 * the results. The listener does not keep voices alive, so a test must hold the returned pointer
 * for as long as the sound should be heard.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace engine {
namespace {

const AudioFormat kFormat{48000, 2};

// Both channels carry the same sine, whose phase starts at zero where the lead-in ends. `seconds`
// counts only the sounding part: with 3.0 and 0.25 of silence the clip lasts 3.25 s, and its first
// 12000 frames are zero.
AudioClipPtr Tone(double freq, double amplitude, double seconds, double silenceBefore = 0.0) {
  const auto lead = static_cast<size_t>(silenceBefore * kFormat.sampleRate);
  const auto frames = lead + static_cast<size_t>(seconds * kFormat.sampleRate);
  std::vector<float> samples(frames * 2, 0.0f);
  for (size_t i = lead; i < frames; ++i) {
    const double t = static_cast<double>(i - lead) / kFormat.sampleRate;
    const auto v = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * freq * t));
    samples[i * 2] = v;
    samples[i * 2 + 1] = v;
  }
  return std::make_shared<const AudioClip>("tone", kFormat, std::move(samples));
}

std::shared_ptr<AudioVoice> Playing(const AudioClipPtr& clip, AudioListener& listener) {
  auto voice = std::make_shared<AudioVoice>(kFormat);
  voice->SetClip(clip);
  voice->Play();
  listener.Attach(voice);
  return voice;
}

std::vector<float> Spectrum(AudioListener& listener) {
  std::vector<float> bands(128);
  listener.GetSpectrumData(bands.data());
  return bands;
}

// The song goes through the music fader, a click sound straight to the
// listener, as the scenes route them.
struct SceneAudio {
  AudioListener listener{kFormat};
  std::shared_ptr<AudioMixer> mixer = std::make_shared<AudioMixer>();
  std::shared_ptr<AudioVoice> song;
  std::shared_ptr<AudioVoice> click;

  SceneAudio() {
    mixer->ExposeVolume("musicVol");
    song = Playing(Tone(93.75, 0.4, 2.0), listener);
    song->SetOutput(mixer);
    click = Playing(Tone(3000.0, 0.1, 2.0), listener);
  }
};

TEST(AudioListener, MixesVoicesThroughTheirFaders) {
  SceneAudio scene;
  const AudioClip& song = *scene.song->Clip();
  const AudioClip& click = *scene.click->Clip();
  // As gains these are 1, one half and 0, so the last pass must leave the click alone in the mix.
  for (const float db : {0.0f, -6.0206f, -80.0f}) {
    SCOPED_TRACE(db);
    scene.mixer->SetFloat("musicVol", db);
    // Read before advancing, because the output block starts at the old position.
    const int64_t at = scene.listener.Position();
    ASSERT_EQ(scene.listener.AdvanceFrames(480), 480);
    const float gain = scene.mixer->Gain();
    const auto out = scene.listener.Output();
    ASSERT_EQ(out.size(), 960u);
    for (size_t i = 0; i < out.size(); ++i) {
      // Index into the interleaved clip: in the second pass `at` is 480, so output sample 0 is
      // compared with clip sample 960, the left half of frame 480.
      const int64_t s = at * 2 + static_cast<int64_t>(i);
      ASSERT_NEAR(out[i], song.Sample(s) * gain + click.Sample(s), 1e-6f) << "sample " << i;
    }
  }
}

TEST(AudioListener, SpectrumAndTapsHearTheSongWhileTheMusicFaderSilencesIt) {
  SceneAudio loud;
  SceneAudio muted;
  muted.mixer->SetFloat("musicVol", -80.0f);
  std::vector<float> tapped;
  // `assign` replaces the earlier block, so `tapped` holds just the latest one; the single advance
  // below makes that the whole 1600 frames.
  muted.song->AddTap([&](std::span<const float> s, const AudioFormat&) { tapped.assign(s.begin(), s.end()); });

  loud.listener.Advance(1.0 / 30);
  muted.listener.Advance(1.0 / 30);
  const auto out = muted.listener.Output();
  float heard = 0.0f;
  // What remains after taking the click away is the song's share; it must be exactly zero, not
  // merely quiet.
  for (size_t i = 0; i < out.size(); ++i) heard = std::max(heard, std::abs(out[i] - muted.click->Clip()->Sample(static_cast<int64_t>(i))));
  EXPECT_EQ(heard, 0.0f) << "the song is not played aloud";

  // Both scenes are built alike and stepped alike, so the bands can be compared exactly; the fader
  // is the one difference.
  EXPECT_EQ(Spectrum(muted.listener), Spectrum(loud.listener));
  EXPECT_GT(Spectrum(muted.listener)[0], 10.0f);
  ASSERT_EQ(tapped.size(), 1600u * 2);
  std::vector<float> song(tapped.size());
  muted.song->Clip()->Read(0, 1600, song.data());
  EXPECT_EQ(tapped, song) << "the tap records the song before the fader";
}

// The window ends where the audio stands, whatever steps brought it there.
TEST(AudioListener, SpectrumDependsOnThePositionNotOnTheSteps) {
  const AudioClipPtr clip = Tone(440.0, 0.5, 3.0, 0.25);
  // Each pattern adds up to one second. The uneven one has steps that are not whole samples, such
  // as 0.0161 s = 772.8; dropping each fraction would end at 47997 instead of 48000.
  const std::vector<std::vector<double>> stepPatterns = {
      std::vector<double>(30, 1.0 / 30),
      std::vector<double>(60, 1.0 / 60),
      {0.0161, 0.0402, 0.0333, 0.0098, 0.5, 0.2, 0.2006},
      {1.0},
  };
  std::vector<float> reference;
  for (const auto& steps : stepPatterns) {
    AudioListener listener(kFormat);
    const auto voice = Playing(clip, listener);
    for (double step : steps) listener.Advance(step);
    EXPECT_EQ(listener.Position(), 48000) << steps.size() << " steps";
    EXPECT_EQ(voice->TimeSamples(), 48000);
    const auto bands = Spectrum(listener);
    // The first pattern sets the reference, and the later ones are held to it bit for bit.
    if (reference.empty()) reference = bands;
    EXPECT_EQ(bands, reference) << steps.size() << " steps";
  }
}

TEST(AudioListener, SpectrumWindowEndsAtTheCurrentPosition) {
  // Silence, then a tone from `start` for exactly one window, then silence.
  AudioListener listener(kFormat);
  const int window = listener.SpectrumWindow();
  const int start = 4800;
  std::vector<float> samples(static_cast<size_t>(start + window + 4 * window) * 2, 0.0f);
  for (int i = start; i < start + window; ++i) {
    // The phase follows the absolute index, so the burst opens on sin(480), which is not zero. A
    // sine starting at phase zero would make the check after one frame see silence.
    samples[static_cast<size_t>(i) * 2] = static_cast<float>(std::sin(i * 0.1));
  }
  const auto voice = Playing(std::make_shared<const AudioClip>("burst", kFormat, samples), listener);

  auto loudest = [&] {
    const auto bands = Spectrum(listener);
    return *std::max_element(bands.begin(), bands.end());
  };
  listener.AdvanceFrames(start);
  EXPECT_EQ(loudest(), 0.0f) << "the burst has not begun";
  listener.AdvanceFrames(1);
  EXPECT_GT(loudest(), 0.0f) << "its first sample is the newest in the window";
  listener.AdvanceFrames(window - 1);
  EXPECT_GT(loudest(), 0.0f) << "its last sample is the newest";
  listener.AdvanceFrames(window - 1);
  EXPECT_GT(loudest(), 0.0f) << "its last sample is the oldest in the window";
  // The steps now total start + 2 * window, so the window covers exactly the stretch after the
  // burst. The clip's long silent tail keeps the voice playing up to here.
  listener.AdvanceFrames(1);
  EXPECT_EQ(loudest(), 0.0f) << "the burst has left the window";
}

TEST(AudioListener, RecentSpectrumCoversOnlyTheNewestSamples) {
  AudioListener listener(kFormat);
  const int recent = 1024;
  // A tone, then silence: while the silence fills the recent window, the
  // full window still holds the tone's tail.
  const auto voice = Playing(Tone(93.75, 0.5, 1.0), listener);
  listener.Advance(0.5);
  std::vector<float> bins(recent / 2);
  listener.GetRecentSpectrumData(bins.data(), recent / 2, recent);
  // A steady sine carries 40 x its amplitude on either window; at one band a
  // bin it spreads over the bins around 93.75 Hz (bin 2).
  float power = 0;
  // Squares are added before the root because the window spreads the sine over neighbouring bins;
  // the total is 40 * 0.5 = 20.
  for (int k = 0; k <= 4; ++k) power += bins[k] * bins[k];
  EXPECT_NEAR(std::sqrt(power), 20.0f, 0.2f);
  // This ends at 1.025 s, 1200 samples past the tone: 1024 samples back is all silence, while a
  // 2048-sample window still has 848 samples of tone.
  listener.Advance(0.5 + 0.025);  // 25 ms of silence: more than 1024 samples, less than 2048
  listener.GetRecentSpectrumData(bins.data(), recent / 2, recent);
  EXPECT_EQ(*std::max_element(bins.begin(), bins.end()), 0.0f);
  EXPECT_GT(Spectrum(listener)[0], 1.0f);
  // A recent window may not be longer than the listener's full one.
  EXPECT_THROW(listener.GetRecentSpectrumData(bins.data(), 512, listener.SpectrumWindow() * 2), std::invalid_argument);
  EXPECT_THROW(listener.GetRecentSpectrumData(bins.data(), 512, recent, 2), std::out_of_range);
}

TEST(AudioListener, ChannelZeroIsTheLeftChannel) {
  AudioListener listener(kFormat);
  std::vector<float> samples(48000 * 2, 0.0f);
  // Sound on the right channel alone, so any leak or swap between channels shows up in the left
  // bands.
  for (size_t i = 0; i < 48000; ++i) samples[i * 2 + 1] = static_cast<float>(std::sin(i * 0.05));
  const auto voice = Playing(std::make_shared<const AudioClip>("right", kFormat, samples), listener);
  listener.Advance(0.5);
  std::vector<float> left(128), right(128);
  listener.GetSpectrumData(left.data(), 128, 0);
  listener.GetSpectrumData(right.data(), 128, 1);
  EXPECT_EQ(*std::max_element(left.begin(), left.end()), 0.0f);
  EXPECT_GT(*std::max_element(right.begin(), right.end()), 1.0f);
  EXPECT_THROW(listener.GetSpectrumData(left.data(), 128, 2), std::out_of_range);
}

TEST(AudioListener, VoicesAreHeldWeaklyAndCanBeDetached) {
  AudioListener listener(kFormat);
  auto kept = Playing(Tone(440.0, 0.5, 1.0), listener);
  auto dropped = Playing(Tone(880.0, 0.5, 1.0), listener);
  listener.Attach(kept);  // twice: still one voice
  // This was the last owner, so the voice is gone before the next step.
  dropped.reset();
  listener.AdvanceFrames(10);
  // Exact equality covers both cases: a second attachment would double the samples, and the
  // dropped voice would add its 880 Hz tone.
  for (size_t i = 0; i < 20; ++i) ASSERT_EQ(listener.Output()[i], kept->Clip()->Sample(static_cast<int64_t>(i)));

  listener.Detach(*kept);
  const int64_t at = kept->TimeSamples();
  listener.AdvanceFrames(10);
  EXPECT_EQ(kept->TimeSamples(), at) << "a detached voice is not advanced";
  // At frame 10 the 440 Hz sine is well away from zero, so a zero here means silence and not a
  // chance crossing.
  EXPECT_EQ(listener.Output()[0], 0.0f);

  EXPECT_THROW(listener.Attach(std::make_shared<AudioVoice>(AudioFormat{44100, 2})), std::invalid_argument);
}

TEST(AudioListener, IgnoresStepsThatAreNotForward) {
  AudioListener listener(kFormat);
  // NaN fails every ordered comparison, so a guard written as `step <= 0` would let it through.
  for (double step : {0.0, -0.5, std::nan("")}) EXPECT_EQ(listener.Advance(step), 0);
  EXPECT_EQ(listener.Position(), 0);
}

}  // namespace
}  // namespace engine
