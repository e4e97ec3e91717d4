/*
 * Answers an interface call that reaches the base class by raising the Java error for a missing
 * method.
 */
#include "platform/android/JavaProxy.h"

#include <utility>

#include "platform/android/JavaException.h"
#include "platform/android/JavaValue.h"

namespace platform {

JavaProxy::JavaProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}

JavaProxy::~JavaProxy() = default;

JavaValue JavaProxy::Invoke(const std::string& method, const JavaArgs& args) {
  // No result type is known here, so the shape stops at the parenthesis, as in "onDone(I)" for one
  // int.
  std::string shape = "(";
  for (const JavaValue& arg : args) shape += arg.Descriptor();
  throw JavaException("java.lang.NoSuchMethodError",
                      "proxy for " + interfaceName_ + " does not implement " + method + shape + ")");
}

}  // namespace platform
