#pragma once
// The placeholder that adds a UI tone effect to its object when the template is created.

#include "beat/EffectPlaceholder.h"
#include "beat/SynchronizeUiEffectToneMode.h"

namespace quib {

class AddInSynchronizeUiEffectToneMode : public AmountPlaceholder<SynchronizeUiEffectToneMode, &SynchronizablePlugins::_SynchronizeUiEffectToneMode> {
  QUIB_COMPONENT(AddInSynchronizeUiEffectToneMode)
};

}  // namespace quib
