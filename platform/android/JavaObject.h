#pragma once
// A reference to a Java object of the in-process bridge: copies refer to the
// same object, and a default-made JavaObject is Java null. Calls are checked
// against the shapes its class declares: a missing method or one of another
// shape (argument kinds, count, result kind) raises JavaException, as Java
// would. Static calls made through an object resolve against its class.

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/android/JavaValue.h"

namespace platform {

class JavaClassDef;

// The object behind a reference: its class and whatever the stand-in that
// made it keeps per object (a toast's text, say).
struct JavaInstance {
  std::shared_ptr<JavaClassDef> javaClass;
  std::any state;
};

class JavaObject {
 public:
  JavaObject() = default;
  explicit JavaObject(std::shared_ptr<JavaInstance> instance) : instance_(std::move(instance)) {}

  bool IsNull() const { return !instance_; }
  explicit operator bool() const { return !IsNull(); }
  // Empty for null.
  std::string ClassName() const;
  // Its class, one of the class's supertypes, or java.lang.Object; false for null.
  bool IsInstanceOf(std::string_view typeName) const;

  template <class R = void, class... A>
  R Call(std::string_view method, A&&... args) const {
    return ReadJavaResult<R>(Invoke(method, JavaArgs{JavaValue(std::forward<A>(args))...}, JavaResult<R>::Type()));
  }
  template <class R = void>
  R CallArgs(std::string_view method, const JavaArgs& args) const {
    return ReadJavaResult<R>(Invoke(method, args, JavaResult<R>::Type()));
  }
  template <class R = void, class... A>
  R CallStatic(std::string_view method, A&&... args) const {
    return ReadJavaResult<R>(InvokeStatic(method, JavaArgs{JavaValue(std::forward<A>(args))...}, JavaResult<R>::Type()));
  }
  template <class R = void>
  R CallStaticArgs(std::string_view method, const JavaArgs& args) const {
    return ReadJavaResult<R>(InvokeStatic(method, args, JavaResult<R>::Type()));
  }
  template <class T>
  T GetStatic(std::string_view field) const {
    return JavaResult<T>::From(GetStaticValue(field, JavaResult<T>::Type()));
  }

  // The stand-in's own per-object state, or nullptr if it holds another type.
  template <class T>
  T* State() const {
    return instance_ ? std::any_cast<T>(&instance_->state) : nullptr;
  }

  const std::shared_ptr<JavaInstance>& Instance() const { return instance_; }

  // The untyped forms the templates above use; `result` is the shape the
  // caller reads the result as.
  JavaValue Invoke(std::string_view method, const JavaArgs& args, const JavaType& result) const;
  JavaValue InvokeStatic(std::string_view method, const JavaArgs& args, const JavaType& result) const;
  JavaValue GetStaticValue(std::string_view field, const JavaType& type) const;

  bool operator==(const JavaObject& other) const { return instance_ == other.instance_; }

 private:
  // Throws NullPointerException naming `what` when this is null.
  const JavaInstance& Require(std::string_view what) const;

  std::shared_ptr<JavaInstance> instance_;
};

template <>
struct JavaResult<JavaObject> {
  static JavaType Type() { return JavaType::Object(); }
  static JavaObject From(const JavaValue& value) { return value.AsObject(); }
};

}  // namespace platform
