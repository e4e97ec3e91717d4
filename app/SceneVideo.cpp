#include "app/SceneVideo.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>

extern "C" {
#include <libavutil/log.h>
}

#include "app/Setup.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/capture/AudioInput.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/view/RenderSystem.h"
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

// Moves the finished file next to its destination, then renames it there,
// so OUT never names a half-written file.
void Publish(const fs::path& from, const fs::path& to) {
  fs::path part = to;
  part += ".part";
  std::error_code ec;
  fs::rename(from, to, ec);
  if (!ec) return;
  fs::copy_file(from, part, fs::copy_options::overwrite_existing);
  fs::rename(part, to);
  fs::remove(from);
}

// Runs killed before they finished leave their partial files in the cache
// folder; a day later no run can still be writing one.
void RemoveStalePartials(const fs::path& cacheDir) {
  std::error_code ec;
  const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (const auto& entry : fs::directory_iterator(cacheDir, ec)) {
    if (entry.path().extension() != ".part") continue;
    if (entry.last_write_time(ec) < dayAgo && !ec) fs::remove(entry.path(), ec);
  }
}

}  // namespace

int RunSceneRenderVideo(const VideoRenderOptions& o, std::ostream& err) {
  if (!fs::is_regular_file(o.scene)) {
    err << "scene render: no scene file '" << o.scene << "'\n";
    return 1;
  }
  fs::path out = fs::absolute(o.out);
  if (!out.has_filename() || !fs::is_directory(out.parent_path())) {
    err << "scene render: the folder of '" << o.out << "' does not exist\n";
    return 1;
  }
  av_log_set_level(AV_LOG_ERROR);
  try {
    engine::AudioClipAssetPtr song = engine::AudioClipAsset::FromFile(fs::absolute(o.audio).string());
    // Worked out while the scene loads; waited for before the first frame so
    // that the same song always renders the same beats.
    song->StartBeatSuggestion();
    double seconds = o.seconds > 0 ? o.seconds : song->clip->Length();

    AppRun run(SceneRunSettings(RunMode::SceneVideo, o.scene));
    engine::Engine& engine = run.engine();
    engine::AudioSystem& audio = *run.audio();
    engine::RenderSystem& render = *run.render();

    platform::RecorderSettings rs;
    rs.width = engine::Screen::width();
    rs.height = engine::Screen::height();
    rs.sampleRate = audio.listener().Format().sampleRate;
    rs.channels = audio.listener().Format().channels;
    rs.cacheDir = fs::temp_directory_path() / "quib-cache";
    fs::create_directories(rs.cacheDir);
    RemoveStalePartials(rs.cacheDir);
    platform::Mp4Recorder recorder(rs, std::make_shared<platform::FixedClock>());

    engine::AudioSource* source = SongSource(engine);
    source->clip = engine::AssetPtr<engine::AudioClipAsset>(song);
    source->loop = false;
    song->WaitForSuggestedBias();
    source->Play();
    // The recorder takes the song as it plays, before the mixer's fader.
    engine::AudioInput songInput(*source, [&](std::span<const float> s) { recorder.CommitSamples(s); },
                            static_cast<int64_t>(std::llround(seconds * rs.sampleRate)));
    // and what the screen shows after each frame, overlays included.
    int64_t framesTaken = 0;
    engine.AddSystem(engine::FramePhase::Record, [&] {
      recorder.CommitFrame(render.Screen());
      ++framesTaken;
    });

    const auto totalFrames = static_cast<int64_t>(std::ceil(seconds * rs.frameRate - 1e-6));
    ProgressBar bar(o.progress && ::isatty(STDERR_FILENO));
    while (framesTaken < totalFrames) {
      engine.Frame();
      if (framesTaken % 15 == 0) bar.Show(framesTaken, totalFrames);
    }
    bar.Show(framesTaken, totalFrames);
    bar.Done();
    std::string written = recorder.FinishAsync().get();
    Publish(written, out);
  } catch (const std::exception& e) {
    err << "scene render: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace quib::app
