/*
 * Passes itself and the shared instance slot to ClaimSurvivingInstance at Awake.
 */
#include "shell/DoNotDestroyee.h"

#include "engine/core/SurvivingInstance.h"

namespace quib {

engine::Ref<DoNotDestroyee> DoNotDestroyee::instance;

void DoNotDestroyee::Awake() { engine::ClaimSurvivingInstance(this, instance); }

}  // namespace quib
