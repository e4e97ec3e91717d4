#pragma once
// A component is a piece of behaviour or data on a scene object. The engine
// calls Awake when the object is created or copied into a scene (parent
// first), Start once before the first frame, Update/LateUpdate every frame
// while enabled and active, and OnDestroy when destroyed.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/FrameIndex.h"
#include "engine/core/Methods.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;

#define QUIB_COMPONENT(Type)                                   \
 public:                                                       \
  static constexpr const char* kTypeName = #Type;              \
  const char* TypeName() const override { return kTypeName; } \
                                                               \
 private:

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  virtual const char* TypeName() const = 0;
  std::string DebugName() const override;

  GameObject& gameObject() const { return *owner_; }
  GameObject* owner() const { return owner_; }
  Transform& transform() const;

  // The enabled flag of a behaviour; components without one always report true.
  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool isActiveAndEnabled() const;

  // Declared fields (see Fields.h) and offered methods (see Methods.h).
  virtual void Fields(FieldVisitor&) {}
  // What exists only while running (a source's playing flag, an animator's
  // state), shown by the inspector beside the fields and never read from files.
  virtual void RuntimeState(FieldVisitor&) {}
  virtual void Methods(MethodTable&) {}

  // Lifecycle, called by the engine.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Whether this type wants Update/LateUpdate calls at all; a type without
  // per-frame work says false so large scenes don't pay for it.
  virtual bool WantsUpdate() const { return true; }
  // The other parts of the frame this type takes part in (PartBit of each);
  // the engine's frame index lists it there.
  virtual FrameParts Parts() const { return 0; }

  // Routines. The first step runs inside this call.
  RoutineStatePtr StartCoroutine(Routine routine, std::string name = {});
  // Stops this component's routines of that name only.
  void StopCoroutine(const std::string& name);
  void StopCoroutine(const RoutineStatePtr& routine);
  void StopAllCoroutines();

  // Timed calls of an offered method (by name) or a function, on scaled time.
  void Invoke(const std::string& method, float delay);
  void InvokeRepeating(const std::string& method, float delay, float rate);
  void CancelInvoke(const std::string& method = {});
  bool IsInvoking(const std::string& method) const;

  // Offered method by name, or nullptr.
  bool CallMethod(const std::string& name, const MethodArg& arg, ArgKind kind);

  template <class T>
  T* GetComponent() const;

 private:
  friend class GameObject;
  friend class Engine;
  friend class SceneBuilder;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
  bool destroying_ = false;
};

// Convenience base for components that are never enabled/disabled (data holders).
template <class T>
bool IsType(const Component* c) {
  return dynamic_cast<const T*>(c) != nullptr;
}

}  // namespace engine
