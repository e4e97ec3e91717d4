/*
 * Exposes the descriptor's fields by name and, one frame after the template starts, hands the
 * descriptor to the registered beat-settings applier, so effects entered during that first frame
 * receive the user's values as well.
 */
#include "beat/TemplateDataD.h"

#include "beat/UserBeatSettings.h"

namespace quib {

engine::Ref<TemplateDataD> TemplateDataD::instance;

void TemplateDataD::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "_WaterMarkPosition", _WaterMarkPosition);
  engine::Field(v, "_SynchronizablePlugins", _SynchronizablePlugins);
  engine::Field(v, "AllUsedSynchronizablePlugins", AllUsedSynchronizablePlugins);
  engine::Field(v, "_myLyricSynchronizer", _myLyricSynchronizer);
  engine::Field(v, "_LensFlares", _LensFlares);
  engine::Field(v, "_Camera", _Camera);
}

void TemplateDataD::Start() { StartCoroutine(AnnounceAfterFirstFrame(), "AnnounceAfterFirstFrame"); }

engine::Routine TemplateDataD::AnnounceAfterFirstFrame() {
  // The placeholders of this template start in the same frame as it does.
  co_await engine::NextFrame{};
  // Without a registered applier the announcement is simply dropped; no later frame repeats it.
  if (auto* applier = UserBeatSettings::Current()) applier->ApplyToPlacedTemplate(*this);
}

}  // namespace quib
