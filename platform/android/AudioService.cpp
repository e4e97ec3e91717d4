/*
 * Registers a Java audio manager whose focus requests are recorded in a State shared with the Java
 * method. The last request names the focus holder. Losses and queued changes collect in pending
 * until DeliverPending takes them, and listeners are called with the mutex released.
 */
#include "platform/android/AudioService.h"

#include <mutex>
#include <string>

#include "platform/android/JavaException.h"
#include "platform/android/JavaVm.h"

namespace platform {

// Held by shared pointer because the registered Java method captures it and so does not depend on
// the AudioService living on. The mutex guards both lists.
struct AudioService::State {
  std::mutex mutex;
  std::vector<FocusRequest> requests;
  struct Pending {
    std::shared_ptr<JavaProxy> listener;  // null: whoever holds focus then
    int change = 0;
  };
  std::vector<Pending> pending;
};

AudioService::AudioService(JavaVm& vm) : state_(std::make_shared<State>()) {
  auto manager = std::make_shared<JavaClassDef>(std::string(kManagerClass));
  manager->Method(
      "requestAudioFocus", "(Landroid/media/AudioManager$OnAudioFocusChangeListener;II)I",
      [state = state_](const JavaObject&, const JavaArgs& args) -> JavaValue {
        std::shared_ptr<JavaProxy> listener = args[0].AsProxy();
        if (!listener) throw JavaException("java.lang.IllegalArgumentException", "Illegal null focus listener");
        const int durationHint = args[2].AsInt();
        // Gain, transient, may duck, exclusive: the only hints Android takes.
        if (durationHint < 1 || durationHint > 4) {
          throw JavaException("java.lang.IllegalArgumentException",
                              "Invalid duration hint " + std::to_string(durationHint));
        }
        std::lock_guard lock(state->mutex);
        // A holder that asks again is not told of a loss; only a different listener displaces it.
        if (!state->requests.empty() && state->requests.back().listener != listener)
          state->pending.push_back({state->requests.back().listener, -1});  // AUDIOFOCUS_LOSS
        state->requests.push_back({std::move(listener), args[1].AsInt(), durationHint});
        return kRequestGranted;
      });
  // The class must be registered before NewObject can find it by name.
  vm.Register(manager);
  manager_ = vm.NewObject(kManagerClass);
}

std::vector<AudioService::FocusRequest> AudioService::Requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

bool AudioService::DeliverFocusChange(int focusChange) {
  std::shared_ptr<JavaProxy> holder;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->requests.empty()) return false;
    holder = state_->requests.back().listener;
  }
  // Called without the lock: the listener may ask for focus again.
  holder->Invoke("onAudioFocusChange", JavaArgs{JavaValue(focusChange)});
  return true;
}

void AudioService::QueueFocusChange(int focusChange) {
  std::lock_guard lock(state_->mutex);
  state_->pending.push_back({nullptr, focusChange});
}

int AudioService::DeliverPending() {
  std::vector<State::Pending> pending;
  {
    std::lock_guard lock(state_->mutex);
    // Changes queued by a listener during delivery land in the emptied list and wait for the next
    // call. If -2 is queued while A holds focus and B then displaces A, B gets -2 first and A gets
    // -1 after it, so the result is 2.
    pending.swap(state_->pending);
  }
  int delivered = 0;
  for (auto& p : pending) {
    if (p.listener) {
      p.listener->Invoke("onAudioFocusChange", JavaArgs{JavaValue(p.change)});
      ++delivered;
    } else if (DeliverFocusChange(p.change)) {
      ++delivered;
    }
  }
  return delivered;
}

}  // namespace platform
