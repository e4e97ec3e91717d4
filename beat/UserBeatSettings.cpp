/*
 * Holds one applier, the last registered; a component that is not a UserBeatSettings also reads as
 * null.
 */
#include "beat/UserBeatSettings.h"

namespace quib {

engine::Ref<engine::Component> UserBeatSettings::registered_;

UserBeatSettings* UserBeatSettings::Current() { return dynamic_cast<UserBeatSettings*>(registered_.Get()); }

void UserBeatSettings::Register(engine::Component* applier) { registered_ = engine::Ref<engine::Component>(applier); }

}  // namespace quib
