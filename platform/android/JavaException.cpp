/*
 * Keeps a Java error's two parts and joins them for what().
 */
#include "platform/android/JavaException.h"

#include <utility>

namespace platform {

// The base is initialized first, so both strings are read before they are moved.
JavaException::JavaException(std::string javaClassName, std::string detail)
    : std::runtime_error(javaClassName + ": " + detail),
      javaClassName_(std::move(javaClassName)),
      detail_(std::move(detail)) {}

}  // namespace platform
