#pragma once
// The placeholder that adds a grey-scale amount effect to its object when the template is created.

#include "beat/EffectPlaceholder.h"
#include "beat/SynchronizeGrayscaleToneMode.h"

namespace quib {

class AddInSynchronizeGivenGrayscale : public AmountPlaceholder<SynchronizeGrayscaleToneMode, &SynchronizablePlugins::_SynchronizeGrayscaleToneMode> {
  QUIB_COMPONENT(AddInSynchronizeGivenGrayscale)
};

}  // namespace quib
