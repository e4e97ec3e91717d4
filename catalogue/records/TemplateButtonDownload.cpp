// A catalogue template's bundle and web thumbnail, downloaded on demand.
//
// Nothing half-written is kept: each file arrives under a temporary name in
// its target's folder, is checked (a bundle must open as one, a thumbnail
// must decode), and only then replaces the target by a rename. The file
// already at the target stays until then.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "catalogue/records/DownloadPaths.h"
#include "catalogue/records/TemplateButtonDetails.h"
#include "engine/bundle/Bundle.h"
#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/util/NumberText.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"
#include "shell/PackageManager.h"
#include "shell/PlayerPrefsHelper.h"

namespace quib {

namespace fs = std::filesystem;

namespace {

// A fresh, empty file beside `target`, hidden by its leading dot; throws
// when the folder cannot take one (the system makes no folders). Made with
// the umask's permissions, which the renamed file keeps.
std::string MakePartialBeside(const std::string& target) {
  const fs::path t(target);
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = (t.parent_path() / ("." + t.filename().string() + "." + std::to_string(::getpid()) + "-" +
                                                 std::to_string(counter++) + ".part"))
                                 .string();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) break;
  }
  throw engine::EngineError("IOException", "cannot write in " + t.parent_path().string() + ": " + std::strerror(errno));
}

// The process's umask, read without changing it (other threads make files too).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("Umask:")) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  return 022;
}

// A finished download is readable as any file the user makes, whatever
// permissions its partial file was made with.
void FollowUmask(const std::string& path) {
  std::error_code ec;
  fs::permissions(path, static_cast<fs::perms>(0666 & ~CurrentUmask()), fs::perm_options::replace, ec);
}

void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  if (!path.empty()) fs::remove(path, ec);
}

// Clears a running download's flag and its partial file however the routine
// ends, also when its button is destroyed mid-way.
struct Running {
  engine::Ref<TemplateButtonDetails> button;
  bool TemplateButtonDetails::*flag;
  std::string partial;
  ~Running() {
    RemoveQuietly(partial);
    if (auto* b = button.Get()) b->*flag = false;
  }
};

}  // namespace

void TemplateButtonDetails::OnDestroy() {
  RemoveQuietly(partialBundle_);
  RemoveQuietly(partialThumb_);
}

void TemplateButtonDetails::DownloadWebTemplate(const std::string& downloadWebUrl, const std::string& /*prefbName*/,
                                                int16_t /*_id*/, const std::string& _downloadPath,
                                                engine::Text* /*_percentageTxt*/, engine::GameObject* /*_templateInfo*/,
                                                bool isLockedTemplate) {
  if (downloading_) return;  // a second press while this button's download runs
  isLocked = isLockedTemplate;
  tempalteDownloadPath = _downloadPath;
  downloading_ = true;
  StartCoroutine(DownloadAsset(downloadWebUrl), "DownloadAsset");
}

engine::Routine TemplateButtonDetails::DownloadAsset(std::string url) {
  Running running{engine::Ref<TemplateButtonDetails>(this), &TemplateButtonDetails::downloading_, {}};
  const std::string target = tempalteDownloadPath;
  std::string error;
  bool ok = false;
  std::string why;
  if (!BundlePathAllowed(target, {engine::Application::streamingAssetsPath(), engine::Application::persistentDataPath()},
                         why)) {
    PrintLog("Template download refused: " + why);
    co_return;
  }
  try {
    running.partial = partialBundle_ = MakePartialBeside(target);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (error.empty()) {
    downloadPercentage->gameObject().SetActive(true);
    auto request = engine::WebRequest::Get(url, engine::WebContent::Bundle);
    request->options.downloadPath = running.partial;
    request->options.maxBytes = maxBundleBytes;
    request->options.stallSeconds = stallSeconds;
    request->Send(this);
    while (!request->isDone()) {
      const float percent = request->downloadProgress() * 100;
      downloadPercentage->text = engine::FormatNumber(percent, "F2") + "%";
      engine::Log::Write("Download: " + engine::ToText(percent));
      co_await engine::NextFrame{};
    }
    downloadPercentage->gameObject().SetActive(false);
    if (request->result() != engine::WebResult::Success) {
      error = request->error();
    } else {
      auto check = engine::Bundle::OpenAsync(running.partial);
      engine::WaitUntilDone opened{check};
      co_await opened;
      if (!check->bundle()) {
        error = check->error().empty() ? "the download is not a template bundle" : check->error();
      } else {
        check->bundle()->Unload(false);
        std::error_code ec;
        FollowUmask(running.partial);
        fs::rename(running.partial, target, ec);
        if (ec)
          error = "cannot write " + target + ": " + ec.message();
        else
          ok = true;
      }
    }
  }
  RemoveQuietly(running.partial);
  running.partial.clear();
  partialBundle_.clear();
  if (ok) OnAssetBundleDownloaded();
  PrintLog("Download Partical saved to: " + Backslashed(target) + "\r\n" + error);
}

void TemplateButtonDetails::OnAssetBundleDownloaded() {
  try {
    PlayerPrefsHelper::instance->DoDownloadMark(uniqueId);
    downloadButton->gameObject().SetActive(false);
    if (engine::Application::IsHosted())
      PackageManager::CallStaticAndroidMethod("QuibParticleDownload", std::to_string(uniqueId));
    if (isLocked) {
      UnlockButton->gameObject().SetActive(true);
    } else {
      UnlockButton->gameObject().SetActive(false);
      SelectParticleButton->gameObject().SetActive(true);
    }
    madeAvailable.Raise(this);
    // The system's own press, hidden button or not: the template goes on show.
    SelectParticleButton->onClick.Invoke();
    if (engine::Application::IsHosted()) PrintLog("Download Finished, PATH  is :- " + tempalteDownloadPath);
  } catch (const std::exception& e) {
    PrintLog(std::string(" Found an error on OnFileDownloaded(): ") + e.what());
  }
}

void TemplateButtonDetails::LoadThumbnailFromWeb() {
  if (_IsThumbnailLoaded || thumbDownloading_) return;
  thumbDownloading_ = true;
  StartCoroutine(LoadTextureFormPath(), "LoadTextureFormPath");
}

engine::Routine TemplateButtonDetails::LoadTextureFormPath() {
  // The flag stays up through the wait after the download, so the nearness
  // check starts no second one meanwhile; LoadThumbnailAfterSomeTime lowers it.
  Running running{engine::Ref<TemplateButtonDetails>(), &TemplateButtonDetails::thumbDownloading_, {}};
  std::string folder;
  if (engine::Application::IsHosted()) {
    auto& held = ExportController::instance->downloadThumbnailPath;
    folder = held ? *held : std::string();
  } else {
    folder = engine::Application::thumbnailPath();
  }
  std::string why;
  const std::string name = ThumbnailFileName(_ThumbnailPath, why);
  if (name.empty() || folder.empty()) {
    PrintLog(name.empty() ? why : "no thumbnail folder to save " + _ThumbnailPath + " in");
    thumbDownloading_ = false;
    _IsThumbnailLoaded = true;  // given up
    StopInvoke();
    co_return;
  }
  // The name is joined as one segment, so it stays inside the folder.
  dwldThumbCompletePath = folder + (folder.back() == '/' ? "" : "/") + name;
  std::string error;
  try {
    running.partial = partialThumb_ = MakePartialBeside(dwldThumbCompletePath);
  } catch (const std::exception& e) {
    PrintLog(e.what());
  }
  auto request = engine::WebRequest::Get(_ThumbnailPath, engine::WebContent::Bytes);
  request->options.downloadPath = running.partial;
  request->options.maxBytes = maxThumbnailBytes;
  request->options.stallSeconds = stallSeconds;
  if (running.partial.empty()) {
    request.reset();
    error = "no file to save the thumbnail in";
  } else {
    request->Send(this);
    engine::WaitUntilDone done{request};
    co_await done;
    error = request->result() == engine::WebResult::Success ? std::string() : request->error();
  }
  if (error.empty()) {
    // Only a picture replaces the thumbnail.
    auto check = engine::WebRequest::Get("file://" + running.partial, engine::WebContent::Texture);
    check->Send(this);
    engine::WaitUntilDone decoded{check};
    co_await decoded;
    std::error_code ec;
    if (check->result() != engine::WebResult::Success)
      error = check->error();
    else if (FollowUmask(running.partial), fs::rename(running.partial, dwldThumbCompletePath, ec); ec)
      error = "cannot write " + dwldThumbCompletePath + ": " + ec.message();
  }
  RemoveQuietly(running.partial);
  running.partial.clear();
  partialThumb_.clear();
  try {
    if (!error.empty()) {
      _IsThumbnailLoaded = false;
    } else if (!_IsThumbnailLoaded) {
      PrintLog("Download Thumbnail saved to: " + Backslashed(dwldThumbCompletePath) + "\r\n" + error);
      StopInvoke();
    }
  } catch (const std::exception& e) {
    PrintLog(std::string(" Found an error on AssetLoad()") + e.what());
  }
  if (!error.empty()) PrintLog("Download Thumbnail failed: " + _ThumbnailPath + "\r\n" + error);
  if (request)
    Operation_completed(*request);
  else
    OnThumbnailDownloaded(uniqueId);
}

void TemplateButtonDetails::Operation_completed(engine::AsyncOperation& /*op*/) { OnThumbnailDownloaded(uniqueId); }

void TemplateButtonDetails::OnThumbnailDownloaded(int32_t _uniqueId) {
  StartCoroutine(LoadThumbnailAfterSomeTime(), "LoadThumbnailAfterSomeTime");
  if (engine::Application::IsHosted())
    PackageManager::CallStaticAndroidMethod("QuibParticleDownload", std::to_string(_uniqueId));
}

engine::Routine TemplateButtonDetails::LoadThumbnailAfterSomeTime() {
  Running running{engine::Ref<TemplateButtonDetails>(this), &TemplateButtonDetails::thumbDownloading_, {}};
  co_await engine::WaitForSeconds{2};
  _ThumbnailPath = dwldThumbCompletePath;
  co_await LoadThumbRoutine(dwldThumbCompletePath, Thumbnail);
}

}  // namespace quib
