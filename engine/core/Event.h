#pragma once
// Multicast events. Handlers are added and removed by (owner, method); a raise
// walks a snapshot of the handlers, and a handler that fails or whose owner is
// gone never stops the others.
//
//   event.Add(this, &Panel::OnLoaded, [this] { OnLoaded(); });
//   event.Remove(this, &Panel::OnLoaded);

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

// Identity of a handler: its owner and the member function it stands for.
struct HandlerKey {
  ObjectId owner = 0;
  std::string method;
  bool operator==(const HandlerKey&) const = default;

  template <class T, class M>
  static HandlerKey Of(const T* owner, M method) {
    HandlerKey k;
    k.owner = owner ? static_cast<const Object*>(owner)->Id() : 0;
    k.method.assign(reinterpret_cast<const char*>(&method), sizeof(M));
    k.method += typeid(M).name();
    return k;
  }
};

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  template <class T, class M>
  void Add(const T* owner, M method, Fn fn) {
    handlers_.push_back({HandlerKey::Of(owner, method), true, std::move(fn)});
  }
  // Removes the most recently added match; an absent handler does nothing.
  template <class T, class M>
  void Remove(const T* owner, M method) {
    auto key = HandlerKey::Of(owner, method);
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
      if (it->key == key) {
        handlers_.erase(std::next(it).base());
        return;
      }
  }
  // A listener with no identity (a captured value); removed only by Clear.
  void AddListener(Fn fn) { handlers_.push_back({{}, false, std::move(fn)}); }
  void Clear() { handlers_.clear(); }
  bool Empty() const { return handlers_.empty(); }
  size_t Count() const { return handlers_.size(); }
  // The handlers a raise would call: those whose owner is gone are skipped.
  size_t LiveCount() const {
    size_t n = 0;
    for (auto& h : handlers_) n += !h.owned || objectdb::Find(h.key.owner);
    return n;
  }
  template <class T, class M>
  bool Contains(const T* owner, M method) const {
    auto key = HandlerKey::Of(owner, method);
    for (auto& h : handlers_)
      if (h.key == key) return true;
    return false;
  }

  void Raise(Args... args) const {
    auto snapshot = handlers_;
    for (auto& h : snapshot) {
      if (h.owned && !objectdb::Find(h.key.owner)) continue;  // owner destroyed
      try {
        h.fn(args...);
      } catch (const std::exception& e) {
        Log::Write("Event handler failed: " + Describe(e).Description());
      } catch (...) {
        Log::Write("Event handler failed");
      }
    }
  }

 private:
  struct Handler {
    HandlerKey key;
    bool owned;
    Fn fn;
  };
  std::vector<Handler> handlers_;
};

// For a component's RuntimeState: the event's live handler count under its
// name, so a test or script can see that nothing is left subscribed.
template <class... Args>
void HandlerCount(FieldVisitor& v, const char* name, const Event<Args...>& event) {
  int32_t n = static_cast<int32_t>(event.LiveCount());
  Field(v, name, n);
}

}  // namespace engine
