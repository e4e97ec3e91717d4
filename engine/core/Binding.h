#pragma once
// Event bindings stored in scene files: a button's click or a slider's change
// calls methods of components by name, with the argument the binding holds
// (none, an int, a float, a string, a bool or an object), or — for a
// "dynamic" binding — the value the event passes. Listeners added at run time
// sit beside them.
//
//   "onClick": {"calls": [{"target": {"ref": 3}, "method": "OnClickRetry"},
//                         {"target": {"ref": 3}, "method": "Select", "int": 4}]}

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

enum class BindingArg { None, Int, Float, String, Bool, Object, Dynamic };
template <>
struct EnumTraits<BindingArg> {
  static EnumNames Names() {
    static const char* const names[] = {"None", "Int", "Float", "String", "Bool", "Object", "Dynamic"};
    return {names, 7};
  }
};

struct BoundCall : Record {
  Ref<Object> target;  // an object (its components are searched) or a component
  std::string method;
  BindingArg arg = BindingArg::None;
  int32_t intArg = 0;
  float floatArg = 0;
  std::string stringArg;
  bool boolArg = false;
  Ref<Object> objectArg;

  void Fields(FieldVisitor& v) override {
    Field(v, "target", target);
    Field(v, "method", method);
    Field(v, "arg", arg);
    Field(v, "int", intArg);
    Field(v, "float", floatArg);
    Field(v, "string", stringArg);
    Field(v, "bool", boolArg);
    Field(v, "object", objectArg);
  }
};

// Calls one bound method; false when the target or method is missing.
bool InvokeBoundCall(const BoundCall& call, const MethodArg* dynamicArg, ArgKind dynamicKind);

// A binding list with no event argument (a button's click).
struct EventBinding : Record {
  std::vector<BoundCall> calls;
  void Fields(FieldVisitor& v) override { Field(v, "calls", calls); }

  void AddListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }
  // Bound calls first, then run-time listeners; each guarded on its own.
  void Invoke() const;

 private:
  std::vector<std::function<void()>> listeners_;
};

// A binding list whose event passes a float (a slider's change).
struct FloatEventBinding : Record {
  std::vector<BoundCall> calls;
  void Fields(FieldVisitor& v) override { Field(v, "calls", calls); }

  void AddListener(std::function<void(float)> f) { listeners_.push_back(std::move(f)); }
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke(float value) const;

 private:
  std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine
