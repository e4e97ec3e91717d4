#pragma once
// A template's effects by kind, fifteen lists of references in a fixed order.
// The record owns no effect: the effects belong to their scene objects, and a
// destroyed one reads as absent.

#include <vector>

#include "beat/SynchronizeColor.h"
#include "beat/SynchronizeFlare.h"
#include "beat/SynchronizeGrayscaleToneMode.h"
#include "beat/SynchronizeImageFill.h"
#include "beat/SynchronizeLight.h"
#include "beat/SynchronizeParticle.h"
#include "beat/SynchronizeParticleNoice.h"
#include "beat/SynchronizeParticleSize.h"
#include "beat/SynchronizeParticleSpwamedSize.h"
#include "beat/SynchronizePosition.h"
#include "beat/SynchronizeRotation.h"
#include "beat/SynchronizeScale.h"
#include "beat/SynchronizeUIGradient.h"
#include "beat/SynchronizeUiEffectToneMode.h"
#include "beat/SynchronizeVibration.h"
#include "engine/core/Fields.h"

namespace quib {

struct SynchronizablePlugins {
  template <class T>
  using List = std::vector<engine::Ref<T>>;

  List<SynchronizeParticle> _SynchronizeParticle;
  List<SynchronizeColor> _SynchronizeColors;
  List<SynchronizeFlare> _SynchronizeFlare;
  List<SynchronizeImageFill> _SynchronizeImageFill;
  List<SynchronizeLight> _SynchronizeLight;
  List<SynchronizeParticleNoice> _SynchronizeParticleNoice;
  List<SynchronizeParticleSize> _SynchronizeParticleSize;
  List<SynchronizeGrayscaleToneMode> _SynchronizeGrayscaleToneMode;
  List<SynchronizeParticleSpwamedSize> _SynchronizeParticleSpwamedSize;
  List<SynchronizePosition> _SynchronizePosition;
  List<SynchronizeRotation> _SynchronizeRotation;
  List<SynchronizeScale> _SynchronizeScale;
  List<SynchronizeUiEffectToneMode> _SynchronizeUiEffectToneMode;
  List<SynchronizeUIGradient> _SynchronizeUIGradient;
  List<SynchronizeVibration> _SynchronizeVibration;

  void Fields(engine::FieldVisitor& v);
};

}  // namespace quib
