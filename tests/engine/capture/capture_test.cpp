// The recorder's inputs: one camera's picture at the recording size without
// the overlays drawn after it, and one source's sound before the fader.

#include <gtest/gtest.h>

#include "app/Setup.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerAsset.h"
#include "engine/audio/AudioSystem.h"
#include "engine/capture/AudioInput.h"
#include "engine/capture/CameraInput.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

namespace engine {
namespace {

// Keeps the log off standard error while a test runs and turns it back on afterwards, so a test
// that stops early at an ASSERT still restores it. Mode changes nothing in the run settings but
// the mode.
class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetStderr(false); }
  void TearDown() override { Log::SetStderr(true); }
  static quib::app::RunSettings Mode(quib::app::RunMode mode) {
    quib::app::RunSettings s;
    s.mode = mode;
    return s;
  }
};

TEST_F(CaptureTest, CameraPictureAtTheRecordingSizeWithoutLaterOverlays) {
  // Written before AppRun is constructed, and deliberately unlike the 720 by 1280 recording below,
  // so a picture of the wrong size can't pass for the right one. Both have the same 9:16 shape.
  Run::Current().screen.width = 1080;
  Run::Current().screen.height = 1920;
  quib::app::AppRun run(Mode(quib::app::RunMode::ScenePng));
  Engine& engine = run.engine();
  RenderSystem& render = *run.render();
  // The camera clears to pure blue and the overlay's red image stretches over its whole canvas, so
  // a single pixel tells which of the two was drawn last.
  Json doc = Json::parse(R"({"objects": [
    {"name": "Camera", "components": [{"type": "Transform"},
      {"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 1, 1], "orthographicSize": 6.4}]},
    {"name": "Overlay", "layer": 5, "components": [
      {"type": "RectTransform", "sizeDelta": [720, 1280]}, {"type": "Canvas", "renderMode": "ScreenSpaceOverlay"},
      {"type": "CanvasScaler", "referenceResolution": [720, 1280]}],
     "children": [{"name": "Red", "layer": 5, "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [1, 0, 0, 1]}]}]}]})");
  auto scene = BuildSceneDocument(doc, "capture");
  Camera* camera = nullptr;
  for (auto& root : scene.roots) {
    GameObject* placed = engine.Place(std::move(root));
    // Roots without a camera give null here, and the first camera found is kept.
    if (!camera) camera = placed->GetComponent<Camera>();
  }
  ASSERT_NE(camera, nullptr);
  std::vector<uint32_t> centres;
  int width = 0, height = 0;
  // The callback writes to the locals above by reference, so they are declared before the input
  // and outlive it. It samples (360, 640), the centre of a 720 by 1280 picture.
  CameraInput input(render, *camera, 720, 1280, [&](const Image& frame) {
    width = frame.width;
    height = frame.height;
    centres.push_back(frame.At(360, 640));
  });
  // Each Frame hands over one picture, hence exactly two centres.
  engine.Frame();
  engine.Frame();
  ASSERT_EQ(centres.size(), 2u);
  EXPECT_EQ(width, 720);
  EXPECT_EQ(height, 1280);
  // Pixels read as alpha, red, green, blue from the highest byte down: the background [0, 0, 1, 1]
  // becomes 0xff0000ff, and the overlay's red becomes 0xffff0000.
  EXPECT_EQ(centres[0], 0xff0000ffu) << "the camera's own picture, not the overlay";
  EXPECT_EQ(render.Screen().width, 1080);
  EXPECT_EQ(render.Screen().At(540, 960), 0xffff0000u) << "the screen shows the overlay";
}

// What a recording object holds while the run ends: its inputs let go of the
// render and audio systems as it is destroyed, so those must still be there.
class HoldsAnInput : public Component {
  QUIB_COMPONENT(HoldsAnInput)
 public:
  std::unique_ptr<CameraInput> input;
  // Static because the component dies with the run, while the test reads the answer after that.
  static inline bool systemsSeen = false;
  void OnDestroy() override {
    // Noted before the input is released, so it tells whether both systems were still there when
    // the release began.
    systemsSeen = RenderSystem::Current() && AudioSystem::Current();
    input.reset();
  }
};

TEST_F(CaptureTest, ObjectsAreTornDownBeforeTheSystemsTheyUse) {
  // Cleared first, so a true value can only come from the OnDestroy of this run.
  HoldsAnInput::systemsSeen = false;
  {
    // The inner scope ends the run, which must destroy the object and call OnDestroy before the
    // expectation after the brace is read.
    quib::app::AppRun run(Mode(quib::app::RunMode::Host));
    auto scene = BuildSceneDocument(Json::parse(R"({"objects": [
      {"name": "Camera", "components": [{"type": "Transform"}, {"type": "Camera"}]}]})"), "capture");
    GameObject* object = run.engine().Place(std::move(scene.roots[0]));
    auto* holder = object->AddComponent<HoldsAnInput>();
    // The picture is tiny and thrown away, since only the lifetime of the input matters here.
    holder->input = std::make_unique<CameraInput>(*run.render(), *object->GetComponent<Camera>(), 8, 8,
                                                  [](const Image&) {});
    run.engine().Frame();
  }
  EXPECT_TRUE(HoldsAnInput::systemsSeen);
}

TEST_F(CaptureTest, SoundIsTakenBeforeTheFaderAndCapped) {
  quib::app::AppRun run(Mode(quib::app::RunMode::Beats));
  Engine& engine = run.engine();
  AudioSystem& audio = *run.audio();
  auto* o = engine.CreateObject("Song");
  auto* source = o->AddComponent<AudioSource>();
  // The source is started by hand further down, once the input is attached.
  source->playOnAwake = false;
  std::vector<float> samples(48000 * 2);
  // A ramp from 0 to 99 / 200 = 0.495, repeated every 100 samples. Its peak lies above the 0.4
  // that the recorded sound must exceed.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i % 100) / 200.0f;
  source->clip = AssetPtr<AudioClipAsset>(
      std::make_shared<AudioClipAsset>(std::make_shared<const AudioClip>("ramp", AudioFormat{}, samples)));
  auto mixer = std::make_shared<AudioMixerAsset>();
  source->outputAudioMixerGroup = AssetPtr<AudioMixerAsset>(mixer);
  std::vector<float> taken;
  // The last argument caps what is taken, in frames. The callback appends a copy of each span.
  AudioInput input(*source, [&](std::span<const float> s) { taken.insert(taken.end(), s.begin(), s.end()); }, 2000);
  source->Play();
  mixer->mixer->ExposeVolume("musicVol");
  ASSERT_TRUE(mixer->SetFloat("musicVol", -80));
  // At 48 kHz, for example, a tenth of a second is 4800 frames, so the cap of 2000 ends the
  // recording and not the end of the sound.
  engine.Advance(0.1);
  EXPECT_EQ(input.framesTaken(), 2000);
  // Two samples a frame: 2000 × 2 = 4000.
  ASSERT_EQ(taken.size(), 4000u);
  float loudest = 0;
  for (float v : taken) loudest = std::max(loudest, v);
  EXPECT_GT(loudest, 0.4f) << "the fader at -80 must not silence what is recorded";
  float heard = 0;
  // Compared with exactly zero, so the lowest fader setting has to mean silence and not merely a
  // very small gain.
  for (float v : audio.listener().Output()) heard = std::max(heard, std::abs(v));
  EXPECT_EQ(heard, 0.0f) << "while nothing is played aloud";
}

}  // namespace
}  // namespace engine
