#pragma once
// The descriptor on the root of every lyric template: its cameras, its lyrics
// synchroniser, its watermark corner and its effect registry (the
// user-adjustable effects that the beat and simulation settings walk). The
// most recently created descriptor is the template on show.

#include <vector>

#include "beat/SynchronizablePlugins.h"
#include "beat/WaterMarkPosition.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/fx/LensFlare.h"
#include "engine/ui/Camera.h"

namespace quib {

class TemplateDataD : public engine::Component {
  QUIB_COMPONENT(TemplateDataD)

 public:
  static engine::Ref<TemplateDataD> instance;

  WaterMarkPosition _WaterMarkPosition = WaterMarkPosition::TopRandom;
  SynchronizablePlugins _SynchronizablePlugins;
  SynchronizablePlugins AllUsedSynchronizablePlugins;
  // The template's LyricalSync; held as a component because the lyrics
  // module builds on this one (callers cast it).
  engine::Ref<engine::Component> _myLyricSynchronizer;
  std::vector<engine::Ref<engine::LensFlare>> _LensFlares;
  std::vector<engine::Ref<engine::Camera>> _Camera;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override { instance = this; }
  void Start() override;
  bool WantsUpdate() const override { return false; }

 private:
  engine::Routine AnnounceAfterFirstFrame();
};

}  // namespace quib
