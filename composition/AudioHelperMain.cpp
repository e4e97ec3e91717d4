#include "composition/AudioHelperMain.h"

#include "beat/TemplateDataD.h"
#include "composition/LyricalSync.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/FieldJson.h"
#include "engine/net/WebRequest.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"
#include "shell/records/LyricsFormats.h"
#include "shell/records/UserData.h"

namespace quib {

engine::Ref<AudioHelperMain> AudioHelperMain::instance;

void AudioHelperMain::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "audioClip", audioClip);
  engine::Field(v, "audioClip1", audioClip1);
  engine::Field(v, "audioSourceAndroid", audioSourceAndroid);
}

void AudioHelperMain::Methods(engine::MethodTable& t) {
  t.Host("GetSelectedMusic", [this](const std::string& s) { GetSelectedMusic(s); });
}

void AudioHelperMain::Start() {
  // The editor's own clip is the selection until the user picks a song.
  ExportController::instance->selectionAudioClip = audioClip;
  ExportController::instance->audioPath = "";
  if (engine::Time::timeScale() == 0) PrintLog(" Time Scale is 0");
}

void AudioHelperMain::GetSelectedMusic(const std::string& soundDetails) {
  PrintLog("Sound Lyrics are :" + soundDetails);
  // A message that is not JSON starts nothing; the engine logs the failure.
  auto details = engine::FromJson<SoundDetails>(soundDetails);
  PrintLog(details.soundpath.value_or(""));
  StartCoroutine(LoadMusicFromGivenPath(details.soundpath.value_or("")), "LoadMusicFromGivenPath");
  StartCoroutine(LoadLyricalData(details.lyrics), "LoadLyricalData");
}

void AudioHelperMain::GetSelectedMusicPath(const std::string& musicPath, const engine::NullableString& LyricContent) {
  StartCoroutine(LoadMusicFromGivenPath(musicPath), "LoadMusicFromGivenPath");
  StartCoroutine(LoadLyricalData(LyricContent), "LoadLyricalData");
}

engine::Routine AudioHelperMain::LoadMusicFromGivenPath(std::string path) {
  const uint64_t load = ++songLoads_;
  audioSourceAndroid->Pause();
  // The path goes in as it is: an absolute path gives three slashes.
  auto request = engine::WebRequest::Get("file://" + path, engine::WebContent::AudioClip);
  request->Send(this);
  ++pending_;
  engine::WaitUntilDone done{request};  // named: the compiler mishandles a temporary's copy here
  co_await done;
  --pending_;
  if (load != songLoads_) co_return;  // a newer song was asked for meanwhile

  bool loaded = false;
  try {
    if (request->result() != engine::WebResult::Success) throw std::runtime_error(request->error());
    audioClip = request->audioClip();
    audioClip->StartBeatSuggestion();  // the song's own threshold, worked out while it starts
    audioSourceAndroid->clip = audioClip;
    loaded = true;
    if (auto* shown = TemplateDataD::instance.Get())
      if (auto* sync = dynamic_cast<LyricalSync*>(shown->_myLyricSynchronizer.Get())) {
        sync->InitilizeLyricsIntoTemplate();
        sync->ResetAnimation();
      }
    audioSourceAndroid->Play();
  } catch (const std::exception& e) {
    PrintLog("LoadMusic EX" + engine::Describe(e).message);
  }
  // Only a song that decoded becomes the selection, so no export is made
  // with a song that cannot be read.
  if (loaded) {
    ExportController::instance->selectionAudioClip = audioClip;
    ExportController::instance->audioPath = path;
  }
  if (ExportController::instance->selectedMultipleImage) slideshowRestart.Raise();
}

engine::Routine AudioHelperMain::LoadLyricalData(engine::NullableString LyricPath) {
  try {
    const std::string text = LyricPath.value_or("");
    ExportController::instance->_CurrentLyricalData =
        engine::Application::IsHosted() ? ReadLyrics(text) : ReadLyricsFile(text);
  } catch (const std::exception& e) {
    PrintLog(engine::Describe(e).message);
  }
  co_await engine::NextFrame{};
}

}  // namespace quib
