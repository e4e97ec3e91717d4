#pragma once
// The "audio" system service stand-in ("android.media.AudioManager"):
//   requestAudioFocus(OnAudioFocusChangeListener, int streamType, int durationHint) -> int
// records the request, makes that listener the focus holder and answers
// AUDIOFOCUS_REQUEST_GRANTED (1); a holder that another listener displaces is
// told of the loss (-1), as Android tells it, on the next delivery. The run
// (tests, the front end) tells the holder of a focus change with
// DeliverFocusChange at once, or queues it with QueueFocusChange for the next
// DeliverPending, which the front end calls on the main thread each frame.
// Both call the listener's "onAudioFocusChange"(int) on the calling thread;
// Android reports losses as negative codes (-1 loss, -2 transient, -3 may
// duck) and 1 for gain.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/android/JavaObject.h"
#include "platform/android/JavaProxy.h"

namespace platform {

class JavaVm;

class AudioService {
 public:
  static constexpr std::string_view kManagerClass = "android.media.AudioManager";
  static constexpr std::string_view kFocusListener = "android.media.AudioManager$OnAudioFocusChangeListener";
  static constexpr int kRequestGranted = 1;

  struct FocusRequest {
    std::shared_ptr<JavaProxy> listener;
    int streamType = 0;
    int durationHint = 0;
  };

  explicit AudioService(JavaVm& vm);

  JavaObject Manager() const { return manager_; }
  // Every request so far, oldest first. Thread-safe.
  std::vector<FocusRequest> Requests() const;

  // False when no listener has asked for focus. A failure inside the
  // listener reaches the caller.
  bool DeliverFocusChange(int focusChange);
  // For whoever holds focus when the change is delivered.
  void QueueFocusChange(int focusChange);
  // Delivers what is queued, oldest first; returns how many reached a listener.
  int DeliverPending();

 private:
  struct State;
  std::shared_ptr<State> state_;
  JavaObject manager_;
};

}  // namespace platform
