#include "app/SceneVideo.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>

extern "C" {
#include <libavutil/log.h>
}

#include "app/Interrupt.h"
#include "app/OutputFile.h"
#include "app/RunFolders.h"
#include "app/SceneProblems.h"
#include "app/Setup.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/capture/AudioInput.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/view/RenderSystem.h"
#include "export/SongMemory.h"
#include "platform/recorder/FixedClock.h"
#include "platform/recorder/Mp4Recorder.h"

namespace quib::app {

namespace fs = std::filesystem;

namespace {

// "[#####-----]  42%  87.1 fps  0:12 left", redrawn in place.
class ProgressBar {
 public:
  explicit ProgressBar(bool enabled) : enabled_(enabled), start_(std::chrono::steady_clock::now()) {}
  void Show(int64_t done, int64_t total) {
    if (!enabled_ || total <= 0) return;
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    double fps = elapsed > 0 ? done / elapsed : 0;
    double left = fps > 0 ? (total - done) / fps : 0;
    int filled = static_cast<int>(30.0 * done / total);
    std::string bar(filled, '#');
    bar.append(30 - filled, '-');
    std::fprintf(stderr, "\r[%s] %3d%%  %5.1f fps  %d:%02d left ", bar.c_str(), static_cast<int>(100.0 * done / total),
                 fps, static_cast<int>(left) / 60, static_cast<int>(left) % 60);
    std::fflush(stderr);
  }
  void Done() {
    if (enabled_) std::fprintf(stderr, "\n");
  }

 private:
  bool enabled_;
  std::chrono::steady_clock::time_point start_;
};

// The source the song plays through: the scene's first audio source (the
// analyser's object carries it), else a new one.
engine::AudioSource* SongSource(engine::Engine& e) {
  for (auto* root : e.Roots())
    if (auto* s = root->GetComponentInChildren<engine::AudioSource>(true)) return s;
  auto* song = e.CreateObject("Song");
  auto* s = song->AddComponent<engine::AudioSource>();
  s->playOnAwake = false;
  return s;
}

}  // namespace

namespace {

// Why a render stopped early when nothing failed.
struct Interrupted {};

}  // namespace

int RunSceneRenderVideo(const VideoRenderOptions& o, std::ostream& err) {
  InterruptGuard interrupt;
  fs::path recording;  // the finished file in the cache until it is published
  auto removeRecording = [&] {
    std::error_code ignored;
    if (!recording.empty()) fs::remove(recording, ignored);
  };
  av_log_set_level(AV_LOG_ERROR);
  try {
    if (!fs::is_regular_file(o.scene)) throw std::runtime_error("no scene file '" + o.scene + "'");
    OutputFile out(o.out, o.overwrite);
    const fs::path cache = PrepareCacheFolder(o.cacheDir);
    engine::AudioClipAssetPtr song = engine::AudioClipAsset::FromFile(fs::absolute(o.audio).string());
    // Worked out while the scene loads; waited for before the first frame so
    // that the same song always renders the same beats.
    song->StartBeatSuggestion();
    const double songSeconds = song->clip->Length();
    double seconds = songSeconds;
    if (o.seconds > 0 && o.seconds < songSeconds) seconds = o.seconds;
    else if (o.seconds > songSeconds)
      err << "quib scene render: the song ends at " << songSeconds << " s; so does the video\n";

    engine::Run::Current().app.temporaryCachePath = cache.string();
    std::unique_ptr<AppRun> owned;
    AppRun* run = nullptr;
    {
      SceneProblems problems;
      if (o.makeRun) {
        run = &o.makeRun();
      } else {
        owned = std::make_unique<AppRun>(SceneRunSettings(RunMode::SceneVideo, o.scene));
        run = owned.get();
      }
      if (!problems.Report("scene render", o.keepGoing, err)) return 1;
    }
    engine::Engine& engine = run->engine();
    engine::AudioSystem& audio = *run->audio();
    engine::RenderSystem& render = *run->render();

    platform::RecorderSettings rs;
    rs.width = engine::Screen::width();
    rs.height = engine::Screen::height();
    rs.sampleRate = audio.listener().Format().sampleRate;
    rs.channels = audio.listener().Format().channels;
    quib::LeaveRoomForSong(*song->clip, rs, render.renderer().Cache());
    rs.cacheDir = cache;
    platform::Mp4Recorder recorder(rs, std::make_shared<platform::FixedClock>());

    // The first failure of the recorder ends the render: every later commit
    // would fail the same way.
    std::exception_ptr failure;
    auto guarded = [&](auto&& commit) {
      if (failure) return;
      try {
        commit();
      } catch (...) {
        failure = std::current_exception();
      }
    };

    engine::AudioSource* source = SongSource(engine);
    source->clip = engine::AssetPtr<engine::AudioClipAsset>(song);
    source->loop = false;
    song->WaitForSuggestedBias();
    source->Play();
    // The recorder takes the song as it plays, before the mixer's fader.
    engine::AudioInput songInput(*source, [&](std::span<const float> s) { guarded([&] { recorder.CommitSamples(s); }); },
                                 static_cast<int64_t>(std::llround(seconds * rs.sampleRate)));
    // and what the screen shows after each frame, overlays included.
    int64_t framesTaken = 0;
    engine.AddSystem(engine::FramePhase::Record, [&] {
      guarded([&] { recorder.CommitFrame(render.Screen(), render.renderer().Bands()); });
      ++framesTaken;
    });

    // At least one frame: a video shorter than a frame still shows one.
    const auto totalFrames = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(seconds * rs.frameRate - 1e-6)));
    ProgressBar bar(o.progress && ::isatty(STDERR_FILENO));
    while (framesTaken < totalFrames && !failure && !InterruptGuard::Requested()) {
      engine.Frame();
      if (framesTaken % 15 == 0) bar.Show(framesTaken, totalFrames);
    }
    bar.Show(framesTaken, totalFrames);
    bar.Done();
    if (failure) std::rethrow_exception(failure);
    if (InterruptGuard::Requested()) throw Interrupted{};
    recording = recorder.FinishAsync().get();
    if (InterruptGuard::Requested()) throw Interrupted{};
    out.Publish(recording, [] { return InterruptGuard::Requested(); });
    recording.clear();
    return 0;
  } catch (const Interrupted&) {
  } catch (const std::exception& e) {
    removeRecording();
    // A copy cut short by the signal is the signal's doing, not a failure.
    if (!InterruptGuard::Requested()) {
      err << "quib scene render: " << e.what() << "\n";
      return 1;
    }
  }
  removeRecording();
  err << "quib scene render: stopped by " << (InterruptGuard::Signal() == SIGINT ? "SIGINT" : "SIGTERM")
      << "; nothing was written\n";
  return 128 + InterruptGuard::Signal();
}

}  // namespace quib::app
