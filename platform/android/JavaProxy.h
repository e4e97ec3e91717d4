#pragma once
// A Java-interface proxy: a C++ object that the Java side sees as an object
// implementing `InterfaceName()`. The Java side calls it through Invoke with
// the interface method's name and arguments; a subclass answers the methods it
// implements and leaves the rest to the base, which raises the Java error.
// Held by shared_ptr; the Java side keeps the proxy alive while it holds it.

#include <string>
#include <vector>

namespace platform {

class JavaValue;
using JavaArgs = std::vector<JavaValue>;

class JavaProxy {
 public:
  explicit JavaProxy(std::string interfaceName);
  virtual ~JavaProxy();

  const std::string& InterfaceName() const { return interfaceName_; }

  // Called from the Java side, on whatever thread the Java side is on.
  virtual JavaValue Invoke(const std::string& method, const JavaArgs& args);

 private:
  std::string interfaceName_;
};

}  // namespace platform
