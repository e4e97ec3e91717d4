#pragma once
// The methods a component offers by name: to host messages (one string or no
// argument) and to event bindings stored in scene files (no argument, an int,
// a float, a bool, a string or an object).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

enum class ArgKind { None, String, Int, Float, Bool, Object };

struct MethodArg {
  std::string s;
  int i = 0;
  float f = 0;
  bool b = false;
  Object* object = nullptr;
};

struct MethodEntry {
  std::string name;
  ArgKind kind = ArgKind::None;
  bool host = false;  // reachable by host message
  std::function<void(const MethodArg&)> call;
};

class MethodTable {
 public:
  // Reachable by host message: no argument, or one string.
  void Host(std::string name, std::function<void()> f) { Add(std::move(name), ArgKind::None, true, Wrap(std::move(f))); }
  void Host(std::string name, std::function<void(const std::string&)> f) {
    Add(std::move(name), ArgKind::String, true, [f = std::move(f)](const MethodArg& a) { f(a.s); });
  }
  void Method(std::string name, std::function<void()> f) { Add(std::move(name), ArgKind::None, false, Wrap(std::move(f))); }
  void MethodString(std::string name, std::function<void(const std::string&)> f) {
    Add(std::move(name), ArgKind::String, false, [f = std::move(f)](const MethodArg& a) { f(a.s); });
  }
  void MethodInt(std::string name, std::function<void(int)> f) {
    Add(std::move(name), ArgKind::Int, false, [f = std::move(f)](const MethodArg& a) { f(a.i); });
  }
  void MethodFloat(std::string name, std::function<void(float)> f) {
    Add(std::move(name), ArgKind::Float, false, [f = std::move(f)](const MethodArg& a) { f(a.f); });
  }
  void MethodBool(std::string name, std::function<void(bool)> f) {
    Add(std::move(name), ArgKind::Bool, false, [f = std::move(f)](const MethodArg& a) { f(a.b); });
  }
  void MethodObject(std::string name, std::function<void(Object*)> f) {
    Add(std::move(name), ArgKind::Object, false, [f = std::move(f)](const MethodArg& a) { f(a.object); });
  }

  const MethodEntry* Find(const std::string& name) const {
    for (auto& e : entries_)
      if (e.name == name) return &e;
    return nullptr;
  }
  const std::vector<MethodEntry>& Entries() const { return entries_; }

 private:
  static std::function<void(const MethodArg&)> Wrap(std::function<void()> f) {
    return [f = std::move(f)](const MethodArg&) { f(); };
  }
  void Add(std::string name, ArgKind kind, bool host, std::function<void(const MethodArg&)> call) {
    entries_.push_back({std::move(name), kind, host, std::move(call)});
  }
  std::vector<MethodEntry> entries_;
};

}  // namespace engine
