#pragma once
// The host bridge: every call into the host app's plugin object goes through
// here. Hosted, each form calls the plugin object the last SetContex bound;
// standalone, every form does nothing and the form with a result gives a
// null string.
//
// The bound references are read by the UI-thread tasks when they run, so
// they are kept behind a lock rather than as bare statics.

#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "platform/android/JavaClass.h"
#include "platform/android/JavaObject.h"
#include "shell/APPMANAGER.h"

namespace quib {

class PackageManager : public engine::Component {
  QUIB_COMPONENT(PackageManager)

 public:
  static engine::Ref<PackageManager> instance;

  engine::AssetPtr<APPMANAGER> appManager;

  void Fields(engine::FieldVisitor& v) override { engine::Field(v, "appManager", appManager); }
  void Awake() override;
  bool WantsUpdate() const override { return false; }

  // Binds the bridge to the current activity and the host plugin object.
  static void SetContex();

  static void CallStaticAndroidMethod(const std::string& methodName);
  static void CallStaticAndroidMethod(const std::string& methodName, const std::string& data);
  // The form with a string result; standalone it yields null.
  static engine::NullableString CallStaticAndroidMethodString(const std::string& methodName);
  static void CallAndroidMethod(const std::string& methodName);
  static void CallAndroidMethodWithoutContextData(const std::string& methodName, const std::vector<std::string>& data);
  static void CallAndroidMethodWithContextData(const std::string& methodName, const std::vector<std::string>& data);
  static void CallByRunOnUiThreadStaticWithContext(const std::string& methodName);
  static void CallByRunOnUiThreadStatic(const std::string& methodName);

  // The bound references (null objects until the first SetContex).
  static platform::JavaObject _pluginInstance();
  static platform::JavaObject activityContext();
  static std::string PluginClassName();

  // Forgets the binding (a new run in tests).
  static void Unbind();
};

}  // namespace quib
