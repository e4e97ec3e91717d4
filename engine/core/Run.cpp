/*
 * Keeps the run waiting for its engine in one process-wide pointer: it is made on first request,
 * and handing it over leaves the pointer null, so the following request makes a fresh run.
 */
#include "engine/core/Run.h"

#include <atomic>

namespace engine {
namespace {
std::unique_ptr<Run> gNext;
}  // namespace

Run& Run::Next() {
  if (!gNext) gNext = std::make_unique<Run>();
  return *gNext;
}

std::unique_ptr<Run> Run::TakeNext() {
  Next();
  return std::move(gNext);
}

// The counter is shared by all runs, and a type asks for its number once, so a type has the same
// slot index in every run.
size_t Run::NewSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

}  // namespace engine
