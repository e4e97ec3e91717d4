/*
 * Builds the export scene from what ExportController holds, then starts the song and the recording
 * together. Start runs Compose, which places copies of the chosen prefabs and applies the stored
 * beat settings to them. Bundle templates and songs given by path load in coroutines, which go on
 * after Compose has returned. Both song routes meet in StartSongAndRecording, and the slideshow
 * gets its timing only after that, since it depends on the song's length.
 */
#include "export/ApplyExportSetting.h"

#include <stdexcept>

#include "beat/TemplateDataD.h"
#include "composition/PlaceCopy.h"
#include "editor/ExportBeatSettings.h"
#include "editor/LayerManagement.h"
#include "editor/ThemeDetails.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/assets/RenderTexture.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/util/NumberText.h"
#include "export/CaptureController.h"
#include "export/OnVideoStopHandler.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"

namespace quib {

engine::Ref<ApplyExportSetting> ApplyExportSetting::instance;

namespace {
std::string MessageOf(const std::exception& e) { return engine::Describe(e).message; }

// A failure before the song plays would leave the user watching a dialog that
// never moves: the host hears that saving failed and the editor comes back.
void GiveUpExport() {
  // ReportSaveFailed loads the editor scene itself, so the direct load is needed only when there
  // is no controller to report through.
  if (auto* capture = CaptureController::instance.Get()) capture->ReportSaveFailed();
  else engine::Engine::Get().LoadScene(1);
}
}  // namespace

void ApplyExportSetting::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "Theme", Theme);
  engine::Field(v, "frame", frame);
  engine::Field(v, "parentGO", parentGO);
  engine::Field(v, "audioSource", audioSource);
  engine::Field(v, "audioClip", audioClip);
  engine::Field(v, "txt", txt);
  engine::Field(v, "cam", cam);
  engine::Field(v, "rawImg", rawImg);
  engine::Field(v, "layerImage", layerImage);
  engine::Field(v, "waterMarkPanel", waterMarkPanel);
  engine::Field(v, "imgSetupManager", imgSetupManager);
}

// Catches what Compose throws while it runs, such as a missing template or song. A song loaded by
// path fails later, after this has returned, so LoadAudio gives up the export by itself.
void ApplyExportSetting::Start() {
  try {
    Compose();
  } catch (const std::exception& e) {
    PrintLog(" Found an error on Start Method :- " + MessageOf(e));
    GiveUpExport();
  }
}

void ApplyExportSetting::Compose() {
  engine::Time::set_timeScale(1);
  engine::Screen::set_sleepTimeout(-1);  // never sleep while the video is made
  // DialogManager::Update reaches the audio source through this reference to see whether the song
  // is playing.
  instance = this;
  LayerManagement::instance->SetOnExport(*layerImage);

  ExportController& selection = *ExportController::instance;
  waterMarkPanel->SetActive(!selection.shouldRemoveWatermark);
  // Cleared after the panel has read it; the other way round the watermark would show even when
  // its removal was chosen.
  selection.shouldRemoveWatermark = false;  // a removal lasts one export

  if (selection.selectedFrame) PlaceCopy(*selection.selectedFrame, frame->transform());

  // With no theme (or no transition) chosen, that part is simply left out.
  if (selection.selectedMultipleImage) {
    if (selection.transactionData) {
      engine::GameObject* copy = PlaceCopy(*selection.transactionData, Theme->transform());
      // Replaces the reference with the manager on the new copy. The song branches below pass this
      // one on, so the slideshow has to be placed before the song is handled.
      imgSetupManager = copy->GetComponent<ImageSetupManager>();
      imgSetupManager->FillSlots(selection.id);
      ApplyTrasncationSettings(*copy);
    }
  } else if (selection.selectedTheme) {
    engine::GameObject* copy = PlaceCopy(*selection.selectedTheme, Theme->transform());
    ThemeDetails& details = *copy->GetComponent<ThemeDetails>();
    // Without a chosen photo the theme keeps the pictures it was made with.
    if (selection.selectedImageSprite)
      details.ForEachUserImage([&](engine::UiImage& image) { image.sprite = selection.selectedImageSprite; });
    if (details.isTextUnlocked)
      details.ForEachUserImage([&](engine::UiImage& image) { image.material = selection.lightMaterial; });
    ApplyThemeSettings(*copy);
  }

  if (selection.shouldLoadPartileFromBundle) {
    StartCoroutine(LoadAssetBundle(selection.tempalateBundle, selection.prefabName), "LoadAssetBundle");
  } else {
    if (!selection.selectedLyricsTemplate) throw std::runtime_error("no lyric template was chosen");
    ApplyPaticlesSettings(*PlaceCopy(*selection.selectedLyricsTemplate, parentGO->transform()));
  }

  // A song given by path takes precedence over the selected clip. It loads in a coroutine, while
  // the selected clip starts at once.
  if (!selection.audioPath.empty()) {
    PrintLog("ExportController.instance.audioPath is" + selection.audioPath);
    StartCoroutine(LoadAudio(selection.audioPath, imgSetupManager), "LoadAudio");
  } else {
    PrintLog(" Found audio path is null.!");
    if (!selection.selectionAudioClip) throw std::runtime_error("no song was chosen");
    StartSongAndRecording(selection.selectionAudioClip);
    txt->text = engine::ToText(selection.selectionAudioClip->clip->Length());
    if (imgSetupManager)
      imgSetupManager->SetUpAnimationData(
          ManageTransaction(static_cast<int>(selection.id.size()), *selection.selectionAudioClip));
  }
}

// The one place where song and recording start, used for both kinds of song. StartCapturing logs
// its own standard exceptions instead of throwing them, so the flag is set even when no recorder
// came up; StopCapturing then finds no recorder and reports the failure to the host.
void ApplyExportSetting::StartSongAndRecording(const engine::AssetPtr<engine::AudioClipAsset>& clip) {
  audioSource->clip = clip;
  audioSource->Play();
  CaptureController::instance->StartCapturing();
  OnVideoStopHandler::instance->isEverythingLoaded = true;
}

// Returns the picture count, the song length and the time for each picture, in that order. Five
// pictures over a 30 second song give 5, 30 and 6.
std::vector<float> ApplyExportSetting::ManageTransaction(int number, const engine::AudioClipAsset& clip) {
  const float length = static_cast<float>(clip.clip->Length());
  return {static_cast<float>(number), length, length / static_cast<float>(number)};
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references to the caller's strings could dangle after the co_await.
engine::Routine ApplyExportSetting::LoadAudio(std::string path, engine::Ref<ImageSetupManager> setupManager) {
  PrintLog("Now we are loading a audio.! path is :- " + path);
  auto request = engine::WebRequest::Get("file://" + path, engine::WebContent::AudioClip);
  request->Send(this);
  engine::WaitUntilDone done{request};  // named: the compiler mishandles a temporary's copy here
  co_await done;
  // Stays false unless the song and the capture call both went through. Failures up to that point
  // give up the export, while a failure in the slideshow timing further down is only logged, since
  // the recording is already running.
  bool started = false;
  try {
    if (request->result() != engine::WebResult::Success) throw std::runtime_error(request->error());
    audioClip = request->audioClip();
    StartSongAndRecording(audioClip);
    started = true;
  } catch (const std::exception& e) {
    PrintLog("LoadMusic EX" + MessageOf(e));
  }
  if (!started) {
    GiveUpExport();
    co_return;
  }
  PrintLog(path);
  txt->text = "Audio length :-" + engine::ToText(audioClip->clip->Length());
  try {
    if (setupManager)
      setupManager->SetUpAnimationData(
          ManageTransaction(static_cast<int>(ExportController::instance->id.size()), *audioSource->clip));
  } catch (const std::exception& e) {
    PrintLog("Found an error on :- " + MessageOf(e));
  }
}

engine::Routine ApplyExportSetting::LoadAssetBundle(std::shared_ptr<engine::Bundle> assetBundle, std::string path) {
  // An archive closed since it was chosen is opened again from its file, so a
  // second export of the same template still has it.
  if (assetBundle && assetBundle->unloaded() && !assetBundle->source().empty()) {
    auto reopen = engine::Bundle::OpenAsync(assetBundle->source());
    engine::WaitUntilDone opened{reopen};
    co_await opened;
    assetBundle = reopen->bundle();
    // Stored back in the selection so that the next export finds the open archive instead of the
    // closed one.
    if (assetBundle) ExportController::instance->tempalateBundle = assetBundle;
  }
  if (!assetBundle) {
    PrintLog("Asset Bundle is null.!");
    co_return;
  }
  auto request = assetBundle->LoadObjectAsync(path);
  engine::WaitUntilDone loaded{request};
  co_await loaded;
  // Holding the asset here keeps the prefab alive until PlaceCopy has made its copy.
  const std::shared_ptr<engine::PrefabAsset> asset = request->asset();
  if (!asset || !asset->root) {
    PrintLog(request->error());
    co_return;
  }
  engine::GameObject* copy = PlaceCopy(*asset->root, parentGO->transform());
  if (auto* descriptor = copy->GetComponent<TemplateDataD>()) {
    // The scene's own picture, which `rawImg` shows and the recording camera
    // sees; the editor's preview texture went with the editor.
    auto picture = std::dynamic_pointer_cast<engine::RenderTexture>(rawImg->texture.shared());
    // The cameras in the descriptor all draw into the same texture, so together they make up the
    // one picture that rawImg shows.
    for (auto& camera : descriptor->_Camera) {
      camera->targetTexture = picture;
      engine::Log::Write("Texture Attached to lline renderer");
    }
  }
  ApplyPaticlesSettings(*copy);
  // The archive stays open: the next export of the same template needs it.
}

// Failures with the lyric template's beat settings are logged and the export goes on. The theme
// and transition versions below have no catch, so their exceptions pass through Compose to Start
// and end the export.
void ApplyExportSetting::ApplyPaticlesSettings(engine::GameObject& particle) {
  try {
    const ExportController& selection = *ExportController::instance;
    ApplyStoredBeatSettings(particle, selection.beatValue, selection.simulationValue);
  } catch (const std::exception& e) {
    PrintLog("Found an erorr on ApplyPaticlesSettings()" + MessageOf(e));
  }
}

void ApplyExportSetting::ApplyThemeSettings(engine::GameObject& theme) {
  const ExportController& selection = *ExportController::instance;
  ApplyStoredBeatSettings(theme, selection.beatValue, selection.simulationValue);
}

void ApplyExportSetting::ApplyTrasncationSettings(engine::GameObject& tyricsTemplate) {
  const ExportController& selection = *ExportController::instance;
  ApplyStoredBeatSettings(tyricsTemplate, selection.beatValue, selection.simulationValue);
}

}  // namespace quib
