#pragma once
// Failures raised by the engine. Each carries a type name, a message and where
// it came from, so handlers can log "prefix + message" and the engine's own
// guard can log the full description.

#include <exception>
#include <stdexcept>
#include <string>

namespace engine {

class EngineError : public std::runtime_error {
 public:
  EngineError(std::string type, const std::string& message, std::string where = {})
      : std::runtime_error(message), type_(std::move(type)), where_(std::move(where)) {}
  const std::string& Type() const { return type_; }
  const std::string& Where() const { return where_; }

 private:
  std::string type_;
  std::string where_;
};

// Using a reference whose target is absent or destroyed.
class NullReferenceError : public EngineError {
 public:
  explicit NullReferenceError(const std::string& what, std::string where = {})
      : EngineError("NullReferenceException", what, std::move(where)) {}
};

class IndexOutOfRangeError : public EngineError {
 public:
  explicit IndexOutOfRangeError(const std::string& what, std::string where = {})
      : EngineError("IndexOutOfRangeException", what, std::move(where)) {}
};

class ArgumentError : public EngineError {
 public:
  explicit ArgumentError(const std::string& what, std::string where = {})
      : EngineError("ArgumentException", what, std::move(where)) {}
};

struct FailureInfo {
  std::string type;     // e.g. "NullReferenceException"
  std::string message;  // what handlers log after their own prefix
  std::string where;    // source, when known

  // "Type: message", the full description some handlers log.
  std::string Description() const { return type + ": " + message; }
};

// Describes whatever was thrown; unknown throws become "Exception".
FailureInfo Describe(const std::exception_ptr& error);
FailureInfo Describe(const std::exception& error);

}  // namespace engine
