/*
 * Checks when an operation backed by a future reports that it is done, which depends on the
 * engine's clock. Once tracked, it is looked at during Frame: the fixed clock makes the frame wait
 * for the result, and the wall clock lets frames pass until it is there.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

// Background work finishing after a pause, as a decode or a recorder's finish would.
std::shared_future<int> Later(std::chrono::milliseconds pause, int value) {
  return std::async(std::launch::async, [=] {
           std::this_thread::sleep_for(pause);
           return value;
         }).share();
}

TEST(FutureOperation, UnderTheFixedClockTheFrameAfterTheStartWaitsForTheWork) {
  Engine engine;
  // The 50 ms pause is longer than a frame takes to run here, so a frame that didn't wait would
  // find the work unfinished.
  auto op = std::make_shared<FutureOperation<int>>(Later(std::chrono::milliseconds(50), 7));
  engine.Track(op);
  engine.Frame();
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(op->value(), 7);
  EXPECT_EQ(op->error(), "");
}

TEST(FutureOperation, UnderTheWallClockItCompletesWhenTheWorkDoes) {
  EngineSettings settings;
  settings.clock = ClockKind::Wall;
  Engine engine(settings);
  std::promise<int> promise;
  auto op = std::make_shared<FutureOperation<int>>(promise.get_future().share());
  engine.Track(op);
  for (int i = 0; i < 3; ++i) engine.Frame();
  EXPECT_FALSE(op->isDone()) << "frames go on while the work runs";
  // A failure also completes the operation, with the exception's message as its error.
  promise.set_exception(std::make_exception_ptr(std::runtime_error("disk full")));
  engine.Frame();
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(op->error(), "disk full");
}

}  // namespace
}  // namespace engine
