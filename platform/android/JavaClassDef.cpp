/*
 * Keeps the C++ bodies behind one Java class and routes calls and static field accesses to them.
 * Building parses each JNI descriptor once and appends to a method list; a call walks that list,
 * runs the first match and checks what it returned. The method list has no lock, so building and
 * unloading must not overlap with calls, while static fields have their own mutex. Failed lookups
 * surface as Java exceptions, and misuse while building as standard C++ ones.
 */
#include "platform/android/JavaClassDef.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/android/JavaException.h"

namespace platform {
namespace {

// A result type with an empty class name accepts any object result. A named class must equal the
// declared one exactly, without looking at supertypes, and a String result never answers a request
// for an object because it is a separate kind.
bool ResultMatches(const JavaType& declared, const JavaType& asked) {
  if (declared.kind != asked.kind) return false;
  return asked.kind != JavaKind::Object || asked.className.empty() || asked.className == declared.className;
}

// Built from the values actually passed, so a null argument is written as java.lang.Object:
// show(null, 1) read as void gives "show(Ljava/lang/Object;I)V".
std::string AskedShape(std::string_view name, const JavaArgs& args, const JavaType& result) {
  std::string shape = std::string(name) + "(";
  for (const JavaValue& arg : args) shape += arg.Descriptor();
  return shape + ")" + result.Descriptor();
}

}  // namespace

JavaClassDef::JavaClassDef(std::string name, std::vector<std::string> supertypes)
    : name_(std::move(name)), supertypes_(std::move(supertypes)) {}

// The supertype list is flat: an interface of a superclass counts only if it is listed here too.
bool JavaClassDef::IsA(std::string_view typeName) const {
  return typeName == name_ || typeName == kJavaObjectClass ||
         std::find(supertypes_.begin(), supertypes_.end(), typeName) != supertypes_.end();
}

void JavaClassDef::RequireBuilding() const {
  if (frozen_) throw std::logic_error("Java class " + name_ + " is already registered; build it before");
}

void JavaClassDef::AddMethod(std::string name, bool isStatic, std::string_view descriptor, JavaMethodBody body) {
  RequireBuilding();
  // Without this check an empty body would fail only when called, and Dispatch would report that
  // as a java.lang.RuntimeException.
  if (!body) throw std::invalid_argument("Java method " + name_ + "." + name + " has no body");
  // Parse throws before anything is appended, so a bad descriptor leaves the list unchanged.
  // Duplicates are kept, and the earlier one wins in Dispatch.
  methods_.push_back({std::move(name), isStatic, JavaSignature::Parse(descriptor), std::move(body)});
}

JavaClassDef& JavaClassDef::StaticMethod(std::string name, std::string_view descriptor, JavaMethodBody body) {
  AddMethod(std::move(name), true, descriptor, std::move(body));
  return *this;
}

JavaClassDef& JavaClassDef::Method(std::string name, std::string_view descriptor, JavaMethodBody body) {
  AddMethod(std::move(name), false, descriptor, std::move(body));
  return *this;
}

JavaClassDef& JavaClassDef::StaticField(std::string name, std::string_view descriptor, JavaValue initial) {
  RequireBuilding();
  JavaType type = JavaType::Parse(descriptor);
  if (type.kind == JavaKind::Void) throw std::invalid_argument("Java field " + name + " cannot be void");
  // The default initial value is Java null, which fits only reference types, so an "I" field must
  // be given an int here.
  if (!initial.Fits(type)) throw std::invalid_argument("Java field " + name_ + "." + name + ": bad initial value");
  std::lock_guard lock(fieldsMutex_);
  // Declaring the same name again replaces the type and value, so for fields the last declaration
  // wins.
  fields_[std::move(name)] = {std::move(type), std::move(initial)};
  return *this;
}

void JavaClassDef::Unload() {
  // Dispatch keeps a pointer into this vector while a body runs, so clearing it during a call
  // would leave that pointer dangling.
  methods_.clear();
  std::lock_guard lock(fieldsMutex_);
  fields_.clear();
}

JavaValue JavaClassDef::CallStatic(std::string_view name, const JavaArgs& args, const JavaType& result) const {
  return Dispatch(JavaObject(), true, name, args, result);
}

JavaValue JavaClassDef::CallMethod(const JavaObject& self, std::string_view name, const JavaArgs& args,
                                   const JavaType& result) const {
  return Dispatch(self, false, name, args, result);
}

JavaValue JavaClassDef::Dispatch(const JavaObject& self, bool isStatic, std::string_view name, const JavaArgs& args,
                                 const JavaType& result) const {
  const MethodDef* found = nullptr;
  // The first method that fits wins, not the most specific. If f(Object) is declared before
  // f(String), then f("x") runs the Object one; declare narrower overloads first. A null argument
  // fits any reference parameter.
  for (const MethodDef& method : methods_) {
    if (method.isStatic != isStatic || method.name != name) continue;
    if (method.signature.params.size() != args.size()) continue;
    if (!ResultMatches(method.signature.result, result)) continue;
    bool fits = true;
    for (size_t i = 0; i < args.size() && fits; ++i) fits = args[i].Fits(method.signature.params[i]);
    if (fits) {
      found = &method;
      break;
    }
  }
  if (!found) {
    throw JavaException("java.lang.NoSuchMethodError", std::string(isStatic ? "no static method " : "no method ") +
                                                           AskedShape(name, args, result) + " in class " + name_);
  }

  JavaValue value;
  // The body runs with no lock held, so it may call methods or use static fields of this same
  // class. JavaException derives from std::runtime_error, so its handler has to come first;
  // otherwise the error would be wrapped again and lose its Java class name.
  try {
    value = found->body(self, args);
  } catch (const JavaException&) {
    throw;
  } catch (const std::exception& error) {
    throw JavaException("java.lang.RuntimeException", error.what());
  } catch (...) {
    throw JavaException("java.lang.RuntimeException", "unknown failure in " + name_ + "." + found->name);
  }
  // A body returning the wrong kind is a fault of the stand-in, not of the caller.
  if (found->signature.result.kind == JavaKind::Void ? !value.IsNull() : !value.Fits(found->signature.result)) {
    throw std::logic_error("Java stand-in " + name_ + "." + found->name + found->signature.Descriptor() +
                           " returned a " + value.Descriptor());
  }
  return value;
}

JavaValue JavaClassDef::GetStatic(std::string_view name, const JavaType& type) const {
  std::lock_guard lock(fieldsMutex_);
  const auto field = fields_.find(name);
  // The declared type is compared, not the current value, so a field holding null is still found
  // by its type.
  if (field == fields_.end() || !ResultMatches(field->second.type, type)) {
    throw JavaException("java.lang.NoSuchFieldError", "no static field " + std::string(name) + " of type " +
                                                          type.Descriptor() + " in class " + name_);
  }
  return field->second.value;
}

void JavaClassDef::SetStatic(std::string_view name, JavaValue value) {
  std::lock_guard lock(fieldsMutex_);
  const auto field = fields_.find(name);
  if (field == fields_.end()) {
    throw JavaException("java.lang.NoSuchFieldError", "no static field " + std::string(name) + " in class " + name_);
  }
  // There is no widening: an int is refused by a "J" field, while null is accepted by any
  // reference field. The old value stays when this throws.
  if (!value.Fits(field->second.type)) {
    throw JavaException("java.lang.IllegalArgumentException", "static field " + name_ + "." + std::string(name) +
                                                                  " of type " + field->second.type.Descriptor() +
                                                                  " cannot hold a " + value.Descriptor());
  }
  field->second.value = std::move(value);
}

}  // namespace platform
