/*
 * Checks a bounded queue that passes pictures and sound from pushing threads to a consumer in one
 * shared order. Pictures are limited by count and sound by its total sample frames, and a push
 * over its own limit waits for room. Close lets the consumer take what is left, while Abort drops
 * it and wakes the waiting threads.
 */
#include "platform/recorder/EncodeQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

// The pts serves as a label, so tests can tell which picture came out.
EncodeItem Picture(int64_t pts) {
  EncodeItem item;
  item.kind = EncodeItem::Kind::Video;
  item.pts = pts;
  return item;
}

EncodeItem Sound(int64_t frames) {
  EncodeItem item;
  item.kind = EncodeItem::Kind::Audio;
  item.sampleFrames = frames;
  return item;
}

// A pusher that should be held stays held over a short grace period; one
// wrongly let through would show up within it.
void ExpectStillWaiting(const std::atomic<bool>& done) {
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(done.load());
}

TEST(EncodeQueue, AFullQueueHoldsThePusherUntilTheConsumerTakesOne) {
  EncodeQueue queue(2, 1000);
  ASSERT_TRUE(queue.Push(Picture(0)));
  ASSERT_TRUE(queue.Push(Picture(1)));
  // Sound has its own budget: a full picture queue does not hold it.
  ASSERT_TRUE(queue.Push(Sound(600)));

  std::atomic<bool> pictureDone = false;
  std::atomic<bool> soundDone = false;
  std::thread picturePusher([&] {
    EXPECT_TRUE(queue.Push(Picture(2)));
    pictureDone = true;
  });
  std::thread soundPusher([&] {
    // The budget is 1000 frames and 600 are queued, so another 600 would make 1200 and has to
    // wait.
    EXPECT_TRUE(queue.Push(Sound(600)));
    soundDone = true;
  });
  ExpectStillWaiting(pictureDone);
  ExpectStillWaiting(soundDone);

  auto first = queue.Pop();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->pts, 0);
  picturePusher.join();
  EXPECT_TRUE(pictureDone);
  // Taking a picture frees no sound budget, so the sound pusher must still be held.
  ExpectStillWaiting(soundDone);

  EXPECT_EQ(queue.Pop()->pts, 1);
  // Removing the first 600 frames makes room for the second block, which lets the sound pusher
  // finish.
  EXPECT_EQ(queue.Pop()->sampleFrames, 600);
  soundPusher.join();
  EXPECT_TRUE(soundDone);
}

TEST(EncodeQueue, AbortReleasesBlockedPushersAndTheConsumer) {
  EncodeQueue queue(1, 1000);
  ASSERT_TRUE(queue.Push(Picture(0)));
  // The push may already be waiting when Abort runs or may start after it; it returns false either
  // way.
  std::thread pusher([&] { EXPECT_FALSE(queue.Push(Picture(1))); });
  queue.Abort();
  pusher.join();
  EXPECT_FALSE(queue.Pop()) << "queued items are dropped on abort";
  EXPECT_FALSE(queue.Push(Picture(2)));

  EncodeQueue idle(1, 1000);
  std::thread consumer([&] { EXPECT_FALSE(idle.Pop()); });
  idle.Abort();
  consumer.join();
}

TEST(EncodeQueue, CloseLetsTheConsumerDrainInOrderThenEnds) {
  EncodeQueue queue(4, 1000);
  ASSERT_TRUE(queue.Push(Picture(0)));
  ASSERT_TRUE(queue.Push(Sound(10)));
  ASSERT_TRUE(queue.Push(Picture(1)));
  queue.Close();
  EXPECT_EQ(queue.Pop()->pts, 0);
  EXPECT_EQ(queue.Pop()->kind, EncodeItem::Kind::Audio);
  EXPECT_EQ(queue.Pop()->pts, 1);
  EXPECT_FALSE(queue.Pop());
  // Pop also comes back empty after an abort, so this flag is what tells a finished queue from an
  // aborted one.
  EXPECT_FALSE(queue.Aborted());
}

TEST(EncodeQueue, ABlockLargerThanTheSoundBudgetPassesAnEmptyQueue) {
  EncodeQueue queue(1, 100);
  // A block of 500 frames can never fit a budget of 100, so waiting for room would last forever;
  // an empty queue takes it anyway.
  EXPECT_TRUE(queue.Push(Sound(500)));
  EXPECT_EQ(queue.Pop()->sampleFrames, 500);
}

}  // namespace
}  // namespace platform
