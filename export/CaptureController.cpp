/*
 * Ties a camera, an audio source and an MP4 recorder together for one export and reports the
 * outcome to the Android host. StartCapturing hooks picture and sound inputs to the recorder, and
 * these push frames and samples until the stop. StopCapturing detaches the inputs, waits for the
 * file, moves it and announces its path. Failures at the stop and lost audio focus both go through
 * DropRecording and ReportSaveFailed. The input callbacks hold a raw pointer to the recorder, so
 * the inputs must always be released before it.
 */
#include "export/CaptureController.h"

#include <filesystem>
#include <stdexcept>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/view/RenderSystem.h"
#include "export/SongMemory.h"
#include "export/VideoFile.h"
#include "platform/android/JavaClass.h"
#include "platform/android/JavaValue.h"
#include "platform/recorder/FixedClock.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"
#include "shell/PackageManager.h"

namespace quib {

namespace fs = std::filesystem;

namespace {
constexpr int kEditorScene = 1;
// Android's stream type and focus request codes, passed as plain integers to requestAudioFocus.
constexpr int kStreamMusic = 3;
constexpr int kFocusGain = 1;

std::string MessageOf(const std::exception& e) { return engine::Describe(e).message; }
}  // namespace

engine::Ref<CaptureController> CaptureController::instance;

CaptureController::AudioFocusListener::AudioFocusListener(engine::Ref<CaptureController> owner)
    : JavaProxy("android.media.AudioManager$OnAudioFocusChangeListener"), owner_(owner) {}

// Calls from Java arrive by method name. The focus callback is matched by name and argument count,
// and anything else goes to the base proxy.
platform::JavaValue CaptureController::AudioFocusListener::Invoke(const std::string& method,
                                                                  const platform::JavaArgs& args) {
  if (method == "onAudioFocusChange" && args.size() == 1) {
    onAudioFocusChange(args[0].AsInt());
    return {};
  }
  return JavaProxy::Invoke(method, args);
}

// Android sends 1 for a gain and -1 for a lasting loss, so -1 abandons a running recording.
// AbandonRecording clears inProgress, so a second loss does nothing more. StopCapturing clears it
// too, before the file is finished, so a loss during the finish does not abandon the recording.
void CaptureController::AudioFocusListener::onAudioFocusChange(int focus) {
  CaptureController* owner = owner_.Get();
  if (!owner) return;  // the export scene is gone; nothing of it to stop
  // Losses come as negative codes, temporary ones included.
  m_HasAudioFocus = focus >= 0;
  owner->audiofocus = m_HasAudioFocus;
  if (owner->inProgress && !m_HasAudioFocus) owner->AbandonRecording();
  PrintLog(std::string("Sound Variable ") + (m_HasAudioFocus ? "True" : "False"));
}

void CaptureController::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "videoWidth", videoWidth);
  engine::Field(v, "videoHeight", videoHeight);
  engine::Field(v, "videoFrameRate", videoFrameRate);
  engine::Field(v, "recordableAudio", recordableAudio);
  engine::Field(v, "cam", cam);
  engine::Field(v, "microphoneSource", microphoneSource);
  engine::Field(v, "videopath", videopath);
  engine::Field(v, "videoDir", videoDir);
  engine::Field(v, "filepath", filepath);
  engine::Field(v, "audiofocus", audiofocus);
  engine::Field(v, "inProgress", inProgress);
}

// Reports values worked out from the live parts. They are local copies, so a visitor that writes
// to them changes nothing in the controller. Without a listener, as in a standalone run, focus
// counts as held.
void CaptureController::RuntimeState(engine::FieldVisitor& v) {
  bool recording = videoRecorder != nullptr;
  int frames = cameraInput ? static_cast<int>(cameraInput->framesTaken()) : 0;
  bool hasFocus = m_FocusListener ? m_FocusListener->HasAudioFocus() : true;
  engine::Field(v, "recording", recording);
  engine::Field(v, "framesTaken", frames);
  engine::Field(v, "m_HasAudioFocus", hasFocus);
}

void CaptureController::Methods(engine::MethodTable& t) {
  t.Host("OnReplay", [this](const std::string& path) { OnReplay(path); });
  t.MethodString("PlayerScreen", [this](const std::string& ads) { PlayerScreen(ads); });
  t.Method("PlayerScreenRate", [this] { PlayerScreenRate(); });
}

void CaptureController::Awake() {
  instance = this;
  if (engine::Application::IsHosted()) {
    // Kept in a member so that the listener lives on after this call and RuntimeState can ask it
    // for the focus.
    if (!m_FocusListener) m_FocusListener = std::make_shared<AudioFocusListener>(engine::Ref<CaptureController>(this));
    platform::JavaObject activity =
        platform::JavaClass("com.unity3d.player.UnityPlayer").GetStatic<platform::JavaObject>("currentActivity");
    platform::JavaObject audio = activity.Call<platform::JavaObject>("getSystemService", "audio");
    audio.Call<int>("requestAudioFocus", m_FocusListener, kStreamMusic, kFocusGain);
  }
  // Overwrites whatever size the fields held. StartCapturing uses these two values for both the
  // recorder and the camera input, so the two agree.
  videoWidth = 720;
  videoHeight = 1280;
  engine::Screen::SetResolution(720, 1280, true);
}

void CaptureController::Start() {
  if (engine::Application::IsHosted()) {
    PackageManager::SetContex();
    inProgress = false;
    // If the host gives no path the folder stays empty, and GetVideoSavePath turns that into a
    // failed save at the stop.
    videoDir = PackageManager::CallStaticAndroidMethodString("getMainSavedPath").value_or("");
  } else {
    // Standalone there is no host to ask: the run's video folder takes its place.
    videoDir = engine::Application::videoPath();
  }
}

// Builds everything in locals and moves it into the members only at the end, so a failure halfway
// leaves no partly set up recording. The exception is logged here and not passed on; the missing
// recorder shows up in StopCapturing. The locals are destroyed in reverse order, which releases
// the inputs before the recorder they point to.
void CaptureController::StartCapturing() {
  engine::Log::Write("Recording is stared.!");
  try {
    const engine::AudioFormat format = engine::AudioSystem::OutputFormat();
    platform::RecorderSettings settings;
    settings.width = videoWidth;
    settings.height = videoHeight;
    settings.frameRate = 30;
    settings.sampleRate = format.sampleRate;
    settings.channels = format.channels;
    settings.videoBitRate = 5909760;
    settings.keyFrameInterval = 3;
    settings.cacheDir = engine::Application::temporaryCachePath();
    if (settings.cacheDir.empty()) throw std::runtime_error("the run has no cache folder to record into");
    engine::RenderSystem* render = engine::RenderSystem::Current();
    if (!render) throw std::runtime_error("nothing draws the scene, so there is no picture to record");
    if (recordableAudio && recordableAudio->clip && recordableAudio->clip->clip)
      LeaveRoomForSong(*recordableAudio->clip->clip, settings, render->renderer().Cache());

    // Stamped by count, not by the wall: an export never drops a frame, however
    // slow the machine.
    auto clock = std::make_shared<platform::FixedClock>();
    auto recorder = std::make_unique<platform::Mp4Recorder>(settings, clock);
    // The callbacks need a pointer that stays valid when the unique_ptr moves into the member; the
    // move changes the owner, not the recorder's address.
    platform::Mp4Recorder* r = recorder.get();
    // Keeps an exception from the recorder from escaping into the code that delivers frames and
    // samples. The first failure is stored and everything after it is skipped; StopCapturing
    // throws it again where it can be reported.
    auto guarded = [this](auto&& commit) {
      if (commitFailure_) return;
      try {
        commit();
      } catch (...) {
        commitFailure_ = std::current_exception();
      }
    };
    auto camera = std::make_unique<engine::CameraInput>(
        *render, *cam, videoWidth, videoHeight,
        [r, guarded, render](const engine::Image& frame) {
          // The hook runs on the drawing thread between draws: the renderer's
          // band threads are free to convert the frame.
          guarded([&] { r->CommitFrame(frame, render->renderer().Bands()); });
        });
    auto sound = std::make_unique<engine::AudioInput>(
        *recordableAudio, [r, guarded](std::span<const float> samples) { guarded([&] { r->CommitSamples(samples); }); });

    // Forgets a failure left by an earlier recording, which would otherwise block all commits of
    // this one.
    commitFailure_ = nullptr;
    recordingClock = clock;
    videoRecorder = std::move(recorder);
    cameraInput = std::move(camera);
    audioInput = std::move(sound);
    inProgress = true;
  } catch (const std::exception& e) {
    engine::Log::Write("Found an error on StartCapturing() : " + MessageOf(e));
  }
}

// Also stores the result in videopath, which the share screen uses later. The name is made anew on
// each call, so a second call may point videopath away from the saved file.
std::string CaptureController::GetVideoSavePath() {
  if (videoDir.empty()) throw std::runtime_error("no folder to save the video in");
  videopath = (fs::path(videoDir) / VideoFileName()).string();
  return videopath;
}

// Runs as a coroutine because finishing the file takes time. Until the recorder is released, any
// standard exception leads to the cleanup at the end, which drops the recording and tells the
// host.
engine::Routine CaptureController::StopCapturing() {
  engine::Log::Write("Stopped Recoding...");
  inProgress = false;
  // The inputs go first, so no frame or sample reaches the recorder while it finishes.
  audioInput.reset();
  cameraInput.reset();
  std::string written;
  bool failed = false;
  std::string failure;
  try {
    if (!videoRecorder) throw std::runtime_error("no recording was started");
    // A commit failure stops here, before the finish, so a video with missing parts is not
    // delivered as a good one.
    if (commitFailure_) std::rethrow_exception(commitFailure_);
    auto finish = std::make_shared<engine::FutureOperation<std::string>>(videoRecorder->FinishAsync());
    engine::Engine::Get().Track(finish);
    engine::WaitUntilDone done{finish};
    co_await done;
    if (!finish->error().empty()) throw std::runtime_error(finish->error());
    written = finish->value();
    // Released once the file is complete; OnDestroy then finds no recorder and drops nothing.
    videoRecorder.reset();

    // The file is complete before it gets its name, so the name is the time of
    // a video that exists.
    const std::string finalPath = GetVideoSavePath();
    engine::Log::Write("File moving is in process.!");
    try {
      MoveVideoFile(written, finalPath);
    } catch (const std::exception& e) {
      engine::Log::Write("Found on Error :- " + MessageOf(e));
      // Where the complete file is, never a path with no file behind it.
      videopath = written;
    }
    // Marks the file as handed over. If GetVideoSavePath throws, the path is still set and the
    // cleanup deletes the cached file; once cleared, a later failure leaves the video alone,
    // wherever it ended up.
    written.clear();
    if (recordableAudio) recordableAudio->mute = true;
    engine::Log::Write("Video Recording Stopped.!");
    inProgress = false;
    PrintLog("Video : " + videopath);
    PackageManager::CallStaticAndroidMethod("QuibVideoSaved", videopath);
  } catch (const std::exception& e) {
    failed = true;
    failure = MessageOf(e);
  }
  if (failed) {
    PrintLog("Found Error on : Stop Capturing" + failure);
    DropRecording();
    std::error_code ignored;
    if (!written.empty()) fs::remove(written, ignored);  // in our cache, out of the user's reach
    ReportSaveFailed();
  }
}

// Can be called in any state, since resetting an empty pointer does nothing. StopCapturing relies
// on this after it has already released the inputs.
void CaptureController::DropRecording() {
  audioInput.reset();
  cameraInput.reset();
  // Before its finish the recorder removes what it wrote.
  videoRecorder.reset();
  recordingClock.reset();
  commitFailure_ = nullptr;
  inProgress = false;
}

void CaptureController::ReportSaveFailed() {
  PackageManager::CallStaticAndroidMethod("QuibSavedFailed");
  engine::Engine::Get().LoadScene(kEditorScene);
}

void CaptureController::AbandonRecording() {
  // Dropped before the editor scene is loaded, so OnDestroy has no recorder left to deal with.
  DropRecording();
  if (ExportController::instance) ExportController::instance->isInterupt = true;
  ReportSaveFailed();
}

void CaptureController::OnReplay(const std::string& path) { PackageManager::CallStaticAndroidMethod("QuibVideoSaved", path); }

// Standalone there is no share screen, so the call returns without leaving the export scene.
void CaptureController::PlayerScreen(const std::string& ads) {
  if (!engine::Application::IsHosted()) return;
  PackageManager::CallAndroidMethodWithoutContextData("QuibShareActivity", {videopath, ads});
  engine::Engine::Get().LoadScene(kEditorScene);
}

void CaptureController::PlayerScreenRate() {
  if (!engine::Application::IsHosted()) return;
  StartCoroutine(PlayerScreenRateUs("noads"), "PlayerScreenRateUs");
}

// Does the same as PlayerScreen but after a short wait, so the click handler that started it
// returns before the share screen opens.
engine::Routine CaptureController::PlayerScreenRateUs(std::string ads) {
  co_await engine::WaitForSeconds{0.01f};
  PackageManager::CallAndroidMethodWithoutContextData("QuibShareActivity", {videopath, ads});
  engine::Engine::Get().LoadScene(kEditorScene);
}

void CaptureController::OnDestroy() {
  if (recordableAudio) recordableAudio->Stop();
  // Leaving the scene while recording drops the recording and its file.
  if (videoRecorder) DropRecording();
}

}  // namespace quib
