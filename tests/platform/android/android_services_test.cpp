/*
 * Exercises the Java-style calls into the platform's Android services: finding the activity,
 * posting to the UI thread, toasts and audio focus. Each test gets a fresh Platform from its
 * fixture, along with a log it can read back. Posted work runs on the platform's UI thread, so the
 * tests wait for that thread to go idle before they look at the results. Audio focus changes are
 * sent by the test itself, either directly or through a queue, and a recording listener keeps the
 * codes that arrive.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <vector>

#include "platform/android/JavaClass.h"
#include "platform/android/JavaException.h"
#include "platform/android/Platform.h"

namespace platform {
namespace {

// Bounds the wait in the posted runnable, so that one run inside the call by mistake ends in a
// failed check and not in a hang.
constexpr auto kDeadlockGuard = std::chrono::seconds(30);

// Locked because a line can be written from the UI thread, as the toast's is, while the test
// thread reads. The sink keeps a pointer to this object, which must therefore outlive the platform
// that holds the sink.
class CapturedLog {
 public:
  LogSink Sink() {
    return [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    };
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// The listener the export scene hands over, recording what it is told.
class FocusListener final : public JavaProxy {
 public:
  FocusListener() : JavaProxy(std::string(AudioService::kFocusListener)) {}
  JavaValue Invoke(const std::string& method, const JavaArgs& args) override {
    // A different method or argument count goes to the base class, which answers with a
    // JavaException.
    if (method != "onAudioFocusChange" || args.size() != 1) return JavaProxy::Invoke(method, args);
    changes.push_back(args[0].AsInt());
    return {};
  }
  std::vector<int> changes;
};

class AndroidServicesTest : public ::testing::Test {
 protected:
  JavaObject CurrentActivity() const {
    return JavaClass("com.unity3d.player.UnityPlayer").GetStatic<JavaObject>("currentActivity");
  }

  // Must stay above platform: its sink is used to build the platform, and members are destroyed in
  // reverse order, so the log is still there while the platform shuts down.
  CapturedLog log;
  Platform platform{PlatformSettings{}, log.Sink()};
};

TEST_F(AndroidServicesTest, ThePlayerClassHoldsTheRunsActivity) {
  const JavaObject activity = CurrentActivity();
  ASSERT_FALSE(activity.IsNull());
  EXPECT_EQ(activity, platform.Activity());
  EXPECT_TRUE(activity.IsInstanceOf("android.content.Context"));
}

TEST_F(AndroidServicesTest, RunOnUiThreadRunsTheRunnableLaterOnTheUiThread) {
  std::binary_semaphore posted(0);
  int state = 1;
  int seen = 0;
  bool onUi = false;
  bool released = false;
  CurrentActivity().Call("runOnUiThread", JavaRunnable([&] {
                           // Waits until the test has returned from the call and set state to 2.
                           // Had the runnable run inside the call, the wait would time out with
                           // released false and seen at 1.
                           released = posted.try_acquire_for(kDeadlockGuard);
                           onUi = platform.Ui().IsOwnThread();
                           seen = state;
                         }));
  state = 2;
  posted.release();
  // The runnable refers to local variables, so it must have finished before they are read or go
  // out of scope.
  platform.Ui().WaitIdle();
  EXPECT_TRUE(released);
  EXPECT_TRUE(onUi);
  EXPECT_EQ(seen, 2);
}

TEST_F(AndroidServicesTest, RunOnUiThreadFromTheUiThreadRunsAtOnce) {
  std::vector<std::string> order;
  const JavaObject activity = CurrentActivity();
  platform.Ui().Post([&] {
    // Already on the UI thread, so the inner runnable runs before the call returns and "nested"
    // comes first.
    activity.Call("runOnUiThread", JavaRunnable([&] { order.push_back("nested"); }));
    order.push_back("after");
  });
  platform.Ui().WaitIdle();
  EXPECT_EQ(order, (std::vector<std::string>{"nested", "after"}));
}

TEST_F(AndroidServicesTest, RunOnUiThreadWantsARunnable) {
  // An empty runnable is refused like an argument of the wrong type, and at the call itself, not
  // later on the UI thread.
  EXPECT_THROW(CurrentActivity().Call("runOnUiThread", JavaRunnable()), JavaException);
  EXPECT_THROW(CurrentActivity().Call("runOnUiThread", "task"), JavaException);
}

TEST_F(AndroidServicesTest, AToastPostedToTheUiThreadIsShownAndLogged) {
  const JavaObject activity = CurrentActivity();
  // The activity is captured by value because the runnable runs after the call. Making the toast
  // has to happen in here too, as the next test shows.
  activity.Call("runOnUiThread", JavaRunnable([activity] {
                  JavaClass("android.widget.Toast").CallStatic<JavaObject>("makeText", activity, "Saved", 0).Call("show");
                }));
  platform.Ui().WaitIdle();
  const auto shown = platform.Toasts().Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Saved");
  EXPECT_EQ(shown[0].duration, 0);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Toast: Saved"});
}

TEST_F(AndroidServicesTest, AToastMadeOffTheUiThreadIsAJavaError) {
  // Caught by hand rather than with EXPECT_THROW, so that the Java class of the error can be
  // checked.
  try {
    JavaClass("android.widget.Toast").CallStatic<JavaObject>("makeText", CurrentActivity(), "Saved", 0);
    FAIL() << "made a toast on the main thread";
  } catch (const JavaException& error) {
    EXPECT_EQ(error.JavaClassName(), "java.lang.RuntimeException");
  }
  EXPECT_TRUE(platform.Toasts().Shown().empty());
}

TEST_F(AndroidServicesTest, AudioFocusIsGrantedAndChangesReachTheListener) {
  auto listener = std::make_shared<FocusListener>();
  const JavaObject audio = CurrentActivity().Call<JavaObject>("getSystemService", "audio");
  ASSERT_FALSE(audio.IsNull());
  EXPECT_EQ(audio.Call<int>("requestAudioFocus", listener, 3, 1), AudioService::kRequestGranted);

  const auto requests = platform.Audio().Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].listener, listener);
  EXPECT_EQ(requests[0].streamType, 3);
  EXPECT_EQ(requests[0].durationHint, 1);

  // The listener has been told by the time this returns, so its changes can be read without
  // waiting.
  EXPECT_TRUE(platform.Audio().DeliverFocusChange(-2));
  EXPECT_TRUE(platform.Audio().DeliverFocusChange(1));
  EXPECT_EQ(listener->changes, (std::vector<int>{-2, 1}));
}

TEST_F(AndroidServicesTest, FocusChangesGoToTheLatestListenerOnly) {
  // With no listener yet there is nobody to tell, and the result is false.
  EXPECT_FALSE(platform.Audio().DeliverFocusChange(-1));
  auto first = std::make_shared<FocusListener>();
  auto second = std::make_shared<FocusListener>();
  const JavaObject audio = platform.Audio().Manager();
  audio.Call<int>("requestAudioFocus", first, 3, 1);
  audio.Call<int>("requestAudioFocus", second, 3, 1);
  platform.Audio().DeliverFocusChange(-1);
  EXPECT_TRUE(first->changes.empty());
  EXPECT_EQ(second->changes, std::vector<int>{-1});
}

TEST_F(AndroidServicesTest, ADisplacedHolderAndQueuedChangesAreToldOnTheNextDelivery) {
  auto first = std::make_shared<FocusListener>();
  auto second = std::make_shared<FocusListener>();
  const JavaObject audio = platform.Audio().Manager();
  audio.Call<int>("requestAudioFocus", first, 3, 1);
  audio.Call<int>("requestAudioFocus", first, 3, 1);  // asking again keeps it
  // A repeated request by the current holder does not displace it, so no loss is queued.
  EXPECT_EQ(platform.Audio().DeliverPending(), 0);
  audio.Call<int>("requestAudioFocus", second, 3, 1);
  platform.Audio().QueueFocusChange(-2);
  EXPECT_TRUE(first->changes.empty()) << "nothing is told inside the request";
  // Two deliveries: -1 tells the first listener that it lost the focus to the second, and the
  // queued -2 goes to the second as the present holder.
  EXPECT_EQ(platform.Audio().DeliverPending(), 2);
  EXPECT_EQ(first->changes, std::vector<int>{-1});
  EXPECT_EQ(second->changes, std::vector<int>{-2});
  // Each pending change is delivered once.
  EXPECT_EQ(platform.Audio().DeliverPending(), 0);
}

TEST_F(AndroidServicesTest, AudioFocusRequestsOfAnotherShapeAreRefused) {
  const JavaObject audio = platform.Audio().Manager();
  auto listener = std::make_shared<FocusListener>();
  auto stranger = std::make_shared<JavaProxy>("java.lang.Runnable");
  // The refused shapes include a proxy for another interface, a call that asks for no int back, a
  // long as stream type, a fourth argument and a null listener.
  EXPECT_THROW(audio.Call<int>("requestAudioFocus", stranger, 3, 1), JavaException);
  EXPECT_THROW(audio.Call("requestAudioFocus", listener, 3, 1), JavaException);
  EXPECT_THROW(audio.Call<int>("requestAudioFocus", listener, 3L, 1), JavaException);
  EXPECT_THROW(audio.Call<int>("requestAudioFocus", listener, 1, 3, 0), JavaException);
  EXPECT_THROW(audio.Call<int>("requestAudioFocus", listener, 1, 0), JavaException);
  EXPECT_THROW(audio.Call<int>("requestAudioFocus", nullptr, 3, 1), JavaException);
  // A refused request leaves no record behind.
  EXPECT_TRUE(platform.Audio().Requests().empty());
}

TEST_F(AndroidServicesTest, AProxyAnswersOnlyTheMethodsItImplements) {
  auto listener = std::make_shared<FocusListener>();
  // The method name alone is not enough: without its one argument the call falls through to the
  // base class as well.
  EXPECT_THROW(listener->Invoke("onAudioFocusChange", JavaArgs{}), JavaException);
  EXPECT_THROW(listener->Invoke("run", JavaArgs{}), JavaException);
}

TEST_F(AndroidServicesTest, UnknownSystemServicesAreNull) {
  // An unknown name gives a null object and no exception, so callers have to test for null.
  EXPECT_TRUE(CurrentActivity().Call<JavaObject>("getSystemService", "vibrator").IsNull());
}

}  // namespace
}  // namespace platform
