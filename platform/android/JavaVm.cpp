/*
 * Keeps bridge classes in a map for lookups by name and in a list that holds them until the VM
 * goes. Register adds a class to both; Require builds on Find, and NewObject on Require, so a
 * missing name ends as a Java exception.
 */
#include "platform/android/JavaVm.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/android/JavaException.h"

namespace platform {
namespace {

std::atomic<JavaVm*> current{nullptr};

}  // namespace

JavaVm::JavaVm() {
  JavaVm* none = nullptr;
  // The exchange succeeds only from null; otherwise the constructor throws, this object's
  // destructor never runs and the first VM stays current.
  if (!current.compare_exchange_strong(none, this)) {
    throw std::logic_error("a JavaVm already lives in this process; one run holds one");
  }
}

JavaVm::~JavaVm() {
  current.store(nullptr);
  for (const auto& javaClass : registered_) javaClass->Unload();
}

JavaVm* JavaVm::Current() { return current.load(); }

void JavaVm::Register(std::shared_ptr<JavaClassDef> javaClass) {
  if (!javaClass) throw std::invalid_argument("JavaVm::Register: no class");
  javaClass->Freeze();
  std::unique_lock lock(mutex_);
  registered_.push_back(javaClass);
  // std::move is only a cast here, so Name() is read for the key before the assignment empties the
  // pointer.
  classes_[javaClass->Name()] = std::move(javaClass);
}

void JavaVm::Unregister(std::string_view name) {
  std::unique_lock lock(mutex_);
  // Only the map entry goes; registered_ still holds the class for the destructor to unload.
  if (const auto found = classes_.find(name); found != classes_.end()) classes_.erase(found);
}

std::shared_ptr<JavaClassDef> JavaVm::Find(std::string_view name) const {
  std::shared_lock lock(mutex_);
  const auto found = classes_.find(name);
  return found == classes_.end() ? nullptr : found->second;
}

std::shared_ptr<JavaClassDef> JavaVm::Require(std::string_view name) const {
  auto found = Find(name);
  if (!found) throw JavaException("java.lang.ClassNotFoundException", std::string(name));
  return found;
}

JavaObject JavaVm::NewObject(std::string_view className, std::any state) const {
  return JavaObject(std::make_shared<JavaInstance>(JavaInstance{Require(className), std::move(state)}));
}

}  // namespace platform
