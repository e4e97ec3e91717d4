// The editor scene's own wiring of the preview texture, the overlay layers,
// the beat sliders and the remove-watermark pop-up, pressed as a user would.

#include "EditorScreen.h"
#include <algorithm>
#include <optional>

#include "ads/ADManager.h"
#include "ads/AdNetworkHandler.h"
#include "beat/TemplateDataD.h"
#include "engine/view/RenderSystem.h"
#include "editor/LayerManagement.h"
#include "editor/Projector.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "shell/ExportController.h"

namespace quib {
namespace {

class EditorOverlaysTest : public quibtest::EditorScreen {
 protected:
  void Press(const std::string& path) {
    ASSERT_TRUE(Object("EditorCanvas/" + path).GetComponent<engine::Button>()->Press()) << path;
    engine_->Frame();
  }
};

TEST_F(EditorOverlaysTest, ThePreviewTextureIsShownWhereTheSceneSays) {
  Open();
  auto& projector = *Projector::instance;
  ASSERT_TRUE(projector.rednTexture);
  EXPECT_EQ(projector.rednTexture->width(), 720);
  EXPECT_EQ(projector.rednTexture->height(), 1280);
  auto* preview = Object("EditorCanvas/PreviewPanel/ParticleSystem/PreviewImage").GetComponent<engine::RawImage>();
  EXPECT_EQ(preview->texture.get(), projector.rednTexture.get());
  EXPECT_FALSE(projector.unlockThemeRaw->enabled());
  EXPECT_FALSE(projector.previewPanelRaw->enabled());
}

TEST_F(EditorOverlaysTest, TheLayerButtonStepsThroughThreeLayersOverThePreview) {
  Open();
  auto& layers = *LayerManagement::instance;
  ASSERT_EQ(layers.sprites.size(), 3u);
  EXPECT_EQ(sc_->layerIndex->sprite.get(), layers.sprites[0].get());  // the first layer is clear
  for (int want : {1, 2, 0, 1}) {
    SCOPED_TRACE(want);
    Press("SideColumns/ChangeLayer");
    EXPECT_EQ(layers.currentLayerIndex, want);
    EXPECT_EQ(sc_->layerIndex->sprite.get(), layers.sprites[want].get());
    EXPECT_EQ(sc_->changeLayer->sprite.get(), layers.layerSelectUnSelectImg[want == 2 ? 1 : 0].get());
  }
  // A new editor, as after an export: it shows the layer the export used, not its scene's first.
  engine_->LoadScene(1);
  for (int i = 0; i < 3; ++i) engine_->Frame();
  auto* next = SettingController::instance.Get();
  ASSERT_NE(next, sc_);
  EXPECT_EQ(LayerManagement::instance->currentLayerIndex, 1);
  EXPECT_EQ(next->layerIndex->sprite.get(), LayerManagement::instance->sprites[1].get());
}

TEST_F(EditorOverlaysTest, SlidersAndResetsSetTheStoredValues) {
  Open();
  sc_->sliderBeat->set_value(40);
  sc_->sliderSimulation->set_value(3);
  EXPECT_EQ(ExportController::instance->beatValue, 40);
  EXPECT_EQ(ExportController::instance->simulationValue, 3);
  Press("SideColumns/RefreshBeatSlider");
  Press("SideColumns/RefreshParticleSimulation");
  EXPECT_EQ(sc_->sliderBeat->value(), 14);  // the editor's own clip has no suggestion
  EXPECT_EQ(ExportController::instance->beatValue, 14);
  EXPECT_EQ(ExportController::instance->simulationValue, 8);
}

TEST_F(EditorOverlaysTest, TheWatermarkPopUpHoldsThePlayStateUntilCancelled) {
  Open();
  ASSERT_TRUE(sc_->waterMarkButton->activeSelf());
  engine_->Frame();
  ASSERT_EQ(engine::Time::timeScale(), 0);  // no song: the replay state
  Press("TopBar/RemoveWatermarkButton");
  EXPECT_TRUE(sc_->isInteruppt);
  EXPECT_EQ(sc_->currentShowedPopup.Get(), sc_->waterMarkPanel->GetComponent<PopUpDetails>());
  // While it is open nothing follows the song: the time scale stays where it is put.
  engine::Time::set_timeScale(1);
  Run(0.7);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  log_.Clear();
  Press("WaterMarkPanel/WaterMarkPanelBox/WaterMarkCancel");
  EXPECT_FALSE(sc_->isInteruppt);
  EXPECT_FALSE(ExportController::instance->shouldRemoveWatermark);
  EXPECT_TRUE(log_.Contains("OnCancelWatermarkClick"));
  engine_->Frame();
  EXPECT_EQ(engine::Time::timeScale(), 0);  // tracked again
  // A removal hides the button, also in an editor started afresh with the flag set.
  ADManager::Instance->RemoveWaterMark();
  EXPECT_FALSE(sc_->waterMarkButton->activeSelf());
  ASSERT_TRUE(ExportController::instance->shouldRemoveWatermark);
  engine_->LoadScene(1);
  for (int i = 0; i < 3; ++i) engine_->Frame();
  EXPECT_FALSE(SettingController::instance->waterMarkButton->activeSelf());
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

// The brightest pixel of a screen rectangle, by its green channel. The render
// dialog dims the export's screen, so the white watermark reads about 100.
int Brightest(const engine::Image& screen, int x0, int y0, int w, int h) {
  int best = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) best = std::max(best, static_cast<int>(screen.At(x, y) >> 8 & 0xff));
  return best;
}

class ExportWatermarkTest : public EditorOverlaysTest {
 protected:
  // The export of a template asking for `corner`, once the watermark has faded in.
  const engine::Image& ExportOneSecondIn(WaterMarkPosition corner) {
    auto* go = engine_->CreateObject("Template", nullptr, true);
    go->SetActive(false);
    go->AddComponent<TemplateDataD>()->_WaterMarkPosition = corner;
    engine_->DontDestroyOnLoad(go);
    auto& selection = *ExportController::instance;
    selection.selectedLyricsTemplate = go;
    selection.selectionAudioClip = std::make_shared<engine::AudioClipAsset>(
        std::make_shared<const engine::AudioClip>("quiet", engine::AudioFormat{}, std::vector<float>(4 * 48000)));
    Press("TopBar/ExportButton");
    Run(1.5);
    EXPECT_EQ(engine_->activeSceneIndex(), 2);
    return run_->render()->Screen();
  }
};

TEST_F(ExportWatermarkTest, TopLeftShowsOnlyTopLeft) {
  Open();
  const engine::Image& screen = ExportOneSecondIn(WaterMarkPosition::TopLeft);
  EXPECT_GT(Brightest(screen, 0, 0, 300, 120), 80);
  EXPECT_LT(Brightest(screen, 420, 0, 300, 120), 40);
}

TEST_F(ExportWatermarkTest, TopRightShowsOnlyTopRight) {
  Open();
  const engine::Image& screen = ExportOneSecondIn(WaterMarkPosition::TopRight);
  EXPECT_LT(Brightest(screen, 0, 0, 300, 120), 40);
  EXPECT_GT(Brightest(screen, 420, 0, 300, 120), 80);
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

class SilentNetwork : public engine::Component, public AdNetworkHandler {
  QUIB_COMPONENT(SilentNetwork)

 public:
  engine::Event<> loaded, failed;
  engine::Event<>& RewardAdLoadedEvent() override { return loaded; }
  engine::Event<>& RewardAdFailedEvent() override { return failed; }
  void LoadBanner() override {}
  void DestroyBanner() override {}
  void LoadRewarded() override {}
  bool ShowRewarded() override { return false; }
};

TEST_F(EditorOverlaysTest, CancellingTheWatermarkOfferLeavesNoAdHandlerBehind) {
  SilentNetwork* network = nullptr;
  OpenHosted([&] {
    auto* holder = engine_->CreateObject("Network");
    engine_->DontDestroyOnLoad(holder);
    network = holder->AddComponent<SilentNetwork>();
    ADManager::Instance->UseHandler(ADType::Google, network);
  });
  Press("TopBar/RemoveWatermarkButton");
  // What a watch request of this pop-up leaves subscribed.
  ADManager::Instance->SubscribeRemoveWaterMark(network->DoRewardToUserWaterMark);
  network->loaded.Add(sc_, &SettingController::OnRewardAdLoaded, [] {});
  network->failed.Add(sc_, &SettingController::OnRewardAdFailedToLoad, [] {});
  network->failed.Add(sc_, &SettingController::RewardByRemoveWatermark, [] {});
  Press("WaterMarkPanel/WaterMarkPanelBox/WaterMarkCancel");
  EXPECT_EQ(network->DoRewardToUserWaterMark.Count(), 0u);
  EXPECT_EQ(network->loaded.Count(), 0u);
  EXPECT_EQ(network->failed.Count(), 0u);
  EXPECT_FALSE(ExportController::instance->shouldRemoveWatermark);
}

}  // namespace
}  // namespace quib
