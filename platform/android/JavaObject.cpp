/*
 * Routes calls and static field reads from an object reference to the class its instance points
 * at. They go through Require first, so a null reference raises a Java exception instead of being
 * dereferenced, while the name and type queries simply answer for null.
 */
#include "platform/android/JavaObject.h"

#include "platform/android/JavaClassDef.h"
#include "platform/android/JavaException.h"

namespace platform {

std::string JavaObject::ClassName() const { return instance_ ? instance_->javaClass->Name() : std::string(); }

bool JavaObject::IsInstanceOf(std::string_view typeName) const {
  return instance_ && instance_->javaClass->IsA(typeName);
}

const JavaInstance& JavaObject::Require(std::string_view what) const {
  if (!instance_) {
    throw JavaException("java.lang.NullPointerException",
                        "Attempt to use " + std::string(what) + " on a null object reference");
  }
  return *instance_;
}

JavaValue JavaObject::Invoke(std::string_view method, const JavaArgs& args, const JavaType& result) const {
  // The reference itself is passed on as self, which lets the body reach the per-object state.
  return Require("method " + std::string(method)).javaClass->CallMethod(*this, method, args, result);
}

JavaValue JavaObject::InvokeStatic(std::string_view method, const JavaArgs& args, const JavaType& result) const {
  // The object only supplies the class; the body gets a null self.
  return Require("static method " + std::string(method)).javaClass->CallStatic(method, args, result);
}

JavaValue JavaObject::GetStaticValue(std::string_view field, const JavaType& type) const {
  return Require("static field " + std::string(field)).javaClass->GetStatic(field, type);
}

}  // namespace platform
