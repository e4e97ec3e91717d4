#include "beat/TemplateDataD.h"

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

}  // namespace quib
