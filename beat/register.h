#pragma once
// Registers the beat analyser, every beat effect, the effect placeholders,
// the template descriptor and the small visual effects with the scene loader.

namespace quib {
void RegisterBeatTypes();
}
