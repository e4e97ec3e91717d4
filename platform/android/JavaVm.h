#pragma once
// The in-process Java side: the registry of bridge classes by name. The one
// live JavaVm of the process is the current one, which JavaClass(name) uses,
// as the engine's Java bridge has one VM per process; making a second while
// one lives is a std::logic_error. Lookups are safe from any thread. Stop
// every thread that calls into it (the UI thread) before destroying it: the
// classes are unloaded then, and objects kept past it answer no call.

#include <any>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/android/JavaClassDef.h"
#include "platform/android/JavaObject.h"

namespace platform {

class JavaVm {
 public:
  JavaVm();
  ~JavaVm();
  JavaVm(const JavaVm&) = delete;
  JavaVm& operator=(const JavaVm&) = delete;

  // Null when none lives.
  static JavaVm* Current();

  // Fixes the class's methods and makes it findable; replaces a class of the
  // same name (objects made from the old one keep it).
  void Register(std::shared_ptr<JavaClassDef> javaClass);
  void Unregister(std::string_view name);

  std::shared_ptr<JavaClassDef> Find(std::string_view name) const;
  // Throws JavaException (java.lang.ClassNotFoundException).
  std::shared_ptr<JavaClassDef> Require(std::string_view name) const;

  JavaObject NewObject(std::string_view className, std::any state = {}) const;

 private:
  mutable std::shared_mutex mutex_;
  std::map<std::string, std::shared_ptr<JavaClassDef>, std::less<>> classes_;
  // Replaced ones too: all are unloaded with the VM, since a class's bodies
  // may hold objects of that class and so keep it alive for ever.
  std::vector<std::shared_ptr<JavaClassDef>> registered_;
};

}  // namespace platform
