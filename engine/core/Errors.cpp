/*
 * Turns a thrown error into a FailureInfo for logging. The exception_ptr overload rethrows to
 * recover the object, then hands standard exceptions to the overload that tests their dynamic
 * type; whatever matches no test is reported as "Exception".
 */
#include "engine/core/Errors.h"

#include <typeinfo>

namespace engine {

FailureInfo Describe(const std::exception& error) {
  if (auto* e = dynamic_cast<const EngineError*>(&error)) return {e->Type(), e->what(), e->Where()};
  if (dynamic_cast<const std::out_of_range*>(&error)) return {"IndexOutOfRangeException", error.what(), {}};
  if (dynamic_cast<const std::invalid_argument*>(&error)) return {"ArgumentException", error.what(), {}};
  if (dynamic_cast<const std::bad_alloc*>(&error)) return {"OutOfMemoryException", error.what(), {}};
  return {"Exception", error.what(), {}};
}

FailureInfo Describe(const std::exception_ptr& error) {
  try {
    // A null pointer skips the rethrow and ends at "no failure" below.
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return Describe(e);
  } catch (...) {
    return {"Exception", "unknown failure", {}};
  }
  return {"Exception", "no failure", {}};
}

}  // namespace engine
