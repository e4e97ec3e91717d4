/*
 * Checks a thread that runs posted tasks one at a time in the order they were posted. Tasks write
 * to local variables of the test, and WaitIdle makes the test thread wait for those writes before
 * it reads them. The tests also cover tasks that throw, tasks that post further tasks, and posting
 * from several threads at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <semaphore>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/android/UiThread.h"

namespace platform {
namespace {

// Guards against a hang turning into a stuck test run; never a speed check.
constexpr auto kDeadlockGuard = std::chrono::seconds(30);

// The sink keeps a pointer to this object, so the log must outlive the UiThread using it; tests
// declare it first for that reason.
struct CapturedLog {
  std::mutex mutex;
  std::vector<std::string> lines;
  LogSink Sink() {
    return [this](const std::string& line) {
      std::lock_guard lock(mutex);
      lines.push_back(line);
    };
  }
};

TEST(UiThread, RunsTasksInPostedOrderOnItsOwnThread) {
  UiThread ui;
  std::vector<int> order;  // written only by the UI thread until WaitIdle
  std::thread::id ranOn;
  for (int i = 0; i < 50; ++i) ui.Post([&, i] { order.push_back(i); ranOn = std::this_thread::get_id(); });
  ui.WaitIdle();
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_FALSE(UiThread::IsCurrent());
}

TEST(UiThread, PostReturnsBeforeTheTaskRunsAndTheTaskSeesStateAsItIsThen) {
  UiThread ui;
  std::binary_semaphore posted(0);
  int value = 1;
  int seen = 0;
  bool released = false;
  // The task waits until the test has changed the value, so it must see 2. If Post ran the task
  // itself, the wait would time out and leave released false.
  ui.Post([&] {
    // Would never be released if Post waited for this task.
    released = posted.try_acquire_for(kDeadlockGuard);
    seen = value;
  });
  value = 2;
  posted.release();
  ui.WaitIdle();
  EXPECT_TRUE(released);
  EXPECT_EQ(seen, 2);
}

TEST(UiThread, AFailingTaskIsReportedAndTheNextOnesStillRun) {
  CapturedLog log;
  UiThread ui(log.Sink());
  bool after = false;
  ui.Post([] { throw std::runtime_error("host app crashed"); });
  // An int carries no message text, so it takes the separate "unknown error" report.
  ui.Post([] { throw 42; });
  ui.Post([&] { after = true; });
  ui.WaitIdle();
  EXPECT_TRUE(after);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"UI thread: a posted task failed: host app crashed",
                                                 "UI thread: a posted task failed with an unknown error"}));
}

TEST(UiThread, WaitIdleCoversTasksPostedByTasks) {
  UiThread ui;
  std::vector<std::string> order;
  ui.Post([&] {
    order.push_back("outer");
    EXPECT_TRUE(ui.IsOwnThread());
    EXPECT_TRUE(UiThread::IsCurrent());
    // A task posted from a running task is queued, not run on the spot, so "outer done" comes
    // before "inner".
    ui.Post([&] { order.push_back("inner"); });
    order.push_back("outer done");
  });
  ui.WaitIdle();
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "outer done", "inner"}));
}

TEST(UiThread, WaitIdleFromTheUiThreadIsRefused) {
  UiThread ui;
  bool refused = false;
  ui.Post([&] {
    try {
      // The thread would be waiting for the very task it is running, so the call throws instead of
      // blocking for good.
      ui.WaitIdle();
    } catch (const std::logic_error&) {
      refused = true;
    }
  });
  ui.WaitIdle();
  EXPECT_TRUE(refused);
}

TEST(UiThread, PostingFromSeveralThreadsWhileTasksRunLosesNothing) {
  UiThread ui;
  std::atomic<int> ran{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&] {
      for (int i = 0; i < 500; ++i) ui.Post([&] { ran.fetch_add(1); });
    });
  }
  // The posters must be joined first; otherwise the queue could fall idle while more tasks were
  // still to come. Four threads with 500 tasks each give 2000.
  for (std::thread& poster : posters) poster.join();
  ui.WaitIdle();
  EXPECT_EQ(ran.load(), 2000);
}

}  // namespace
}  // namespace platform
