#pragma once
// Connects the animator state machine to clip assets: the animator hands a
// state's clip path and time, the sampler loads the clip (once, through the
// asset database) and writes it onto the animator's tree. A clip that fails
// to load, or a curve whose target is missing, is logged once per animator.

#include <string>

namespace engine {

class Animator;
struct AnimatorState;

class ClipSampler {
 public:
  static void Install();
  static void Sample(Animator& animator, const AnimatorState& state, float time);
};

}  // namespace engine
