#pragma once
// The launch chooses the ad network, but the ad manager sits above the shell:
// the manager registers itself here at its Awake, and the launch reaches it
// through this alone.

#include <string>

#include "engine/core/Component.h"

namespace quib {

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual std::string AdTypeName() const = 0;
  // The network the launch chooses: Google on the device; a run may name the
  // other (the host front end's --ad-network).
  virtual void UseLaunchNetwork() = 0;

  // The registered manager; absent (never registered or destroyed) reads as null.
  static AdNetwork* Current();
  // Raises NullReferenceError when no manager is registered, as any absent reference does.
  static AdNetwork& Checked();
  static void Register(engine::Component* manager);

 private:
  static engine::Ref<engine::Component> registered_;
};

}  // namespace quib
