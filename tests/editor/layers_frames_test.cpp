// The overlay layer button's cycle and what a new editor shows after an
// export; the host's frame picture, read and decoded, ending with the song on.

#include <fstream>

#include "EditorTestEngine.h"
#include "composition/AudioHelperMain.h"
#include "editor/FrameManager.h"
#include "editor/ThemeButtons.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGradient.h"
#include "editor/LayerManagement.h"
#include "editor/SettingController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "platform/android/JsonLinesHostPlugin.h"
#include "platform/android/Platform.h"
#include "shell/PackageManager.h"
#include "tests/support/PhotoFiles.h"

namespace quib {
namespace {

// Keeps three layer sprites and two button sprites whose addresses are all the tests compare. Each
// test builds a screen with Editor() and then the layer object with Layers(), because the layer
// code writes its pictures into the current controller's images.
class LayerTest : public quibtest::EditorTestEngine {
 protected:
  void SetUp() override {
    EditorTestEngine::SetUp();
    Start();
    // Empty assets are enough here, since a sprite is recognised by its address and not by its
    // picture.
    for (int i = 0; i < 3; ++i) sprites_.push_back(std::make_shared<engine::SpriteAsset>());
    for (int i = 0; i < 2; ++i) buttons_.push_back(std::make_shared<engine::SpriteAsset>());
  }
  // An editor screen with its layer image and button, as a scene holds it.
  SettingController* Editor() {
    return Controller([this](SettingController& sc) {
      sc.layerIndex = engine_->CreateObject("layerIndex", nullptr, true)->AddComponent<engine::UiImage>();
      sc.changeLayer = engine_->CreateObject("changeLayer", nullptr, true)->AddComponent<engine::UiImage>();
    });
  }
  // The object is made asleep, wired and only then woken, so that code run on waking already finds
  // the sprites and the starting index. The returned pointer is of use only when the component
  // stays; a second copy removes itself.
  LayerManagement* Layers(int index = 0) {
    auto* go = Sleeping("LayerManagement");
    auto* layers = go->AddComponent<LayerManagement>();
    layers->sprites = {sprites_.begin(), sprites_.end()};
    layers->layerSelectUnSelectImg = {buttons_.begin(), buttons_.end()};
    layers->currentLayerIndex = index;
    Wake(go);
    return layers;
  }
  // Gives the index of the layer sprite the screen holds, or -1 when it holds none of the three,
  // so that a missing picture is not mistaken for layer 0.
  int Shown(const SettingController& sc) const {
    for (int i = 0; i < 3; ++i)
      if (sc.layerIndex->sprite.get() == sprites_[i].get()) return i;
    return -1;
  }
  std::vector<std::shared_ptr<engine::SpriteAsset>> sprites_, buttons_;
};

TEST_F(LayerTest, TheButtonCyclesAndMarksTheLastLayer) {
  SettingController* sc = Editor();
  LayerManagement* layers = Layers();
  // Five clicks from index 0 cover the wrap, 2 back to 0, and end on the last layer again, which
  // the export check below relies on.
  const int want[] = {1, 2, 0, 1, 2};
  for (int w : want) {
    SCOPED_TRACE(w);
    layers->OnLayerButtonClicked();
    EXPECT_EQ(layers->currentLayerIndex, w);
    EXPECT_EQ(Shown(*sc), w);
    EXPECT_EQ(ExportController::instance->selectedLayer.get(), sprites_[w].get());
    // Only the last layer, index 2, takes the second button picture; layers 0 and 1 both take the
    // first.
    EXPECT_EQ(sc->changeLayer->sprite.get(), buttons_[w == 2 ? 1 : 0].get());
  }
  engine::UiImage exportLayer;
  layers->SetOnExport(exportLayer);
  EXPECT_EQ(exportLayer.sprite.get(), sprites_[2].get());
}

TEST_F(LayerTest, ANewEditorShowsTheLayerChosenBefore) {
  Editor();
  LayerManagement* layers = Layers();
  layers->OnLayerButtonClicked();
  layers->OnLayerButtonClicked();
  // Back from the export: a new screen, and the scene's own copy of the layers.
  engine_->DestroyImmediate(&SettingController::instance->gameObject());
  // The old controller was destroyed at once, not at the end of a frame, so it is gone before this
  // one is made.
  SettingController* next = Editor();
  // Because the new screen starts with picture 0, finding picture 2 later proves that the
  // surviving layers wrote to it.
  next->layerIndex->sprite = sprites_[0];  // the scene's default picture
  Layers(0);  // removes itself at once
  EXPECT_EQ(LayerManagement::instance.Get(), layers);
  // The remembered layer is checked after a frame has run. An index of 0 here would mean that the
  // scene's fresh copy had won over the old one.
  engine_->Frame();
  EXPECT_EQ(layers->currentLayerIndex, 2);
  EXPECT_EQ(Shown(*next), 2);
  EXPECT_EQ(next->changeLayer->sprite.get(), buttons_[1].get());
}

class FrameTest : public quibtest::EditorTestEngine {
 protected:
  void SetUp() override {
    EditorTestEngine::SetUp();
    Start();
    source_ = Song();
    // The clip is silent because the tests ask only whether the song plays and whether it is
    // muted.
    source_->clip = std::make_shared<engine::AudioClipAsset>(
        std::make_shared<engine::AudioClip>("quiet", engine::AudioFormat{}, std::vector<float>(96000)));
    Controller([this](SettingController& sc) {
      sc._PreviewLoadingPanel = engine_->CreateObject("_PreviewLoadingPanel");
      sc._PreviewLoadingPanel->SetActive(false);
    });
    frames_ = engine_->CreateObject("FrameManager")->AddComponent<FrameManager>();
  }
  // Undoes the process-wide state that the hosted test sets, the package binding and the platform,
  // so the next test starts unhosted. It comes before the base teardown, while the current run can
  // still be reached.
  void TearDown() override {
    PackageManager::Unbind();
    engine::Run::Current().app.platform = engine::RuntimePlatform::Standalone;
    EditorTestEngine::TearDown();
  }
  // The host's picture path after its screen muted the song; frames until the routine is done.
  void HostSends(const std::string& path) {
    // Muting by hand gives the later check that the song is unmuted something to prove.
    source_->mute = true;
    frames_->OnLoadFrameFromAndroid(path);
    for (int i = 0; i < 6; ++i) engine_->Frame();
  }
  engine::AudioSource* source_ = nullptr;
  FrameManager* frames_ = nullptr;
};

TEST_F(FrameTest, AMissingPictureIsLoggedAndTheSongComesBack) {
  HostSends((dir_ / "no such frame.png").string());
  EXPECT_TRUE(log_.Contains("Err 1 : ")) << testing::PrintToString(log_.Lines());
  EXPECT_TRUE(log_.Contains("Err 2 : "));
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_FALSE(source_->mute);
}

TEST_F(FrameTest, AGoodPictureDecodesAndChangesNothing) {
  const std::string path = (dir_ / "frame.png").string();
  test::WriteBytes(path, test::EncodePhoto(test::Quadrants(40, 30), test::PhotoFormat::Png));
  HostSends(path);
  EXPECT_FALSE(log_.Contains("Err 1 : "));
  EXPECT_FALSE(log_.Contains("Err 2 : "));
  EXPECT_FALSE(ExportController::instance->selectedFrame);
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_FALSE(source_->mute);
}

// A frame card as the cards are laid out: child 2 the border, the name's gradient the mark.
engine::GameObject* FrameCard(engine::Engine& e, const std::string& name) {
  // Children are found by position, so their order matters: Miniature 0, Label 1, Border 2 and
  // Name 3. The test reads the border image from child 2 and the gradient from child 3.
  auto* card = e.CreateObject(name, nullptr, true);
  for (const char* child : {"Miniature", "Label", "Border"}) e.CreateObject(child, &card->transform(), true);
  card->transform().GetChild(2)->gameObject().AddComponent<engine::UiImage>();
  auto* label = e.CreateObject("Name", &card->transform(), true);
  label->AddComponent<engine::Text>();
  // The gradient starts disabled, so an enabled one means that the card was marked.
  label->AddComponent<engine::UIGradient>()->set_enabled(false);
  card->AddComponent<ThemeButtons>()->themeName = label->GetComponent<engine::Text>();
  return card;
}

TEST_F(FrameTest, ChangeBorderMovesTheOneMarkWithTheFramePictures) {
  auto& sc = *SettingController::instance;
  sc.frameSelectedBorder = std::make_shared<engine::SpriteAsset>();
  sc.frameUnSelectBorder = std::make_shared<engine::SpriteAsset>();
  auto* a = FrameCard(*engine_, "A");
  auto* b = FrameCard(*engine_, "B");
  auto border = [](engine::GameObject* card) { return card->transform().GetChild(2)->gameObject().GetComponent<engine::UiImage>()->sprite.get(); };
  auto marked = [](engine::GameObject* card) { return card->transform().GetChild(3)->gameObject().GetComponent<engine::UIGradient>()->enabled(); };
  // Card A takes the mark first, so that moving it to B also has to clear A.
  frames_->LoadPrefabFrame(nullptr, *a);  // no template on show: only the mark moves
  frames_->ChangeBorder(*b);
  EXPECT_EQ(sc.selectedFrame.Get(), b);
  EXPECT_EQ(border(b), sc.frameSelectedBorder.get());
  EXPECT_EQ(border(a), sc.frameUnSelectBorder.get());
  EXPECT_TRUE(marked(b));
  EXPECT_FALSE(marked(a));
}

TEST_F(FrameTest, MoreFramesOpensTheHostsScreenOnlyWhenHosted) {
  platform::PlatformSettings ps;
  ps.dataFolder = dir_;
  platform::Platform p(ps, [](const std::string&) {});
  std::ostringstream out;
  auto plugin = std::make_shared<platform::JsonLinesHostPlugin>(out, platform::JsonLinesHostOptions{});
  p.SetHostPlugin(plugin);
  // Still unhosted at this point, so the request must not reach the plugin.
  frames_->OpenMoreFrameScreen();
  EXPECT_TRUE(plugin->Calls().empty());
  engine::Run::Current().app.platform = engine::RuntimePlatform::Android;
  engine::Run::Current().app.identifier = ps.applicationId;
  PackageManager::SetContex();
  frames_->OpenMoreFrameScreen();
  // The host call goes through the platform's UI queue, so the queue has to drain before the
  // recorded calls are read.
  p.Ui().WaitIdle();
  auto calls = plugin->Calls();
  // Stops the test when nothing was recorded, as back() on an empty list is undefined.
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().call, "LoadMoreTheme");
  EXPECT_FALSE(SettingController::instance->_PreviewLoadingPanel->activeSelf());
}

}  // namespace
}  // namespace quib
