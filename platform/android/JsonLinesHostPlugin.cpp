/*
 * Turns host calls into JSON lines and keeps a copy of them in memory. Each override packs its
 * arguments with Args and hands them to Write, which labels the thread, then records and prints
 * under one mutex. The folder queries write their line first and then answer from the options,
 * which are not changed after construction. The share call also looks at the file on disk and
 * stores a Share before its line is written.
 */
#include "platform/android/JsonLinesHostPlugin.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/android/PlayerActivity.h"
#include "platform/android/UiThread.h"

namespace platform {
namespace {

nlohmann::ordered_json Arg(const JavaString& text) { return text ? nlohmann::ordered_json(*text) : nullptr; }

// The null test comes first, so a null object gives JSON null and is not asked for its class.
nlohmann::ordered_json Arg(const JavaObject& object) {
  if (object.IsNull()) return nullptr;
  return object.IsInstanceOf(PlayerActivity::kActivityClass) ? "activity" : object.ClassName();
}

template <class... T>
nlohmann::ordered_json Args(const T&... values) {
  // Starting from an explicit array makes a call without arguments give [] and not null. The comma
  // fold below pushes from left to right, which keeps the argument order.
  auto args = nlohmann::ordered_json::array();
  (args.push_back(Arg(values)), ...);
  return args;
}

}  // namespace

JsonLinesHostPlugin::JsonLinesHostPlugin(std::ostream& out, JsonLinesHostOptions options)
    : out_(out), options_(std::move(options)) {
  // Null and "" stay as they are; "/t" becomes "/t/" and "/t/" is left alone.
  if (options_.thumbDir && !options_.thumbDir->empty() && options_.thumbDir->back() != '/') *options_.thumbDir += '/';
}

std::vector<JsonLinesHostPlugin::HostCall> JsonLinesHostPlugin::Calls() const {
  // The copy is made under the lock, since a call on the other thread may be growing the vector.
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<JsonLinesHostPlugin::Share> JsonLinesHostPlugin::Shares() const {
  std::lock_guard lock(mutex_);
  return shares_;
}

void JsonLinesHostPlugin::Write(const std::string& call, nlohmann::ordered_json args,
                                std::optional<nlohmann::ordered_json> video) {
  nlohmann::ordered_json line;
  line["call"] = call;
  line["args"] = std::move(args);
  // This must be read on the calling thread, as IsCurrent looks at a thread-local.
  line["thread"] = UiThread::IsCurrent() ? "ui" : "main";
  if (video) line["video"] = std::move(*video);
  // The text is built before the lock is taken, which keeps the locked part short. dump() throws
  // on strings that are not valid UTF-8, and then the call is neither recorded nor printed.
  const std::string text = line.dump();
  std::lock_guard lock(mutex_);
  // Recording and printing share one lock, so Calls() has the same order as the lines on the
  // stream.
  calls_.push_back({call, line["args"], line["thread"].get<std::string>()});
  out_ << text << '\n' << std::flush;
}

void JsonLinesHostPlugin::setContext(const JavaObject& activity) { Write("setContext", Args(activity)); }

void JsonLinesHostPlugin::QuibLaunch(const JavaObject& activity) { Write("QuibLaunch", Args(activity)); }

void JsonLinesHostPlugin::TokenNoUse() { Write("TokenNoUse", Args()); }

void JsonLinesHostPlugin::QuibHomeActivity(const JavaObject& activity) { Write("QuibHomeActivity", Args(activity)); }

void JsonLinesHostPlugin::QuibImageSelectActivity(const JavaObject& activity) {
  Write("QuibImageSelectActivity", Args(activity));
}

void JsonLinesHostPlugin::QuibMusicListActivity(const JavaObject& activity) {
  Write("QuibMusicListActivity", Args(activity));
}

void JsonLinesHostPlugin::LoadMoreTheme(const JavaObject& activity) { Write("LoadMoreTheme", Args(activity)); }

void JsonLinesHostPlugin::QuibParticleDownload(const JavaString& templateId) {
  Write("QuibParticleDownload", Args(templateId));
}

JavaString JsonLinesHostPlugin::QuibParticleThumbPath() {
  Write("QuibParticleThumbPath", Args());
  return options_.thumbDir;
}

JavaString JsonLinesHostPlugin::QuibParticlePath() {
  Write("QuibParticlePath", Args());
  return options_.bundleDir;
}

JavaString JsonLinesHostPlugin::getMainSavedPath() {
  Write("getMainSavedPath", Args());
  return options_.videoDir;
}

void JsonLinesHostPlugin::QuibVideoSaved(const JavaString& videoPath) { Write("QuibVideoSaved", Args(videoPath)); }

void JsonLinesHostPlugin::QuibSavedFailed(const JavaObject& activity) { Write("QuibSavedFailed", Args(activity)); }

JavaString JsonLinesHostPlugin::QuibShareActivity(const JavaString& videoPath, const JavaString& ads) {
  Share share{videoPath, ads};
  if (videoPath) {
    std::error_code error;
    share.exists = std::filesystem::is_regular_file(*videoPath, error);
    if (share.exists) share.bytes = std::filesystem::file_size(*videoPath, error);
    // file_size returns the largest uintmax_t when it fails, for instance if the file vanishes
    // after the check above. The size then goes back to 0, while exists stays true.
    if (error) share.bytes = 0;
  }
  {
    // This lock has its own scope because Write takes the same mutex, which is not recursive;
    // holding it across that call would deadlock.
    std::lock_guard lock(mutex_);
    shares_.push_back(share);
  }
  Write("QuibShareActivity", Args(videoPath, ads),
        nlohmann::ordered_json{{"exists", share.exists}, {"bytes", share.bytes}});
  return std::string();
}

}  // namespace platform
