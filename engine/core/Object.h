#pragma once
// Every scene object and component is an Object with an id that is never
// reused. Checked references (Ref<T>) hold only the id and look the target up
// on each use, so a destroyed target reads as absent instead of dangling.

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Errors.h"

namespace engine {

using ObjectId = uint64_t;  // 0 is "no object"

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return id_; }
  // Name used in diagnostics; a component reports its object's name.
  virtual std::string DebugName() const = 0;

 private:
  ObjectId id_;
};

namespace objectdb {
Object* Find(ObjectId id);
size_t LiveCount();
}  // namespace objectdb

// Type-erased part of a reference, used by the field visitors.
class RefBase {
 public:
  ObjectId id = 0;
  virtual ~RefBase() = default;
  // Whether `o` has the type this reference holds.
  virtual bool Accepts(Object* o) const = 0;
  virtual const char* TargetTypeName() const = 0;
  Object* GetObject() const { return objectdb::Find(id); }
};

template <class T>
class Ref final : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { id = target ? static_cast<Object*>(target)->Id() : 0; }
  Ref(const Ref& o) { id = o.id; }
  Ref& operator=(const Ref& o) {
    id = o.id;
    return *this;
  }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& o) {
    id = o.id;
  }

  // Absent (never set or destroyed) reads as nullptr.
  T* Get() const {
    Object* o = objectdb::Find(id);
    return o ? static_cast<T*>(o) : nullptr;
  }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return id == o.id; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  // Using an absent reference raises, never undefined behaviour.
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  T* Checked() const {
    T* p = Get();
    if (!p) throw NullReferenceError("Object reference not set to an instance of an object");
    return p;
  }

  bool Accepts(Object* o) const override { return dynamic_cast<T*>(o) != nullptr; }
  const char* TargetTypeName() const override { return "object"; }
};

}  // namespace engine
