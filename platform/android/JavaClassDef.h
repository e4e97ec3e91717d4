#pragma once
// A Java class of the in-process bridge: its name, the types it can be passed
// as, and its static methods, instance methods and static fields, each
// declared with a JNI descriptor and implemented by a C++ function. A class
// is built first and then registered with a JavaVm, after which its methods
// are fixed; static fields stay writable, from any thread.
//
// A call finds the method by name, static or not, whose parameters accept the
// arguments and whose result kind is the one asked for; anything else is a
// java.lang.NoSuchMethodError naming the shape asked for. Methods are looked
// up on the class itself only (no inherited methods).

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/android/JavaObject.h"
#include "platform/android/JavaType.h"
#include "platform/android/JavaValue.h"

namespace platform {

// `self` is the object for an instance method and null for a static one.
using JavaMethodBody = std::function<JavaValue(const JavaObject& self, const JavaArgs& args)>;

class JavaClassDef {
 public:
  // `supertypes`: superclasses and interfaces, dotted; java.lang.Object is implied.
  explicit JavaClassDef(std::string name, std::vector<std::string> supertypes = {});

  JavaClassDef(const JavaClassDef&) = delete;
  JavaClassDef& operator=(const JavaClassDef&) = delete;

  const std::string& Name() const { return name_; }
  bool IsA(std::string_view typeName) const;

  // Building; std::logic_error once registered, std::invalid_argument for a
  // bad descriptor.
  JavaClassDef& StaticMethod(std::string name, std::string_view descriptor, JavaMethodBody body);
  JavaClassDef& Method(std::string name, std::string_view descriptor, JavaMethodBody body);
  JavaClassDef& StaticField(std::string name, std::string_view descriptor, JavaValue initial = {});
  void Freeze() { frozen_ = true; }
  // Drops every method and field, and with them what their bodies hold
  // (which may be objects of this very class). For the VM going away, when no
  // call can be running.
  void Unload();

  // Calls. A JavaException from the body passes through; any other failure
  // inside it reaches the caller as java.lang.RuntimeException, since to the
  // caller it happened on the Java side.
  JavaValue CallStatic(std::string_view name, const JavaArgs& args, const JavaType& result) const;
  JavaValue CallMethod(const JavaObject& self, std::string_view name, const JavaArgs& args,
                       const JavaType& result) const;

  JavaValue GetStatic(std::string_view name, const JavaType& type) const;
  void SetStatic(std::string_view name, JavaValue value);

 private:
  struct MethodDef {
    std::string name;
    bool isStatic = false;
    JavaSignature signature;
    JavaMethodBody body;
  };
  struct FieldDef {
    JavaType type;
    JavaValue value;
  };

  void AddMethod(std::string name, bool isStatic, std::string_view descriptor, JavaMethodBody body);
  JavaValue Dispatch(const JavaObject& self, bool isStatic, std::string_view name, const JavaArgs& args,
                     const JavaType& result) const;
  void RequireBuilding() const;

  std::string name_;
  std::vector<std::string> supertypes_;
  std::vector<MethodDef> methods_;
  bool frozen_ = false;

  mutable std::mutex fieldsMutex_;
  std::map<std::string, FieldDef, std::less<>> fields_;
};

}  // namespace platform
