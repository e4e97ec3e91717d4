// The beat and simulation sliders on the effects of the template and the
// transition on show, their resets, the placeholders' late effects, and the
// stored values at export.

#include <cmath>

#include "EditorTestEngine.h"
#include "tests/support/SyntheticSongs.h"
#include "beat/AddInSynchronizeParticle.h"
#include "beat/TemplateDataD.h"
#include "composition/AudioHelperMain.h"
#include "composition/ImageSetupManager.h"
#include "editor/ExportBeatSettings.h"
#include "editor/SettingController.h"
#include "editor/ThemeDetails.h"
#include "engine/audio/AudioSource.h"

namespace quib {
namespace {

class BeatSettingsTest : public quibtest::EditorTestEngine {
 protected:
  void SetUp() override {
    EditorTestEngine::SetUp();
    Start();
    source_ = Song();
    sc_ = Controller([this](SettingController& sc) {
      sc.sliderBeat = Slider("sliderBeat", -200, 200, 14);
      sc.sliderSimulation = Slider("sliderSimulation", -20, 20, 8);
    });

    template_ = engine_->CreateObject("Template");
    data_ = template_->AddComponent<TemplateDataD>();
    sc_->selectedTemplate = template_;
    auto& p = data_->AllUsedSynchronizablePlugins;
    particle_ = Flagged<SynchronizeParticle>(p._SynchronizeParticle, true);
    plainParticle_ = Flagged<SynchronizeParticle>(p._SynchronizeParticle, false);
    noise_ = Flagged<SynchronizeParticleNoice>(p._SynchronizeParticleNoice, true);
    color_ = Flagged<SynchronizeColor>(p._SynchronizeColors, true);
    plainColor_ = Flagged<SynchronizeColor>(p._SynchronizeColors, false);
    gradient_ = Flagged<SynchronizeUIGradient>(p._SynchronizeUIGradient, true);
    spawned_ = Flagged<SynchronizeParticleSpwamedSize>(p._SynchronizeParticleSpwamedSize, true);

    auto* theme = engine_->CreateObject("Theme");
    auto* details = theme->AddComponent<ThemeDetails>();
    sc_->selectedPrefabTheme = theme;
    themeLight_ = Flagged<SynchronizeLight>(details->effectWithLight, true);
    themeGray_ = Flagged<SynchronizeGrayscaleToneMode>(details->grayscaleTone, true);
    themePlain_ = Flagged<SynchronizeVibration>(details->effectObjectVibration, false);

    auto* transition = engine_->CreateObject("Transition");
    slideshow_ = transition->AddComponent<ImageSetupManager>();
    sc_->selectedTranscation = transition;
    transitionScale_ = Flagged<SynchronizeScale>(slideshow_->audioSyncWithGivenAxis, true);
    transitionTone_ = Flagged<SynchronizeUiEffectToneMode>(slideshow_->audioSyncWithMtone, false);
  }

  engine::Slider* Slider(const char* name, float min, float max, float value) {
    auto* s = engine_->CreateObject(name, nullptr, true)->AddComponent<engine::Slider>();
    s->minValue = min;
    s->maxValue = max;
    s->SetValueWithoutNotify(value);
    return s;
  }
  // An effect on its own object, entered in `list`, with the placed threshold 3.
  template <class T, class List>
  T* Flagged(List& list, bool flag) {
    auto* e = engine_->CreateObject(T::kTypeName)->template AddComponent<T>();
    e->bias = 3;
    e->_IsAffectedToUserSetting = flag;
    list.push_back(e);
    return e;
  }
  void MoveBeat(float v) {
    sc_->sliderBeat->set_value(v);
    sc_->BeatsController();  // the slider's change binding
  }
  void MoveSimulation(float v) {
    sc_->sliderSimulation->set_value(v);
    sc_->SimulationController();
  }

  engine::AudioSource* source_ = nullptr;
  SettingController* sc_ = nullptr;
  engine::GameObject* template_ = nullptr;
  TemplateDataD* data_ = nullptr;
  ImageSetupManager* slideshow_ = nullptr;
  SynchronizeParticle *particle_, *plainParticle_;
  SynchronizeParticleNoice* noise_;
  SynchronizeColor *color_, *plainColor_;
  SynchronizeUIGradient* gradient_;
  SynchronizeParticleSpwamedSize* spawned_;
  SynchronizeLight* themeLight_;
  SynchronizeGrayscaleToneMode* themeGray_;
  SynchronizeVibration* themePlain_;
  SynchronizeScale* transitionScale_;
  SynchronizeUiEffectToneMode* transitionTone_;
};

TEST_F(BeatSettingsTest, TheBeatSliderIsTheThresholdOfEveryMarkedEffectOnShow) {
  color_->autoBias = true;
  MoveBeat(-12);
  EXPECT_EQ(ExportController::instance->beatValue, 12);
  for (SoundSyncer* e : std::initializer_list<SoundSyncer*>{particle_, noise_, color_, gradient_, themeLight_, themeGray_,
                                                             transitionScale_})
    EXPECT_EQ(e->bias, 12) << e->gameObject().name;
  EXPECT_FALSE(color_->autoBias);  // a threshold set by hand replaces the song's suggestion
  // Unmarked effects, and the spawned-size effect that neither slider walks, keep theirs.
  for (SoundSyncer* e : std::initializer_list<SoundSyncer*>{plainParticle_, plainColor_, spawned_, themePlain_, transitionTone_})
    EXPECT_EQ(e->bias, 3) << e->gameObject().name;
  MoveBeat(12);
  EXPECT_EQ(color_->bias, 12);
}

TEST_F(BeatSettingsTest, NoiseFollowsWhicheverSliderMovedLast) {
  MoveSimulation(-5);
  EXPECT_EQ(ExportController::instance->simulationValue, -5);  // stored with its sign
  EXPECT_EQ(particle_->max, 5);
  EXPECT_EQ(plainParticle_->max, 0);
  EXPECT_EQ(noise_->bias, 5);
  EXPECT_EQ(noise_->_beatNoice.x, 5);
  EXPECT_EQ(noise_->_beatNoice.z, 5);
  EXPECT_EQ(color_->bias, 3);  // the simulation reaches particles and noise only
  MoveBeat(20);
  EXPECT_EQ(noise_->bias, 20);
  EXPECT_EQ(noise_->_beatNoice.y, 5);
}

TEST_F(BeatSettingsTest, ResetsApplyAtOnce) {
  MoveBeat(30);
  MoveSimulation(2);
  // The reset buttons call only these; the sliders' change bindings do the rest.
  sc_->sliderBeat->onValueChanged.AddListener([this](float) { sc_->BeatsController(); });
  sc_->sliderSimulation->onValueChanged.AddListener([this](float) { sc_->SimulationController(); });
  sc_->RefreshBeatsSlider();
  sc_->RefreshSimulationSlider();
  EXPECT_EQ(sc_->sliderBeat->value(), 14);
  EXPECT_EQ(color_->bias, 14);
  EXPECT_EQ(themeLight_->bias, 14);
  EXPECT_EQ(transitionScale_->bias, 14);
  EXPECT_EQ(particle_->max, 8);
  EXPECT_EQ(ExportController::instance->beatValue, 14);
  EXPECT_EQ(ExportController::instance->simulationValue, 8);
}

TEST_F(BeatSettingsTest, TheBeatResetGoesToTheSongsSuggestion) {
  const quibtest::Song kicks = quibtest::KickTrack(0.0, 48000, 2, 24);
  auto clip = std::make_shared<engine::AudioClipAsset>(
      std::make_shared<engine::AudioClip>("kicks", engine::AudioFormat{}, kicks.samples));
  const auto suggested = clip->WaitForSuggestedBias();
  ASSERT_TRUE(suggested.has_value());
  ASSERT_NE(std::round(*suggested), 14);
  source_->clip = clip;
  sc_->RefreshBeatsSlider();
  EXPECT_NEAR(sc_->sliderBeat->value(), *suggested, 1e-4);
}

TEST_F(BeatSettingsTest, AMissingPieceStopsOnlyItsOwnStep) {
  // No theme: the template and the transition still take the value, silently.
  sc_->selectedPrefabTheme = nullptr;
  MoveBeat(8);
  EXPECT_EQ(color_->bias, 8);
  EXPECT_EQ(transitionScale_->bias, 8);
  sc_->selectedTranscation = nullptr;
  MoveBeat(9);
  EXPECT_EQ(color_->bias, 9);
  EXPECT_FALSE(log_.Contains("Found Error"));
  // A destroyed effect ends the template walk with its line; earlier ones keep the new value.
  engine_->DestroyImmediate(&noise_->gameObject());
  MoveBeat(11);
  EXPECT_EQ(particle_->bias, 11);
  EXPECT_EQ(color_->bias, 9);
  EXPECT_TRUE(log_.Contains("Found Error or ApplyBeatSettingForParticles "));
  // No template on show: the beat step is silent, the simulation logs.
  sc_->selectedTemplate = nullptr;
  sc_->selectedTranscation = &slideshow_->gameObject();
  log_.Clear();
  MoveBeat(13);
  EXPECT_EQ(transitionScale_->bias, 13);
  EXPECT_FALSE(log_.Contains("Found Error"));
  MoveSimulation(4);
  EXPECT_TRUE(log_.Contains("Found Error on SimulationController()"));
  // A template object without its descriptor.
  log_.Clear();
  sc_->ApplyBeatSettingForParticles(nullptr);
  EXPECT_TRUE(log_.Contains("Found Error or ApplyBeatSettingForParticles "));
}

TEST_F(BeatSettingsTest, PlaceholderEffectsTakeTheSlidersAfterTheFirstFrame) {
  MoveBeat(17);
  MoveSimulation(-6);
  // A template whose placeholder enters a user-adjustable particle effect
  // (threshold 2) in its first frame.
  auto place = [&](const char* name) {
    auto* placed = Sleeping(name);
    auto* data = placed->AddComponent<TemplateDataD>();
    auto* holder = placed->AddComponent<AddInSynchronizeParticle>();
    holder->_IsAffectedToUserSetting = true;
    holder->_TemplateData = data;
    holder->Beats = 2;
    holder->beatSimulation = 1;
    Wake(placed);
    return placed;
  };
  auto* placed = place("Placed");
  auto* data = placed->GetComponent<TemplateDataD>();
  sc_->selectedTemplate = placed;
  sc_->ApplyBeatSettingForParticles(data);  // what the loader does at once, before the effect exists
  sc_->SimulationController();
  engine_->Frame();
  auto* effect = placed->GetComponent<SynchronizeParticle>();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->bias, 2);  // its first frame: still the placeholder's
  engine_->Frame();
  EXPECT_EQ(effect->bias, 17);
  EXPECT_EQ(effect->max, 6);

  // An unlock preview's copy is not the template on show: it keeps what it
  // was placed with, and with no template on show nothing fails.
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    if (!shown) sc_->selectedTemplate = nullptr;
    auto* offered = place("Offered");
    log_.Clear();
    engine_->Frame();
    engine_->Frame();
    auto* offeredEffect = offered->GetComponent<SynchronizeParticle>();
    ASSERT_NE(offeredEffect, nullptr);
    EXPECT_EQ(offeredEffect->bias, 2);
    EXPECT_FALSE(log_.Contains("Found Error"));
  }
}

TEST_F(BeatSettingsTest, ExportUsesTheStoredValuesOnEveryParticle) {
  MoveSimulation(-3);
  MoveBeat(15);
  ASSERT_EQ(ExportController::instance->simulationValue, -3);
  for (auto* e : {particle_, plainParticle_}) e->max = 1;
  for (SoundSyncer* e : std::initializer_list<SoundSyncer*>{particle_, plainParticle_, noise_, color_, plainColor_,
                                                             themeLight_, themePlain_, transitionScale_, transitionTone_,
                                                             spawned_})
    e->bias = 3;
  noise_->_beatNoice = {1, 1, 1};
  const auto& stored = *ExportController::instance;
  ApplyStoredBeatSettings(*template_, stored.beatValue, stored.simulationValue);
  ApplyStoredBeatSettings(slideshow_->gameObject(), stored.beatValue, stored.simulationValue);
  ApplyStoredBeatSettings(themeLight_->gameObject(), stored.beatValue, stored.simulationValue);  // no descriptor: nothing
  ApplyStoredBeatSettings(*sc_->selectedPrefabTheme, stored.beatValue, stored.simulationValue);
  // Every particle effect, marked or not, at the magnitude of the stored value.
  for (auto* e : {particle_, plainParticle_}) {
    EXPECT_EQ(e->bias, 15);
    EXPECT_EQ(e->max, 3);
  }
  EXPECT_EQ(stored.simulationValue, -3);
  EXPECT_EQ(noise_->bias, 15);
  EXPECT_EQ(noise_->_beatNoice.x, 1);  // noise takes the beat value only
  EXPECT_EQ(color_->bias, 15);
  EXPECT_EQ(transitionScale_->bias, 15);
  EXPECT_EQ(themeLight_->bias, 15);
  for (SoundSyncer* e : std::initializer_list<SoundSyncer*>{plainColor_, themePlain_, transitionTone_, spawned_})
    EXPECT_EQ(e->bias, 3) << e->gameObject().name;
}

}  // namespace
}  // namespace quib
