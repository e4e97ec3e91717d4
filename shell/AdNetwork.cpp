/*
 * Keeps one registered component and looks up its AdNetwork side on each request.
 */
#include "shell/AdNetwork.h"

namespace quib {

engine::Ref<engine::Component> AdNetwork::registered_;

// The cast also yields null for a component that does not implement AdNetwork.
AdNetwork* AdNetwork::Current() { return dynamic_cast<AdNetwork*>(registered_.Get()); }

AdNetwork& AdNetwork::Checked() {
  AdNetwork* network = Current();
  if (!network) throw engine::NullReferenceError("Object reference not set to an instance of an object");
  return *network;
}

void AdNetwork::Register(engine::Component* manager) { registered_ = engine::Ref<engine::Component>(manager); }

}  // namespace quib
