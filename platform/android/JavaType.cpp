/*
 * Translates between JNI descriptor text and the types the bridge models. One recursive reader
 * consumes a single type from the front of a view; the field parser calls it once, the method
 * parser once per parameter and once for the result, and both then insist that no text is left.
 * Class names are dotted in memory and slashed in descriptors.
 */
#include "platform/android/JavaType.h"

#include <algorithm>
#include <stdexcept>

namespace platform {
namespace {

// Reads one field descriptor from the front of `text` and removes it.
JavaType TakeType(std::string_view& text, std::string_view whole) {
  auto bad = [&] { return std::invalid_argument("bad Java type descriptor: " + std::string(whole)); };
  if (text.empty()) throw bad();
  const char tag = text.front();
  auto simple = [&](JavaKind kind) {
    text.remove_prefix(1);
    return JavaType{kind, {}};
  };
  switch (tag) {
    case 'V': return simple(JavaKind::Void);
    case 'Z': return simple(JavaKind::Boolean);
    case 'I': return simple(JavaKind::Int);
    case 'J': return simple(JavaKind::Long);
    case 'F': return simple(JavaKind::Float);
    case 'D': return simple(JavaKind::Double);
    case '[': {
      text.remove_prefix(1);
      const JavaType element = TakeType(text, whole);
      // Both "[I" and "[[Ljava/lang/String;" end here, since the element must itself be a String.
      if (element.kind != JavaKind::String) throw bad();
      return {JavaKind::StringArray, {}};
    }
    case 'L': {
      const auto end = text.find(';');
      // "L;" is refused because its empty name would otherwise mean "any object".
      if (end == std::string_view::npos || end == 1) throw bad();
      // For "Landroid/app/Activity;I", end is 21: the name takes the 20 characters between, and
      // "I" is left for the next read.
      std::string name(text.substr(1, end - 1));
      std::replace(name.begin(), name.end(), '/', '.');
      text.remove_prefix(end + 1);
      // String gets its own kind, so a parsed Object type never carries this name.
      if (name == "java.lang.String") return {JavaKind::String, {}};
      return JavaType::Object(std::move(name));
    }
    default: throw bad();
  }
}

}  // namespace

JavaType JavaType::Parse(std::string_view descriptor) {
  std::string_view rest = descriptor;
  JavaType type = TakeType(rest, descriptor);
  // "V" alone passes here, so a caller that cannot take void must refuse it, as StaticField does.
  if (!rest.empty()) throw std::invalid_argument("bad Java type descriptor: " + std::string(descriptor));
  return type;
}

std::string JavaType::Descriptor() const {
  switch (kind) {
    case JavaKind::Void: return "V";
    case JavaKind::Boolean: return "Z";
    case JavaKind::Int: return "I";
    case JavaKind::Long: return "J";
    case JavaKind::Float: return "F";
    case JavaKind::Double: return "D";
    case JavaKind::String: return "Ljava/lang/String;";
    case JavaKind::StringArray: return "[Ljava/lang/String;";
    case JavaKind::Object: {
      // "Any object" is written as java.lang.Object, and parsing that back gives a named type that
      // compares unequal to the unnamed one.
      std::string name = className.empty() ? std::string(kJavaObjectClass) : className;
      std::replace(name.begin(), name.end(), '.', '/');
      return "L" + name + ";";
    }
  }
  return "?";
}

JavaSignature JavaSignature::Parse(std::string_view descriptor) {
  auto bad = [&] { return std::invalid_argument("bad Java method descriptor: " + std::string(descriptor)); };
  std::string_view rest = descriptor;
  if (rest.empty() || rest.front() != '(') throw bad();
  rest.remove_prefix(1);
  JavaSignature signature;
  while (!rest.empty() && rest.front() != ')') {
    JavaType param = TakeType(rest, descriptor);
    if (param.kind == JavaKind::Void) throw bad();
    signature.params.push_back(std::move(param));
  }
  // The loop also stops when the text runs out, as with "(I", so a missing parenthesis is caught
  // here.
  if (rest.empty()) throw bad();
  rest.remove_prefix(1);
  signature.result = TakeType(rest, descriptor);
  if (!rest.empty()) throw bad();
  return signature;
}

std::string JavaSignature::Descriptor() const {
  std::string text = "(";
  for (const JavaType& param : params) text += param.Descriptor();
  return text + ")" + result.Descriptor();
}

}  // namespace platform
