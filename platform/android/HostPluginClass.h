#pragma once
// Registers the host plugin class "<application id>.quibapp.QuibManagerApp"
// with the exact Java shapes of the host methods, each forwarding to a
// HostPlugin:
//   static  instance()                                  -> the plugin object
//   static  setContext(Context)
//   static  QuibLaunch, QuibHomeActivity, QuibImageSelectActivity,
//           QuibMusicListActivity, LoadMoreTheme, QuibSavedFailed (Activity)
//   static  TokenNoUse()
//   static  QuibParticleDownload(String), QuibVideoSaved(String)
//   static  QuibParticleThumbPath(), QuibParticlePath(), getMainSavedPath() -> String
//   method  QuibShareActivity(String, String)           -> String
// Any other name or shape raises java.lang.NoSuchMethodError, as the host's
// class would.

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class HostPlugin;
class JavaVm;

std::string HostPluginClassName(std::string_view applicationId);

// Replaces a class registered before under the same name.
void RegisterHostPluginClass(JavaVm& vm, std::string_view applicationId, std::shared_ptr<HostPlugin> plugin);

}  // namespace platform
