#pragma once
// Text whose letters (grapheme clusters, so a Devanagari conjunct appears
// whole) appear one after another over `duration` seconds each time its text
// changes, on scaled time unless `useUnscaledTime` is set.

#include "engine/ui/Text.h"

namespace engine {

class LetterText : public Text {
  QUIB_COMPONENT(LetterText)

 public:
  float duration = 1;
  bool useUnscaledTime = false;

  void Fields(FieldVisitor& v) override;
  bool WantsUpdate() const override { return true; }
  void Update() override;

  // Seconds since the text last changed.
  float elapsed() const { return elapsed_; }

 protected:
  int VisibleClusters() override;

 private:
  std::string shown_;
  bool started_ = false;
  float elapsed_ = 0;
};

}  // namespace engine
