/*
 * Counts time since the text last changed and turns it into a number of letters to show. Update
 * restarts the clock, while VisibleClusters also checks for a change itself, since it may run
 * first.
 */
#include "engine/ui/LetterText.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

void LetterText::Fields(FieldVisitor& v) {
  Text::Fields(v);
  Field(v, "duration", duration);
  Field(v, "useUnscaledTime", useUnscaledTime);
}

void LetterText::Update() {
  if (!started_ || text != shown_) {
    started_ = true;
    shown_ = text;
    elapsed_ = 0;
    return;
  }
  auto& e = Engine::Get();
  elapsed_ += useUnscaledTime ? e.unscaledDeltaTime() : e.deltaTime();
}

int LetterText::VisibleClusters() {
  // A text changed since the last step starts from no letters.
  if (!started_ || text != shown_) return 0;
  if (duration <= 0 || elapsed_ >= duration) return -1;
  block_.SetText(text);
  const int total = block_.ClusterCount();
  // Ten clusters at 0.35 of the duration show three.
  return static_cast<int>(std::floor(total * (elapsed_ / duration)));
}

}  // namespace engine
