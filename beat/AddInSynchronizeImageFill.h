#pragma once
// The placeholder that adds an image fill effect to its object when the template is created.

#include "beat/EffectPlaceholder.h"
#include "beat/SynchronizeImageFill.h"

namespace quib {

class AddInSynchronizeImageFill : public AmountPlaceholder<SynchronizeImageFill, &SynchronizablePlugins::_SynchronizeImageFill> {
  QUIB_COMPONENT(AddInSynchronizeImageFill)
};

}  // namespace quib
