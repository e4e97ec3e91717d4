/*
 * Resolves a class name to its definition once, at construction, so later static calls need no
 * lookup.
 */
#include "platform/android/JavaClass.h"

#include "platform/android/JavaException.h"
#include "platform/android/JavaVm.h"

namespace platform {
namespace {

const JavaVm& CurrentVm(std::string_view name) {
  const JavaVm* vm = JavaVm::Current();
  // Checked first so that a missing VM raises the same Java exception as an unknown class.
  if (!vm) throw JavaException("java.lang.ClassNotFoundException", std::string(name) + " (no Java VM in this run)");
  return *vm;
}

}  // namespace

JavaClass::JavaClass(std::string_view name) : JavaClass(CurrentVm(name), name) {}

JavaClass::JavaClass(const JavaVm& vm, std::string_view name) : def_(vm.Require(name)) {}

}  // namespace platform
