#pragma once
// The one failure a texture load reports: which file (or buffer name) and why.
// Loading is all-or-nothing, so catching this leaves every earlier texture as
// it was.

#include <stdexcept>
#include <string>

namespace engine {

class TextureError : public std::runtime_error {
 public:
  TextureError(std::string source, std::string reason)
      : std::runtime_error("cannot load texture '" + source + "': " + reason),
        source_(std::move(source)),
        reason_(std::move(reason)) {}

  const std::string& Source() const { return source_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string source_;
  std::string reason_;
};

}  // namespace engine
