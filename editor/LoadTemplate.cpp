/*
 * Puts a lyric template on show, from a prefab at hand or from a bundle file, and restarts the
 * song and lyrics with it. Both ways destroy the copy on show, place a new one under
 * particleSystem, record it in SettingController and apply the beat settings. loads_ numbers the
 * requests, so a bundle load overtaken by a newer one gives up its archive and leaves the screen
 * alone. The archive in use is held by both the editor and the export selection and is replaced
 * only after the new copy is placed.
 */
#include "editor/LoadTemplate.h"

#include "catalogue/records/TemplateButtonDetails.h"
#include "composition/AudioHelperMain.h"
#include "composition/LyricalSync.h"
#include "composition/PlaceCopy.h"
#include "editor/Projector.h"
#include "editor/SettingController.h"
#include "engine/assets/MaterialAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/UIGradient.h"
#include "engine/view/RenderSystem.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"

namespace quib {

engine::Ref<LoadTemplate> LoadTemplate::instance;

void LoadTemplate::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "particleSystem", particleSystem);
  engine::Field(v, "lastLoadedAssetBundle", lastLoadedAssetBundle);
}

namespace {

TemplateDataD* DescriptorOf(engine::GameObject& copy) { return copy.GetComponent<TemplateDataD>(); }

// Null stands for no descriptor, no synchroniser or one of another type; the callers treat all
// three as a template without lyrics to restart.
LyricalSync* SynchroniserOf(const TemplateDataD* descriptor) {
  return descriptor ? dynamic_cast<LyricalSync*>(descriptor->_myLyricSynchronizer.Get()) : nullptr;
}

// The reference is not cleared here: the caller must overwrite it with the new copy.
void DestroyQuietly(const engine::Ref<engine::GameObject>& shown) {
  try {
    if (auto* old = shown.Get()) engine::Engine::Get().Destroy(old);
  } catch (...) {  // the previous copy may be gone already; nothing to tell
  }
}

// The cover is hidden however the bundle load ends: done, refused, failed, or
// stopped with its owner.
struct HideCoverOnExit {
  // Both links are checked because this can run while the editor is being torn down, and an
  // exception leaving a destructor would end the program.
  ~HideCoverOnExit() {
    if (auto* setting = SettingController::instance.Get())
      if (auto* cover = setting->_PreviewLoadingPanel.Get()) cover->SetActive(false);
  }
};

void ApplySettings(TemplateDataD* descriptor) {
  auto& setting = *SettingController::instance;
  setting.ApplyBeatSettingForParticles(descriptor);
  setting.SimulationController();
}

}  // namespace

void LoadTemplate::PlaySong() {
  if (auto* helper = AudioHelperMain::instance.Get())
    if (auto* source = helper->audioSourceAndroid.Get()) source->Play();
}

// Does nothing while the editor is paused, so choosing a template then does not start the song.
// Otherwise it plays even if the song is already running.
void LoadTemplate::RestartSongIfStopped() {
  if (!SettingController::instance->isPlaying) return;
  engine::Time::set_timeScale(1);
  PlaySong();
}

// Points the copy's cameras at the projector's texture in place of any target they had. Without a
// descriptor there are no cameras to reach.
void LoadTemplate::AttachCameras(const TemplateDataD* descriptor) {
  if (!descriptor) return;
  for (auto& camera : descriptor->_Camera) {
    camera->targetTexture = Projector::instance->rednTexture;
    engine::Log::Write("Texture Attached to lline renderer");
  }
}

void LoadTemplate::LoadLyricsTemplate(const engine::GameObject& lyricPrefab, engine::GameObject* templateBtn,
                                      int32_t uid, const std::shared_ptr<TemplatePrefab>& templatePrefab) {
  ++loads_;  // a bundle still loading is no longer wanted
  auto& setting = *SettingController::instance;
  auto& selection = *ExportController::instance;
  setting.lastSelectedTemplate = uid;
  // The new copy is not placed yet, so this acts on the template that is current until now.
  ResetTempalteAndPlayAgain();
  selection.lyricTemplateToUnlock = uid;
  selection.shouldLoadPartileFromBundle = false;
  selection.lyricTemplatePrefab = engine::AssetPtr<engine::RecordAsset>(templatePrefab);
  RestartSongIfStopped();
  DestroyQuietly(setting.selectedTemplate);
  engine::GameObject* copy = PlaceCopy(lyricPrefab, particleSystem->transform());
  TemplateDataD* descriptor = DescriptorOf(*copy);
  AttachCameras(descriptor);
  setting.selectedTemplate = copy;
  if (descriptor) ApplySettings(descriptor);
  else PrintLog("Template " + copy->name + " has no TemplateDataD: beat settings not applied");
  // The prefab is remembered here, not the placed copy, which is destroyed at the next change of
  // template.
  selection.selectedLyricsTemplate = const_cast<engine::GameObject*>(&lyricPrefab);
  changeBorderSprite(templateBtn);
}

void LoadTemplate::LoadTemplateAssetBundle(int32_t uId, const std::string& bundlePath, const std::string& thumbnail,
                                           const std::string& themeName, const std::string& prefab,
                                           engine::GameObject* particleButton, BundleLoaded done) {
  if (auto* cover = SettingController::instance->_PreviewLoadingPanel.Get()) cover->SetActive(true);
  // The previous archive is unloaded only once the new template is placed, so
  // a bundle that fails leaves the template on show and its archive in use.
  StartCoroutine(MakeAssetBundleCreateRequestAndLoad(uId, bundlePath, thumbnail, themeName, prefab, particleButton,
                                                     std::move(done)),
                 "MakeAssetBundleCreateRequestAndLoad");
}

// The strings are taken by value because the coroutine outlives the call that started it. `done`,
// when set, gets false if the template on show stays and true once the new one is placed.
engine::Routine LoadTemplate::MakeAssetBundleCreateRequestAndLoad(int32_t, std::string bundlePath, std::string,
                                                                  std::string, std::string prefabName,
                                                                  engine::GameObject*, BundleLoaded done) {
  HideCoverOnExit cover;
  // Taken before the first wait. If this load is number 3 and another template is chosen
  // meanwhile, loads_ becomes 4 and the test after the waits turns this one away.
  const uint64_t load = ++loads_;
  auto finish = [&done](bool placed) {
    if (done) done(placed);
  };

  auto open = engine::Bundle::OpenAsync(bundlePath);
  if (!open) {
    finish(false);
    co_return;
  }
  engine::WaitUntilDone opened{open};
  co_await opened;
  std::shared_ptr<engine::Bundle> bundle = open->bundle();
  if (!bundle) {
    PrintLog("Bundle file loaded from storage but cannot generate.");
    PrintLog("Asset Bundle is null.!");
    PrintLog(open->error());
    finish(false);
    co_return;
  }
  if (bundle->name() == lastLoadedAssetBundle) co_await engine::NextFrame{};

  auto request = bundle->LoadObjectAsync(prefabName);
  engine::WaitUntilDone loaded{request};
  co_await loaded;
  const std::shared_ptr<engine::PrefabAsset> asset = request->asset();
  if (!asset || !asset->root || load != loads_) {
    // Refused, or a newer template was asked for meanwhile: the template on
    // show and its archive stay.
    if (!asset || !asset->root) PrintLog(request->error());
    // Nothing was placed from this archive, so it can be dropped together with what was loaded
    // from it.
    bundle->Unload(true);
    finish(false);
    co_return;
  }

  auto& setting = *SettingController::instance;
  auto& selection = *ExportController::instance;
  lastLoadedAssetBundle = bundle->name();
  DestroyQuietly(setting.selectedTemplate);
  engine::GameObject* copy = PlaceCopy(*asset->root, particleSystem->transform());
  setting.selectedTemplate = copy;

  // Only now is the previous archive no longer needed: its copy is going.
  try {
    // The comparison with `bundle` here and below keeps the new template's archive open if it is
    // the very object already in use.
    if (selection.tempalateBundle && selection.tempalateBundle != bundle) selection.tempalateBundle->Unload(false);
  } catch (...) {  // an archive already closed; nothing to tell
  }
  if (setting.inProcessAssetBundle && setting.inProcessAssetBundle != bundle) {
    PrintLog("Destroy Bundle.!");
    setting.inProcessAssetBundle->Unload(true);
  }
  setting.inProcessAssetBundle = bundle;
  selection.tempalateBundle = bundle;

  // The template is on show from here: the caller is told so even when a
  // later step fails (the engine logs that failure).
  try {
    TemplateDataD* descriptor = DescriptorOf(*copy);
    if (descriptor) {
      ApplySettings(descriptor);
      ApplyLyricallySettings(descriptor);
    } else {
      PrintLog("Template " + prefabName + " has no TemplateDataD: beat settings and lyrics not applied");
    }
    AttachCameras(descriptor);
  } catch (...) {
    finish(true);
    throw;
  }
  // Outside the try, so an exception from the callback itself cannot lead to a second call.
  finish(true);
}

void LoadTemplate::ApplyLyricallySettings(TemplateDataD* lyricalTemplate) {
  PlaySong();
  // The placed copy's own synchroniser: with no descriptor of its own, the
  // instance would still be the previous template's.
  if (auto* sync = SynchroniserOf(lyricalTemplate)) sync->ResetAnimation();
  else PrintLog("Template has no lyrics synchroniser: lyrics not restarted");
}

// Works on TemplateDataD::instance, whichever template that is at the time. Without a lyrics
// synchroniser it returns before touching the song. The lyrics are set up before their animation
// is reset.
void LoadTemplate::ResetTempalteAndPlayAgain() {
  auto* sync = SynchroniserOf(TemplateDataD::instance.Get());
  if (!sync) return;
  PlaySong();
  sync->InitilizeLyricsIntoTemplate();
  sync->ResetAnimation();
}

// The old button is unmarked before the new one is marked, so choosing the same button again
// leaves it marked. A null button just clears the mark, and a button without TemplateButtonDetails
// is recorded but not redrawn.
void LoadTemplate::changeBorderSprite(engine::GameObject* btnContainer) {
  auto& setting = *SettingController::instance;
  RestartSongIfStopped();
  auto mark = [&](engine::GameObject& button, bool on) {
    auto* details = button.GetComponent<TemplateButtonDetails>();
    if (!details) return;
    if (auto* label = details->ParticleName.Get())
      if (auto* gradient = label->gameObject().GetComponent<engine::UIGradient>()) gradient->set_enabled(on);
    if (auto* border = details->Border.Get())
      border->sprite = on ? setting.templateSelectedBorder : setting.templateUnSelectBorder;
  };
  if (auto* previous = setting.selectedTemplateButton.Get()) mark(*previous, false);
  setting.selectedTemplateButton = btnContainer;
  if (btnContainer) mark(*btnContainer, true);
}

// Places the copy under previewSystem and records it apart from selectedTemplate, so the chosen
// template and its archive stay. loads_ is not raised either: a bundle load under way still
// finishes.
void LoadTemplate::LoadParticleTemplateForPreviewOnly(const engine::GameObject& prefab, int32_t uid) {
  auto& setting = *SettingController::instance;
  ExportController::instance->lyricTemplateToUnlock = uid;
  if (auto* sync = SynchroniserOf(TemplateDataD::instance.Get())) sync->AudioAnimResetAndPlay();
  engine::GameObject* copy = PlaceCopy(prefab, setting.previewSystem->transform());
  setting.selectedTemplatePreviewOnly = copy;
  ResetTempalteAndPlayAgain();
}

// Sets each material's shader again by name, from the renderer's registry or from the built-in one
// when no renderer is running. Two particle shaders have a mobile replacement: "Particles/Additive
// (Soft)" becomes "Mobile/Particles/Additive" if the registry lacks the first.
void LoadTemplate::ReShaderMapping(engine::Bundle& assetBundle) {
  static const engine::ShaderRegistry builtIn;
  auto* render = engine::RenderSystem::Current();
  const engine::ShaderRegistry& shaders = render ? render->renderer().Shaders() : builtIn;
  for (const auto& material : assetBundle.Materials()) {
    const std::string name = material->Shader();
    std::string found = shaders.Has(name) ? name : "";
    if (found.empty()) {
      if (name == "Particles/Alpha Blended") found = "Mobile/Particles/Alpha Blended";
      else if (name == "Particles/Additive (Soft)") found = "Mobile/Particles/Additive";
      else PrintLog(" Shader Found Null and no applied.! " + name);
      // The replacement must be in the registry too; if it is not, the material keeps its shader
      // and the failure is logged.
      if (!found.empty() && !shaders.Has(found)) found.clear();
    }
    if (!found.empty()) material->SetShader(found);
    else engine::Log::Write("unable to refresh shader: " + name + " in material " + material->Name());
  }
}

}  // namespace quib
