#pragma once
// The rewarded unlocking of lyric templates. Its switch `isLocked` chooses
// between the two unlock procedures and how the template unlock pop-up reads.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace quib {

class UnlockLyricsTemplates : public engine::Component {
  QUIB_COMPONENT(UnlockLyricsTemplates)

 public:
  static engine::Ref<UnlockLyricsTemplates> instance;

  bool isLocked = false;

  void Fields(engine::FieldVisitor& v) override { engine::Field(v, "isLocked", isLocked); }
  void Awake() override { instance = this; }
  bool WantsUpdate() const override { return false; }

  void UnlockParticalsFromAndroid(int32_t template_);
  void UnlockLyricsTemplat(int32_t unlockParticleId);
  // Every built-in template that is not free has been unlocked; false while
  // the template list is not there to ask.
  bool IsUnlockedAllParticle() const;
};

}  // namespace quib
