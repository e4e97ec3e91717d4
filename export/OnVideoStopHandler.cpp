#include "export/OnVideoStopHandler.h"

#include "engine/core/Errors.h"
#include "export/CaptureController.h"
#include "shell/LoggerHelper.h"

namespace quib {

engine::Ref<OnVideoStopHandler> OnVideoStopHandler::instance;

void OnVideoStopHandler::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "isRecordingON", isRecordingON);
  engine::Field(v, "isEverythingLoaded", isEverythingLoaded);
  engine::Field(v, "audioSource", audioSource);
}

void OnVideoStopHandler::Update() {
  if (!isEverythingLoaded || !isRecordingON) return;
  if (audioSource && audioSource->isPlaying()) return;
  StopCapture();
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
