#pragma once
// The front end's host: every call the system makes to the host becomes one
// JSON line on `out`, flushed at once:
//   {"call":"QuibShareActivity","args":["/v/QuibLyrics_1.mp4","ads"],"thread":"main"}
// "args" holds each argument in order: strings as JSON strings, a Java null
// as null, the activity as the string "activity" (any other object as its
// class name). "thread" is "ui" when the call runs on the UI thread stand-in,
// "main" otherwise. Safe from both threads; lines never interleave.
//
// The folder queries are answered from the options (unset answers Java
// null); the thumbnail folder is answered with a trailing "/" since the
// system appends file names to it directly. "QuibShareActivity" is the end of
// an export: its line also carries "video": {"exists": bool, "bytes": n}
// about the file, and the share is kept for Shares().

#include <cstdint>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/android/HostPlugin.h"

namespace platform {

struct JsonLinesHostOptions {
  JavaString videoDir;   // "getMainSavedPath"
  JavaString thumbDir;   // "QuibParticleThumbPath"
  JavaString bundleDir;  // "QuibParticlePath"
};

class JsonLinesHostPlugin final : public HostPlugin {
 public:
  struct HostCall {
    std::string call;
    nlohmann::ordered_json args;  // an array, as written
    std::string thread;   // "main" or "ui"
  };
  struct Share {
    JavaString videoPath;
    JavaString ads;
    bool exists = false;
    std::uintmax_t bytes = 0;
  };

  explicit JsonLinesHostPlugin(std::ostream& out, JsonLinesHostOptions options = {});

  // Every call so far, in order; thread-safe.
  std::vector<HostCall> Calls() const;
  std::vector<Share> Shares() const;

  void setContext(const JavaObject& activity) override;
  void QuibLaunch(const JavaObject& activity) override;
  void TokenNoUse() override;
  void QuibHomeActivity(const JavaObject& activity) override;
  void QuibImageSelectActivity(const JavaObject& activity) override;
  void QuibMusicListActivity(const JavaObject& activity) override;
  void LoadMoreTheme(const JavaObject& activity) override;
  void QuibParticleDownload(const JavaString& templateId) override;
  JavaString QuibParticleThumbPath() override;
  JavaString QuibParticlePath() override;
  JavaString getMainSavedPath() override;
  void QuibVideoSaved(const JavaString& videoPath) override;
  void QuibSavedFailed(const JavaObject& activity) override;
  JavaString QuibShareActivity(const JavaString& videoPath, const JavaString& ads) override;

 private:
  void Write(const std::string& call, nlohmann::ordered_json args,
             std::optional<nlohmann::ordered_json> video = std::nullopt);

  std::ostream& out_;
  JsonLinesHostOptions options_;
  mutable std::mutex mutex_;
  std::vector<HostCall> calls_;
  std::vector<Share> shares_;
};

}  // namespace platform
