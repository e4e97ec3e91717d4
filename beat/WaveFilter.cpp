/*
 * Writes its two wave fields to shader globals, one shared slot per name, so with several wave
 * filters in a scene the last to update wins.
 */
#include "beat/WaveFilter.h"

#include "engine/view/ShaderGlobals.h"

namespace quib {

void WaveFilter::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "mat", mat);
  engine::Field(v, "waveNumber", waveNumber);
  engine::Field(v, "waveLength", waveLength);
}

void WaveFilter::Update() {
  engine::Shader::SetGlobalFloat("_waveLength", waveNumber);
  engine::Shader::SetGlobalFloat("_waveNumber", waveLength);
}

void WaveFilter::OnRenderImage(const engine::Image& source, engine::Painter& destination) {
  destination.CopyThrough(source, mat.get());
}

}  // namespace quib
