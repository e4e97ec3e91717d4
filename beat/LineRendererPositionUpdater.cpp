#include "beat/LineRendererPositionUpdater.h"

#include <algorithm>

namespace quib {

void LineRendererPositionUpdater::Update() {
  auto* line = lr.Get();
  if (!line) return;
  // Up to the shorter of the two lists: extra points keep their positions,
  // and an absent transform leaves its point where it is.
  const size_t n = std::min(Position.size(), static_cast<size_t>(line->positionCount()));
  for (size_t i = 0; i < n; ++i)
    if (auto* t = Position[i].Get()) line->SetPosition(static_cast<int>(i), t->position());
}

}  // namespace quib
