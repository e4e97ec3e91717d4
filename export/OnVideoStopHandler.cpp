/*
 * Polls each frame for the end of the export song, then starts the capture controller's stopping
 * coroutine. Both flags gate the poll, and clearing isRecordingON after the first stop keeps it
 * from starting again.
 */
#include "export/OnVideoStopHandler.h"

#include "engine/core/Errors.h"
#include "export/ApplyExportSetting.h"
#include "export/CaptureController.h"
#include "shell/LoggerHelper.h"

namespace quib {

engine::Ref<OnVideoStopHandler> OnVideoStopHandler::instance;

void OnVideoStopHandler::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "isRecordingON", isRecordingON);
  engine::Field(v, "isEverythingLoaded", isEverythingLoaded);
}

void OnVideoStopHandler::Update() {
  if (!isEverythingLoaded || !isRecordingON) return;
  // The export song, as the scene's composer plays it.
  const ApplyExportSetting* composer = ApplyExportSetting::instance.Get();
  // A missing composer or audio source counts as a song that has ended, so the recording stops
  // then too.
  if (composer && composer->audioSource && composer->audioSource->isPlaying()) return;
  StopCapture();
  // Cleared even when StopCapture caught and logged an exception, so a failed stop is not tried
  // again next frame.
  isRecordingON = false;
}

void OnVideoStopHandler::StopCapture() {
  PrintLog("Calling Stop Capture.!");
  try {
    auto& capture = *CaptureController::instance;
    capture.StartCoroutine(capture.StopCapturing(), "StopCapturing");
  } catch (const std::exception& e) {
    PrintLog("ex stop :" + engine::Describe(e).message);
  }
}

}  // namespace quib
