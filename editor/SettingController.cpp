#include "editor/SettingController.h"

#include "engine/core/Application.h"

namespace quib {

engine::Ref<SettingController> SettingController::instance;

void SettingController::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "selectedPrefabTheme", selectedPrefabTheme);
  engine::Field(v, "selectedPrefabFrame", selectedPrefabFrame);
  engine::Field(v, "selectedTemplate", selectedTemplate);
  engine::Field(v, "selectedTemplatePreviewOnly", selectedTemplatePreviewOnly);
  engine::Field(v, "selectedTranscation", selectedTranscation);
  engine::Field(v, "selectedTemplateButton", selectedTemplateButton);
  engine::Field(v, "previewSystem", previewSystem);
  engine::Field(v, "particleSystem", particleSystem);
  engine::Field(v, "themePanel", themePanel);
  engine::Field(v, "framePanel", framePanel);
  engine::Field(v, "transactionPanel", transactionPanel);
  engine::Field(v, "themes", themes);
  engine::Field(v, "transactions", transactions);
  engine::Field(v, "isPlaying", isPlaying);
  engine::Field(v, "replayBtn", replayBtn);
  engine::Field(v, "replayButton", replayButton);
  engine::Field(v, "txtTitlePnlUnlock", txtTitlePnlUnlock);
  engine::Field(v, "lyricsTemaplteScroller", lyricsTemaplteScroller);
  engine::Field(v, "bottomPanel", bottomPanel);
  engine::Field(v, "sliderBeat", sliderBeat);
  engine::Field(v, "sliderSimulation", sliderSimulation);
  engine::Field(v, "selectedTheme", selectedTheme);
  engine::Field(v, "selectedFrame", selectedFrame);
  engine::Field(v, "selectedThemeContainer", selectedThemeContainer);
  engine::Field(v, "templateSelectedBorder", templateSelectedBorder);
  engine::Field(v, "templateUnSelectBorder", templateUnSelectBorder);
  engine::Field(v, "themeSelected", themeSelected);
  engine::Field(v, "themeUnSelected", themeUnSelected);
  engine::Field(v, "frameSelectedBorder", frameSelectedBorder);
  engine::Field(v, "frameUnSelectBorder", frameUnSelectBorder);
  engine::Field(v, "currentlySelectedCategory", currentlySelectedCategory);
  engine::Field(v, "returnAssetLoading", returnAssetLoading);
  engine::Field(v, "adLoadingPanel", adLoadingPanel);
  engine::Field(v, "isInteruppt", isInteruppt);
  engine::Field(v, "layerIndex", layerIndex);
  engine::Field(v, "changeLayer", changeLayer);
  engine::Field(v, "panelDetails", panelDetails);
  engine::Field(v, "_PreviewLoadingPanel", _PreviewLoadingPanel);
  engine::Field(v, "unlockTranscationPanel", unlockTranscationPanel);
  engine::Field(v, "unlockThemePanel", unlockThemePanel);
  engine::Field(v, "UnlockParticlePanel", UnlockParticlePanel);
  engine::Field(v, "exitPanel", exitPanel);
  engine::Field(v, "transcationName", transcationName);
  engine::Field(v, "themeName", themeName);
  engine::Field(v, "transcationInProcessPrefab", transcationInProcessPrefab);
  engine::Field(v, "replyButton", replyButton);
  engine::Field(v, "pointCheck", pointCheck);
  engine::Field(v, "transcationContent", transcationContent);
  engine::Field(v, "frameContent", frameContent);
  engine::Field(v, "waterMarkPanel", waterMarkPanel);
  engine::Field(v, "waterMarkButton", waterMarkButton);
  engine::Field(v, "adNotLoadedPanel", adNotLoadedPanel);
  engine::Field(v, "previewPanel", previewPanel);
  engine::Field(v, "downloadPanel", downloadPanel);
  engine::Field(v, "templateScrollRect", templateScrollRect);
  engine::Field(v, "selectUnSelectBottomSprite", selectUnSelectBottomSprite);
  engine::Field(v, "bottomButtom", bottomButtom);
  engine::Field(v, "waitPanel", waitPanel);
  engine::Field(v, "currentProcessingImg", currentProcessingImg);
  engine::Field(v, "currentProcessingImg1", currentProcessingImg1);
  engine::Field(v, "appName", appName);
  engine::Field(v, "currentShowedPopup", currentShowedPopup);
  engine::Field(v, "currentlySelectedBottomButton", currentlySelectedBottomButton);
  engine::Field(v, "lastSelectedTemplate", lastSelectedTemplate);
}

void SettingController::Awake() {
  instance = this;
  engine::Screen::set_sleepTimeout(-1);  // never sleep while the user edits
}

}  // namespace quib
