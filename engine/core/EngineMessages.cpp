/*
 * Drains two queues for the frame loop: host messages and async operations. DispatchHostMessages
 * resolves the object by name and calls the matching method on its components. Track stamps an
 * operation with the current frame, and PollOperations uses the stamp to leave it for a later
 * frame.
 */
#include "engine/core/Engine.h"

#include "engine/core/Log.h"

namespace engine {

// Host messages, delivered on the main thread, and asynchronous operations.

void Engine::SendHostMessage(HostMessage msg) { messages_.push_back(std::move(msg)); }

void Engine::DispatchHostMessages() {
  // A message sent from inside a handler lands in the emptied queue and waits for the next
  // dispatch.
  auto pending = std::move(messages_);
  messages_.clear();
  for (auto& m : pending) {
    GameObject* target = Find(m.object);
    auto report = [&](const std::string& why) {
      if (onUndeliverable) onUndeliverable(m, why);
      else Log::Write("Host message " + m.object + "." + m.method + " not delivered: " + why);
    };
    if (!target) {
      report("no active object named '" + m.object + "'");
      continue;
    }
    bool delivered = false;
    // Ids, because a handler may destroy another component of the same object before its turn.
    std::vector<ObjectId> comps;
    for (auto& c : target->components()) comps.push_back(c->Id());
    for (ObjectId id : comps) {
      auto* c = dynamic_cast<Component*>(objectdb::Find(id));
      if (!c || c->destroying_) continue;
      MethodTable table;
      c->Methods(table);
      const MethodEntry* e = table.Find(m.method);
      if (!e || !e->host) continue;
      // Set before the call: a handler that throws is logged by Guard and still counts as
      // delivered.
      delivered = true;
      MethodArg arg;
      arg.s = m.arg;
      Guard(c, m.method.c_str(), [&] { e->call(arg); });
    }
    if (!delivered) report("no component of '" + m.object + "' takes the message '" + m.method + "'");
  }
}

void Engine::Track(std::shared_ptr<AsyncOperation> op) {
  if (!op || op->isDone()) return;
  op->startFrame_ = frameCount_;
  operations_.push_back(std::move(op));
}

void Engine::PollOperations() {
  // A copy, so a Poll that tracks new work doesn't disturb this loop.
  auto ops = operations_;
  for (auto& op : ops) {
    // Work started in this frame (by a scene load, say) completes in a later one.
    if (op->startFrame_ == frameCount_) continue;
    try {
      if (settings_.clock == ClockKind::Fixed) op->Join();
      op->Poll();
    } catch (...) {
      LogFailure(nullptr, "async operation", std::current_exception());
    }
  }
  std::erase_if(operations_, [](const std::shared_ptr<AsyncOperation>& op) { return op->isDone(); });
}

}  // namespace engine
