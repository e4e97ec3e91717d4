#pragma once
// The tone effect: the picture on the same object blended from itself
// (factor 0) to its grey-scale, sepia or negative version (factor 1), while
// enabled and in a mode other than None.

#include "engine/core/Component.h"
#include "engine/render/Effects.h"

namespace engine {

enum class EffectMode { None, Grayscale, Sepia, Nega };
template <>
struct EnumTraits<EffectMode> {
  static EnumNames Names() {
    static const char* const n[] = {"None", "Grayscale", "Sepia", "Nega"};
    return {n, 4};
  }
};

class UIEffect : public Component {
  QUIB_COMPONENT(UIEffect)

 public:
  EffectMode effectMode = EffectMode::Grayscale;
  float effectFactor = 1;

  void Fields(FieldVisitor& v) override {
    Field(v, "effectMode", effectMode);
    Field(v, "effectFactor", effectFactor);
  }
  bool WantsUpdate() const override { return false; }

  bool Active() const { return enabled() && effectMode != EffectMode::None && effectFactor > 0; }
  ToneEffect Effect() const {
    ToneMode m = effectMode == EffectMode::Sepia ? ToneMode::Sepia
                 : effectMode == EffectMode::Nega ? ToneMode::Negative
                                                  : ToneMode::Grayscale;
    return {Active(), m, effectFactor < 1 ? effectFactor : 1};
  }
};

}  // namespace engine
