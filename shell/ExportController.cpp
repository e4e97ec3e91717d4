/*
 * Exposes the user's choices to field visitors, claims the shared instance at Awake and, in a
 * hosted run, asks the Android side for two download paths at Start. The choices themselves are
 * plain public members that other code reads and writes directly.
 */
#include "shell/ExportController.h"

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/SurvivingInstance.h"
#include "shell/LoggerHelper.h"
#include "shell/PackageManager.h"

namespace quib {

engine::Ref<ExportController> ExportController::instance;

// The open archive, tempalateBundle, is the one instance member left out; any other new member
// needs a line here to be visited.
void ExportController::Fields(engine::FieldVisitor& v) {
  using engine::Field;
  Field(v, "beatValue", beatValue);
  Field(v, "simulationValue", simulationValue);
  Field(v, "selectedTheme", selectedTheme);
  Field(v, "selectedFrame", selectedFrame);
  Field(v, "selectedLyricsTemplate", selectedLyricsTemplate);
  Field(v, "prefabName", prefabName);
  Field(v, "selectedImageSprite", selectedImageSprite);
  Field(v, "id", id);
  Field(v, "selectionAudioClip", selectionAudioClip);
  Field(v, "audioPath", audioPath);
  Field(v, "lightMaterial", lightMaterial);
  Field(v, "lyricTemplateToUnlock", lyricTemplateToUnlock);
  Field(v, "lyricTemplatePrefab", lyricTemplatePrefab);
  Field(v, "selectedLayer", selectedLayer);
  Field(v, "shouldLoadPartileFromBundle", shouldLoadPartileFromBundle);
  Field(v, "thumbPath", thumbPath);
  Field(v, "themeName", themeName);
  Field(v, "transactionData", transactionData);
  Field(v, "selectedMultipleImage", selectedMultipleImage);
  Field(v, "themeToUnlock", themeToUnlock);
  Field(v, "isInterupt", isInterupt);
  Field(v, "shouldRemoveWatermark", shouldRemoveWatermark);
  Field(v, "_CurrentLyricalData", _CurrentLyricalData);
  Field(v, "downloadAssetBundlePath", downloadAssetBundlePath);
  Field(v, "downloadThumbnailPath", downloadThumbnailPath);
  Field(v, "selectedImageCount", selectedImageCount);
}

void ExportController::Awake() { engine::ClaimSurvivingInstance(this, instance); }

void ExportController::Start() {
  // Without a host there is no Android side to ask, so both paths keep the values they already
  // had.
  if (!engine::Application::IsHosted()) return;
  downloadThumbnailPath = PackageManager::CallStaticAndroidMethodString("QuibParticleThumbPath");
  downloadAssetBundlePath = PackageManager::CallStaticAndroidMethodString("QuibParticlePath");
}

// True only for a regular file, so a directory counts as absent. Taking an error_code makes a
// failed lookup return false instead of throwing.
bool ExportController::FileChk(const std::string& url, bool shouldLog) {
  std::error_code ec;
  bool exists = std::filesystem::is_regular_file(url, ec);
  if (shouldLog) PrintLog("File " + url + (exists ? " exists" : " does not exist"));
  return exists;
}

}  // namespace quib
