#include "composition/AudioHelperMain.h"

#include "engine/core/Engine.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"

namespace quib {

engine::Ref<AudioHelperMain> AudioHelperMain::instance;

void AudioHelperMain::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "audioClip", audioClip);
  engine::Field(v, "audioClip1", audioClip1);
  engine::Field(v, "audioSourceAndroid", audioSourceAndroid);
}

void AudioHelperMain::Start() {
  // The editor's own clip is the selection until the user picks a song.
  ExportController::instance->selectionAudioClip = audioClip;
  ExportController::instance->audioPath = "";
  if (engine::Time::timeScale() == 0) PrintLog(" Time Scale is 0");
}

}  // namespace quib
