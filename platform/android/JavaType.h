#pragma once
// The Java types the bridge knows, written and read as JNI type descriptors
// ("I", "Ljava/lang/String;", "(Landroid/app/Activity;)V"). Stand-in classes
// declare their methods with descriptors so that every call is checked against
// a real Java shape, and errors name the shape the caller asked for.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

enum class JavaKind { Void, Boolean, Int, Long, Float, Double, String, StringArray, Object };

struct JavaType {
  JavaKind kind = JavaKind::Void;
  // Object only: the dotted class or interface name; empty means "any object"
  // (how a caller asking for an object result is matched).
  std::string className;

  static JavaType Object(std::string className = {}) { return {JavaKind::Object, std::move(className)}; }

  // One field descriptor; throws std::invalid_argument for anything else,
  // including arrays other than String[], which no stand-in needs.
  static JavaType Parse(std::string_view descriptor);
  std::string Descriptor() const;

  bool operator==(const JavaType&) const = default;
};

struct JavaSignature {
  std::vector<JavaType> params;
  JavaType result;

  // A method descriptor "(<params>)<result>"; throws std::invalid_argument.
  static JavaSignature Parse(std::string_view descriptor);
  std::string Descriptor() const;

  bool operator==(const JavaSignature&) const = default;
};

inline constexpr std::string_view kJavaObjectClass = "java.lang.Object";

}  // namespace platform
