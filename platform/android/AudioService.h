#pragma once
// The "audio" system service stand-in ("android.media.AudioManager"):
//   requestAudioFocus(OnAudioFocusChangeListener, int streamType, int durationHint) -> int
// records the request, makes that listener the focus holder and answers
// AUDIOFOCUS_REQUEST_GRANTED (1). The run (tests, the front end) later tells
// the holder of a focus change with DeliverFocusChange, which calls the
// listener's "onAudioFocusChange"(int) on the calling thread; Android reports
// losses as negative codes (-1 loss, -2 transient, -3 may duck) and 1 for gain.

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

 private:
  struct State;
  std::shared_ptr<State> state_;
  JavaObject manager_;
};

}  // namespace platform
