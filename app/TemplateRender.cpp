#include "app/TemplateRender.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/RunFolders.h"
#include "app/SceneProblems.h"
#include "app/SceneRender.h"
#include "app/SceneVideo.h"
#include "app/Setup.h"
#include "composition/AudioHelperMain.h"
#include "editor/LoadTemplate.h"
#include "engine/assets/TextureLoader.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/bundle/Bundle.h"
#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/UiImage.h"
#include "engine/view/RenderSystem.h"
#include "shell/ExportController.h"
#include "shell/records/LyricsFormats.h"

namespace quib::app {

namespace fs = std::filesystem;

namespace {

// The editor's preview without its screen around it: the song source with
// the beat analyser on the onset level, the photos on the screen under the
// preview texture as the editor's themes are (the templates' cameras clear
// that texture transparent and draw into it), that texture over the whole
// screen, and the template loader with its container outside any canvas.
const char* const kStage = R"({"name": "template-stage", "objects": [
  {"name": "Shell", "components": [{"type": "Transform"}, {"type": "ExportController"},
    {"type": "LoggerHelper"}, {"type": "PlayerPrefsHelper"}]},
  {"name": "Song", "components": [{"type": "Transform"}, {"type": "AudioSource", "id": 1, "playOnAwake": false},
    {"type": "AudioHelperMain", "audioSourceAndroid": {"ref": 1}},
    {"type": "AudioSpectrum", "specturmMultipler": 10, "level": "onset", "audioSource": {"ref": 1}}]},
  {"name": "PreviewCamera", "components": [{"type": "Transform"},
    {"type": "Camera", "id": 2, "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1], "orthographicSize": 6.4,
     "cullingMask": 512, "depth": 0}]},
  {"name": "Screen", "layer": 5, "components": [{"type": "RectTransform", "sizeDelta": [720, 1280]},
    {"type": "Canvas", "renderMode": "ScreenSpaceOverlay"}, {"type": "CanvasScaler", "referenceResolution": [720, 1280]}],
   "children": [
    {"name": "Photos", "layer": 5, "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]},
    {"name": "Preview", "layer": 5, "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "RawImage", "id": 3, "raycastTarget": false}]},
    {"name": "UnlockPreview", "layer": 5, "active": false, "components": [{"type": "RectTransform"},
      {"type": "RawImage", "id": 4}]},
    {"name": "UnlockTransitionPreview", "layer": 5, "active": false, "components": [{"type": "RectTransform"},
      {"type": "RawImage", "id": 5}]}]},
  {"name": "Templates", "id": 7, "components": [{"type": "RectTransform", "sizeDelta": [720, 1280]}]},
  {"name": "Editor", "components": [{"type": "Transform"}, {"type": "SettingController", "enabled": false},
    {"type": "Projector", "cam": {"ref": 2}, "previewRaw": {"ref": 3}, "unlockPanelRaw": {"ref": 4},
     "unlockTransactionRaw": {"ref": 5}},
    {"type": "LoadTemplate", "particleSystem": {"ref": 7}}]}]})";

// A folder of the run's own (the stage file, a preference store nobody keeps).
class Scratch {
 public:
  Scratch() : dir_(fs::temp_directory_path() / ("quib-template-render-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
  }
  ~Scratch() {
    if (engine::PlayerPrefs::IsOpen()) engine::PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

// The photos fill the screen one at a time, each for an equal share of `length` seconds.
class Slideshow {
 public:
  Slideshow(engine::Engine& e, const std::vector<std::string>& paths) {
    engine::GameObject* canvas = e.Find("Photos");
    for (const auto& path : paths) {
      auto texture = std::make_shared<engine::TextureAsset>(engine::TextureLoader::Load(path, 1280));
      const engine::Sprite::Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
      auto sprite = engine::SpriteAsset::Create(texture, whole, {0.5f, 0.5f});
      engine::GameObject* photo = e.CreateObject(fs::path(path).filename().string(), &canvas->transform(), true);
      photo->layer = canvas->layer;
      photo->AddComponent<engine::UiImage>()->sprite = sprite;
      auto* fit = photo->AddComponent<engine::AspectRatioFitter>();
      fit->aspectMode = engine::AspectMode::EnvelopeParent;
      fit->matchPicture = true;
      photos_.push_back(photo);
    }
  }
  void Show(double time, double length) {
    if (photos_.empty()) return;
    const double share = length > 0 ? length / photos_.size() : 0;
    size_t k = share > 0 ? static_cast<size_t>(time / share) : 0;
    if (k >= photos_.size()) k = photos_.size() - 1;
    for (size_t i = 0; i < photos_.size(); ++i) photos_[i]->SetActive(i == k);
  }

 private:
  std::vector<engine::GameObject*> photos_;
};

std::string Absolute(const std::string& path) { return fs::absolute(path).lexically_normal().string(); }

// The object to place from a bundle: the one named, or its only one.
std::string BundleObject(const engine::Bundle& bundle, const std::string& named) {
  if (!named.empty()) return named;
  const auto names = bundle.ObjectNames();
  if (names.size() == 1) return names[0];
  std::string list;
  for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
  throw std::runtime_error("the bundle '" + bundle.source() + "' holds several objects (" + list + "): name one with --object");
}

// The stage with the template on show over its photos, which step in turn
// over the song as the frames run. The run ends before the scratch folder goes.
class TemplateStage {
 public:
  explicit TemplateStage(const TemplateRenderOptions& o) {
    const fs::path stage = scratch_.dir() / "stage.scene.json";
    std::ofstream(stage) << kStage;
    engine::PlayerPrefs::Open(scratch_.dir());
    const bool bundled = IsBundlePath(o.templatePath);
    // A bundle's template brings its own assets; the stage's come from the scenes folder.
    RunSettings settings = SceneRunSettings(RunMode::SceneVideo, bundled ? stage.string() : o.templatePath);
    if (bundled) {
      settings.root = fs::absolute(DefaultScenesDir()).lexically_normal().string();
      settings.resources = settings.root + "/Resources";
    }
    settings.scene.clear();
    settings.engine.scenes = {stage.string(), stage.string()};
    run_ = std::make_unique<AppRun>(settings);
    auto& e = run_->engine();
    // Build index 1: the lyrics follow the editor's song source there.
    e.ReplaceActiveScene(1, stage.string());
    slideshow_ = std::make_unique<Slideshow>(e, o.photos);
    e.AddSystem(engine::FramePhase::Animation, [this, &e] {
      auto* song = AudioHelperMain::instance->audioSourceAndroid.Get();
      slideshow_->Show(e.frameCount() * e.fixedStep(), song && song->clip ? song->clip->length() : 0);
    });
    std::shared_ptr<engine::PrefabAsset> prefab;
    if (bundled) {
      bundle_ = engine::Bundle::Open(o.templatePath);
      prefab = bundle_->LoadObject(BundleObject(*bundle_, o.object));
    } else {
      const std::string inside = fs::relative(Absolute(o.templatePath), settings.root).generic_string();
      prefab = engine::AssetDb::Load<engine::PrefabAsset>(inside);
    }
    if (!prefab || !prefab->root) throw std::runtime_error("'" + o.templatePath + "' holds no object tree");
    LoadTemplate::instance->LoadLyricsTemplate(*prefab->root, nullptr, 0, nullptr);
    // Read before the template's first frame, when its lyrics are written in.
    if (!o.lyrics.empty()) ExportController::instance->_CurrentLyricalData = ReadLyricsFile(o.lyrics);
  }
  AppRun& run() { return *run_; }

 private:
  Scratch scratch_;
  std::unique_ptr<AppRun> run_;
  std::shared_ptr<engine::Bundle> bundle_;
  std::unique_ptr<Slideshow> slideshow_;
};

// Every file the render names exists.
bool InputsExist(const TemplateRenderOptions& o, std::ostream& err) {
  for (const auto& [what, path] : std::vector<std::pair<std::string, std::string>>{{"template", o.templatePath},
                                                                                  {"song", o.audio},
                                                                                  {"lyrics", o.lyrics}})
    if (!path.empty() && !fs::is_regular_file(path)) {
      err << "quib scene render: no " << what << " file '" << path << "'\n";
      return false;
    }
  for (const auto& photo : o.photos)
    if (!fs::is_regular_file(photo)) {
      err << "quib scene render: no photo file '" << photo << "'\n";
      return false;
    }
  return true;
}

}  // namespace

bool IsBundlePath(const std::string& path) { return path.ends_with(".bundle"); }

int RunTemplateRenderPngs(const TemplateRenderOptions& o, std::ostream& out, std::ostream& err) {
  if (!InputsExist(o, err)) return 1;
  try {
    std::unique_ptr<TemplateStage> stage;
    {
      SceneProblems problems;
      stage = std::make_unique<TemplateStage>(o);
      // The song and its lyrics through the editor's song loader.
      if (!o.audio.empty()) {
        engine::NullableString lyrics;
        if (!o.lyrics.empty()) lyrics = Absolute(o.lyrics);
        AudioHelperMain::instance->GetSelectedMusicPath(Absolute(o.audio), lyrics);
      }
      // The template and the song settle in before the problems are judged.
      engine::Engine& e = stage->run().engine();
      e.Frame();
      for (int frames = 0; AudioHelperMain::instance->songLoadsPending() > 0 && frames < 900; ++frames) e.Frame();
      if (!problems.Report("scene render", o.keepGoing, err)) return 1;
      // The song loader takes a song only once it decodes.
      if (!o.audio.empty() && ExportController::instance->audioPath != Absolute(o.audio)) {
        // The loader tells its cause only to the switchable log, off here: decode again to name it.
        std::string why;
        try {
          engine::AudioClipAsset::FromFile(Absolute(o.audio));
        } catch (const std::exception& e) {
          why = std::string(": ") + e.what();
        }
        throw std::runtime_error("the song '" + o.audio + "' could not be played" + why);
      }
    }
    AppRun& run = stage->run();
    engine::Engine& e = run.engine();
    // Frames spent settling in count: an early time shows the first frame drawn.
    return WritePngsAt(
        o.times, o.outDir,
        [&](double t) -> const engine::Image& {
          const int64_t wanted = std::max<int64_t>(1, std::llround(t / e.fixedStep()));
          while (e.frameCount() < wanted) e.Frame();
          return run.render()->Screen();
        },
        out, err);
  } catch (const std::exception& e) {
    err << "quib scene render: " << e.what() << "\n";
    return 1;
  }
}

int RunTemplateRenderVideo(const TemplateRenderOptions& o, VideoRenderOptions video, std::ostream& err) {
  if (!InputsExist(o, err)) return 1;
  std::unique_ptr<TemplateStage> stage;
  video.makeRun = [&]() -> AppRun& {
    stage = std::make_unique<TemplateStage>(o);
    return stage->run();
  };
  return RunSceneRenderVideo(video, err);
}

}  // namespace quib::app
