/*
 * Stores and reads the values that bridge calls carry. Kind() is the variant's index cast to the
 * enum, so the two lists must keep the same order. Constructors fold null pointers, empty
 * optionals and null references into the one Java null, which the reference readers turn back into
 * their own null. Fits decides whether a value may go where a type is declared, and Descriptor
 * words it for errors. No reader or check converts between number kinds.
 */
#include "platform/android/JavaValue.h"

#include <algorithm>

#include "platform/android/JavaClassDef.h"
#include "platform/android/JavaException.h"
#include "platform/android/JavaObject.h"

namespace platform {
namespace {

const char* KindName(JavaValueKind kind) {
  switch (kind) {
    case JavaValueKind::Null: return "null";
    case JavaValueKind::Boolean: return "boolean";
    case JavaValueKind::Int: return "int";
    case JavaValueKind::Long: return "long";
    case JavaValueKind::Float: return "float";
    case JavaValueKind::Double: return "double";
    case JavaValueKind::String: return "java.lang.String";
    case JavaValueKind::StringArray: return "java.lang.String[]";
    case JavaValueKind::Object: return "object";
    case JavaValueKind::Runnable: return "java.lang.Runnable";
    case JavaValueKind::Proxy: return "proxy";
  }
  return "?";
}

// Being noreturn lets the readers below end with this call and no return statement.
[[noreturn]] void CastFailure(JavaValueKind from, const char* to) {
  throw JavaException("java.lang.ClassCastException", std::string(KindName(from)) + " cannot be cast to " + to);
}

}  // namespace

JavaValue::JavaValue(const char* value) {
  // Constructing a std::string from a null pointer is undefined, so null stays the default Java
  // null.
  if (value) value_ = std::string(value);
}

JavaValue::JavaValue(const JavaString& value) {
  if (value) value_ = *value;
}

JavaValue::JavaValue(const std::optional<std::vector<std::string>>& value) {
  if (value) value_ = *value;
}

JavaValue::JavaValue(const JavaObject& object) {
  // The shared instance is stored, so the value and the object name the same thing. Storing a null
  // pointer would give the value the Object kind, and Fits and Descriptor would then dereference
  // it.
  if (object.Instance()) value_ = object.Instance();
}

JavaValue::JavaValue(const JavaRunnable& runnable) {
  // Storing a null runnable would make IsNull false and hide it from the null checks.
  if (!runnable.IsNull()) value_ = runnable;
}

// A primitive has no null form, so Java null raises a ClassCastException here, as any other kind
// does.
bool JavaValue::AsBool() const {
  if (const auto* value = std::get_if<bool>(&value_)) return *value;
  CastFailure(Kind(), "boolean");
}

std::int32_t JavaValue::AsInt() const {
  if (const auto* value = std::get_if<std::int32_t>(&value_)) return *value;
  CastFailure(Kind(), "int");
}

std::int64_t JavaValue::AsLong() const {
  // The kind must match exactly: a value made from the int 5 raises "int cannot be cast to long".
  if (const auto* value = std::get_if<std::int64_t>(&value_)) return *value;
  CastFailure(Kind(), "long");
}

float JavaValue::AsFloat() const {
  if (const auto* value = std::get_if<float>(&value_)) return *value;
  CastFailure(Kind(), "float");
}

double JavaValue::AsDouble() const {
  if (const auto* value = std::get_if<double>(&value_)) return *value;
  CastFailure(Kind(), "double");
}

JavaString JavaValue::AsString() const {
  if (IsNull()) return std::nullopt;
  if (const auto* value = std::get_if<std::string>(&value_)) return *value;
  CastFailure(Kind(), "java.lang.String");
}

std::optional<std::vector<std::string>> JavaValue::AsStringArray() const {
  if (IsNull()) return std::nullopt;
  if (const auto* value = std::get_if<std::vector<std::string>>(&value_)) return *value;
  CastFailure(Kind(), "java.lang.String[]");
}

JavaObject JavaValue::AsObject() const {
  if (IsNull()) return JavaObject();
  // Strings, runnables and proxies have no JavaInstance, so they raise here even though Fits
  // accepts them for java.lang.Object.
  if (const auto* value = std::get_if<std::shared_ptr<JavaInstance>>(&value_)) return JavaObject(*value);
  CastFailure(Kind(), "an object of a bridge class");
}

JavaRunnable JavaValue::AsRunnable() const {
  if (IsNull()) return JavaRunnable();
  if (const auto* value = std::get_if<JavaRunnable>(&value_)) return *value;
  CastFailure(Kind(), "java.lang.Runnable");
}

std::shared_ptr<JavaProxy> JavaValue::AsProxy() const {
  if (IsNull()) return nullptr;
  if (const auto* value = std::get_if<std::shared_ptr<JavaProxy>>(&value_)) return *value;
  CastFailure(Kind(), "an interface proxy");
}

// Primitives need exactly their own kind, and null fits only reference types. Void fits nothing,
// not even null, which is why Dispatch tests void results separately. Object types fall through to
// the second switch, where the class name decides.
bool JavaValue::Fits(const JavaType& type) const {
  switch (type.kind) {
    case JavaKind::Void: return false;
    case JavaKind::Boolean: return Kind() == JavaValueKind::Boolean;
    case JavaKind::Int: return Kind() == JavaValueKind::Int;
    case JavaKind::Long: return Kind() == JavaValueKind::Long;
    case JavaKind::Float: return Kind() == JavaValueKind::Float;
    case JavaKind::Double: return Kind() == JavaValueKind::Double;
    case JavaKind::String: return IsNull() || Kind() == JavaValueKind::String;
    case JavaKind::StringArray: return IsNull() || Kind() == JavaValueKind::StringArray;
    case JavaKind::Object: break;
  }
  const std::string& name = type.className;
  const bool anyObject = name.empty() || name == kJavaObjectClass;
  switch (Kind()) {
    case JavaValueKind::Null: return true;
    // Only Object and CharSequence are known as a string's supertypes; a parameter declared as
    // java.lang.Comparable refuses it.
    case JavaValueKind::String: return anyObject || name == "java.lang.CharSequence";
    case JavaValueKind::StringArray: return anyObject;
    // The kind was just checked, so std::get cannot throw. The object's class answers for its
    // listed supertypes.
    case JavaValueKind::Object: return anyObject || std::get<std::shared_ptr<JavaInstance>>(value_)->javaClass->IsA(name);
    case JavaValueKind::Runnable: return anyObject || name == "java.lang.Runnable";
    // A proxy has one interface name and no supertype list, so a parent interface does not match.
    case JavaValueKind::Proxy: return anyObject || std::get<std::shared_ptr<JavaProxy>>(value_)->InterfaceName() == name;
    // Primitives are not boxed: an int does not fit java.lang.Object.
    default: return false;
  }
}

std::string JavaValue::Descriptor() const {
  switch (Kind()) {
    // Null carries no type of its own, so errors show it as java.lang.Object even where a String
    // was meant.
    case JavaValueKind::Null: return JavaType::Object().Descriptor();
    case JavaValueKind::Boolean: return "Z";
    case JavaValueKind::Int: return "I";
    case JavaValueKind::Long: return "J";
    case JavaValueKind::Float: return "F";
    case JavaValueKind::Double: return "D";
    case JavaValueKind::String: return JavaType{JavaKind::String, {}}.Descriptor();
    case JavaValueKind::StringArray: return JavaType{JavaKind::StringArray, {}}.Descriptor();
    case JavaValueKind::Object:
      // This names the object's own class, not the parameter type it may have been matched
      // against.
      return JavaType::Object(std::get<std::shared_ptr<JavaInstance>>(value_)->javaClass->Name()).Descriptor();
    case JavaValueKind::Runnable: return JavaType::Object("java.lang.Runnable").Descriptor();
    case JavaValueKind::Proxy:
      return JavaType::Object(std::get<std::shared_ptr<JavaProxy>>(value_)->InterfaceName()).Descriptor();
  }
  return "?";
}

std::string JavaResult<std::string>::From(const JavaValue& value) {
  // A value of another kind already raises ClassCastException inside AsString, so only null is
  // left to test.
  JavaString text = value.AsString();
  if (!text) {
    throw JavaException("java.lang.NullPointerException",
                        "the Java string is null; read it as JavaString to tell null from \"\"");
  }
  // The optional is a local copy, so moving out of it leaves the value untouched.
  return *std::move(text);
}

std::vector<std::string> JavaResult<std::vector<std::string>>::From(const JavaValue& value) {
  auto strings = value.AsStringArray();
  if (!strings) throw JavaException("java.lang.NullPointerException", "the Java string array is null");
  return *std::move(strings);
}

// Two strings become two String arguments, matching a method with two String parameters, not one
// taking String[]. An empty vector gives a call without arguments.
JavaArgs ToJavaArgs(const std::vector<std::string>& strings) {
  JavaArgs args;
  args.reserve(strings.size());
  for (const std::string& text : strings) args.emplace_back(text);
  return args;
}

}  // namespace platform
