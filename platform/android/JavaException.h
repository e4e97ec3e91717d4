#pragma once
// An error raised by the Java side of the bridge, carried to the C++ caller as
// an ordinary exception. what() reads like a Java error's text, class name
// first ("java.lang.NoSuchMethodError: ..."), because callers log it as such.

#include <stdexcept>
#include <string>

namespace platform {

class JavaException : public std::runtime_error {
 public:
  JavaException(std::string javaClassName, std::string detail);

  const std::string& JavaClassName() const { return javaClassName_; }
  const std::string& Detail() const { return detail_; }

 private:
  std::string javaClassName_;
  std::string detail_;
};

}  // namespace platform
