#pragma once
// A reference to a bridge class by name, for its static methods and fields:
//   JavaClass("com.unity3d.player.UnityPlayer").GetStatic<JavaObject>("currentActivity")
// Naming a class that is not registered raises java.lang.ClassNotFoundException
// (also when no JavaVm lives, as off the device).

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/android/JavaClassDef.h"
#include "platform/android/JavaValue.h"

namespace platform {

class JavaVm;

class JavaClass {
 public:
  explicit JavaClass(std::string_view name);
  JavaClass(const JavaVm& vm, std::string_view name);

  const std::string& Name() const { return def_->Name(); }
  const std::shared_ptr<JavaClassDef>& Def() const { return def_; }

  template <class R = void, class... A>
  R CallStatic(std::string_view method, A&&... args) const {
    return ReadJavaResult<R>(def_->CallStatic(method, JavaArgs{JavaValue(std::forward<A>(args))...}, JavaResult<R>::Type()));
  }
  template <class R = void>
  R CallStaticArgs(std::string_view method, const JavaArgs& args) const {
    return ReadJavaResult<R>(def_->CallStatic(method, args, JavaResult<R>::Type()));
  }
  template <class T>
  T GetStatic(std::string_view field) const {
    return JavaResult<T>::From(def_->GetStatic(field, JavaResult<T>::Type()));
  }
  void SetStatic(std::string_view field, JavaValue value) const { def_->SetStatic(field, std::move(value)); }

 private:
  std::shared_ptr<JavaClassDef> def_;
};

}  // namespace platform
