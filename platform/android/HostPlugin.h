#pragma once
// The host app's plugin object as the system sees it: one method for every
// call the system makes to the host, named exactly as the host method. The
// Java class "<application id>.quibapp.QuibManagerApp" (HostPluginClass)
// forwards each call here on the thread it was made on: the main thread, or
// the UI thread for the posted forms. Implementations must therefore be safe
// from both. An activity argument is the activity object passed over; strings
// are Java strings (nullopt for null).

#include "platform/android/JavaObject.h"
#include "platform/android/JavaValue.h"

namespace platform {

class HostPlugin {
 public:
  virtual ~HostPlugin() = default;

  // Bridge plumbing: the host is handed the current activity.
  virtual void setContext(const JavaObject& activity) = 0;

  virtual void QuibLaunch(const JavaObject& activity) = 0;
  virtual void TokenNoUse() = 0;
  virtual void QuibHomeActivity(const JavaObject& activity) = 0;
  virtual void QuibImageSelectActivity(const JavaObject& activity) = 0;
  virtual void QuibMusicListActivity(const JavaObject& activity) = 0;
  virtual void LoadMoreTheme(const JavaObject& activity) = 0;
  virtual void QuibParticleDownload(const JavaString& templateId) = 0;
  // Folder for template thumbnails; the file name is appended directly.
  virtual JavaString QuibParticleThumbPath() = 0;
  virtual JavaString QuibParticlePath() = 0;
  virtual JavaString getMainSavedPath() = 0;
  virtual void QuibVideoSaved(const JavaString& videoPath) = 0;
  virtual void QuibSavedFailed(const JavaObject& activity) = 0;
  // `ads` is "ads" or "noads"; the answer is ignored by the system.
  virtual JavaString QuibShareActivity(const JavaString& videoPath, const JavaString& ads) = 0;
};

}  // namespace platform
