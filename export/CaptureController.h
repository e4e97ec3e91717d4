#pragma once
// Records the export scene into the user's video: the picture of one camera
// and the sound of one source, while the song plays once through. The stop
// finishes the file, moves it into the host's video folder under the time of
// the stop and tells the host its path.
//
// The recorder is either finished or dropped, never left: a recording that
// loses audio focus, or whose controller goes away, is dropped with its
// partial file; a finish that fails tells the host that saving failed and
// returns to the editor, so the user is never left waiting.

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/capture/AudioInput.h"
#include "engine/capture/CameraInput.h"
#include "engine/core/Component.h"
#include "engine/ui/Camera.h"
#include "platform/android/JavaProxy.h"
#include "platform/recorder/Mp4Recorder.h"
#include "platform/recorder/RecordingClock.h"

namespace quib {

class CaptureController : public engine::Component {
  QUIB_COMPONENT(CaptureController)

 public:
  // What the audio service tells of focus changes. It reaches its controller
  // through a checked reference, so a change after the scene is gone does
  // nothing.
  class AudioFocusListener : public platform::JavaProxy {
   public:
    explicit AudioFocusListener(engine::Ref<CaptureController> owner);
    platform::JavaValue Invoke(const std::string& method, const platform::JavaArgs& args) override;
    void onAudioFocusChange(int focus);
    bool HasAudioFocus() const { return m_HasAudioFocus; }

    bool m_HasAudioFocus = true;

   private:
    engine::Ref<CaptureController> owner_;
  };

  static engine::Ref<CaptureController> instance;

  int videoWidth = 0;
  int videoHeight = 0;
  int videoFrameRate = 30;
  engine::Ref<engine::AudioSource> recordableAudio;
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::AudioSource> microphoneSource;
  std::string videopath;
  std::string videoDir;
  std::string filepath;
  bool audiofocus = true;
  bool inProgress = false;

  std::shared_ptr<AudioFocusListener> m_FocusListener;
  std::unique_ptr<platform::Mp4Recorder> videoRecorder;
  std::shared_ptr<platform::RecordingClock> recordingClock;
  std::unique_ptr<engine::CameraInput> cameraInput;
  std::unique_ptr<engine::AudioInput> audioInput;

  void Fields(engine::FieldVisitor& v) override;
  void RuntimeState(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& t) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  void StartCapturing();
  engine::Routine StopCapturing();
  std::string GetVideoSavePath();
  void OnReplay(const std::string& path);
  void PlayerScreen(const std::string& ads);
  void PlayerScreenRate();
  engine::Routine PlayerScreenRateUs(std::string ads);

  // Focus lost while recording: the recording is given up, its file removed,
  // and the host told that saving failed.
  void AbandonRecording();
  // Tells the host that saving failed and goes back to the editor.
  void ReportSaveFailed();

 private:
  void DropRecording();
  std::exception_ptr commitFailure_;  // the first failure of the recorder, seen at the stop
};

}  // namespace quib
