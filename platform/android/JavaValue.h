#pragma once
// One value crossing the Java bridge: an argument, a result or a static
// field. Java null is its own kind and stands for a null string, string array,
// object, runnable or proxy alike, as in Java. Object values are references:
// copies name the same object.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/android/JavaProxy.h"
#include "platform/android/JavaRunnable.h"
#include "platform/android/JavaType.h"

namespace platform {

class JavaObject;
struct JavaInstance;

// A Java String as C++ sees it: nullopt is Java null, distinct from "".
using JavaString = std::optional<std::string>;

enum class JavaValueKind { Null, Boolean, Int, Long, Float, Double, String, StringArray, Object, Runnable, Proxy };

class JavaValue {
 public:
  JavaValue() = default;
  JavaValue(std::nullptr_t) {}
  // A template so that pointers and lambdas do not turn into booleans.
  template <std::same_as<bool> B>
  JavaValue(B value) : value_(static_cast<bool>(value)) {}
  JavaValue(int value) : value_(std::int32_t{value}) {}
  JavaValue(long value) : value_(std::int64_t{value}) {}
  JavaValue(long long value) : value_(static_cast<std::int64_t>(value)) {}
  JavaValue(float value) : value_(value) {}
  JavaValue(double value) : value_(value) {}
  JavaValue(const char* value);
  JavaValue(std::string_view value) : value_(std::string(value)) {}
  JavaValue(std::string value) : value_(std::move(value)) {}
  JavaValue(const JavaString& value);
  JavaValue(std::vector<std::string> value) : value_(std::move(value)) {}
  JavaValue(const std::optional<std::vector<std::string>>& value);
  JavaValue(const JavaObject& object);
  JavaValue(const JavaRunnable& runnable);
  template <std::derived_from<JavaProxy> P>
  JavaValue(std::shared_ptr<P> proxy) {
    if (proxy) value_ = std::shared_ptr<JavaProxy>(std::move(proxy));
  }

  JavaValueKind Kind() const { return static_cast<JavaValueKind>(value_.index()); }
  bool IsNull() const { return Kind() == JavaValueKind::Null; }

  // Each raises JavaException (ClassCastException) for a value of another kind;
  // the reference kinds read null as their own null.
  bool AsBool() const;
  std::int32_t AsInt() const;
  std::int64_t AsLong() const;
  float AsFloat() const;
  double AsDouble() const;
  JavaString AsString() const;
  std::optional<std::vector<std::string>> AsStringArray() const;
  JavaObject AsObject() const;
  JavaRunnable AsRunnable() const;
  std::shared_ptr<JavaProxy> AsProxy() const;

  // Whether Java would accept this value where `type` is declared.
  bool Fits(const JavaType& type) const;
  // The type this value is passed as, for the shape written in errors.
  std::string Descriptor() const;

  bool operator==(const JavaValue& other) const = default;

 private:
  std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string,
               std::vector<std::string>, std::shared_ptr<JavaInstance>, JavaRunnable,
               std::shared_ptr<JavaProxy>>
      value_;
};

// How a C++ result type asks for, and reads, a Java result: Call<R>,
// CallStatic<R> and GetStatic<T> use it. std::string reads a Java null as a
// NullPointerException; ask for JavaString to see the null.
template <class R>
struct JavaResult;

template <>
struct JavaResult<void> {
  static JavaType Type() { return {JavaKind::Void, {}}; }
};
template <class T, JavaKind kind, T (JavaValue::*read)() const>
struct JavaDirectResult {
  static JavaType Type() { return {kind, {}}; }
  static T From(const JavaValue& value) { return (value.*read)(); }
};
template <>
struct JavaResult<bool> : JavaDirectResult<bool, JavaKind::Boolean, &JavaValue::AsBool> {};
template <>
struct JavaResult<std::int32_t> : JavaDirectResult<std::int32_t, JavaKind::Int, &JavaValue::AsInt> {};
template <>
struct JavaResult<std::int64_t> : JavaDirectResult<std::int64_t, JavaKind::Long, &JavaValue::AsLong> {};
template <>
struct JavaResult<float> : JavaDirectResult<float, JavaKind::Float, &JavaValue::AsFloat> {};
template <>
struct JavaResult<double> : JavaDirectResult<double, JavaKind::Double, &JavaValue::AsDouble> {};
template <>
struct JavaResult<JavaString> : JavaDirectResult<JavaString, JavaKind::String, &JavaValue::AsString> {};
template <>
struct JavaResult<std::string> {
  static JavaType Type() { return {JavaKind::String, {}}; }
  static std::string From(const JavaValue& value);
};
template <>
struct JavaResult<std::vector<std::string>> {
  static JavaType Type() { return {JavaKind::StringArray, {}}; }
  static std::vector<std::string> From(const JavaValue& value);
};
template <class R>
R ReadJavaResult(const JavaValue& value) {
  if constexpr (std::is_void_v<R>) {
    return;
  } else {
    return JavaResult<R>::From(value);
  }
}

// Each string as one argument, for host methods that take an array spread out.
JavaArgs ToJavaArgs(const std::vector<std::string>& strings);

}  // namespace platform
