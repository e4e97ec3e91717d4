#include "shell/DoNotDestroyee.h"

#include "shell/Singleton.h"

namespace quib {

engine::Ref<DoNotDestroyee> DoNotDestroyee::instance;

void DoNotDestroyee::Awake() { ClaimSurvivingInstance(this, instance); }

}  // namespace quib
