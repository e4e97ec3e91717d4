#include "platform/android/AudioService.h"

#include <mutex>
#include <string>

#include "platform/android/JavaException.h"
#include "platform/android/JavaVm.h"

namespace platform {

struct AudioService::State {
  std::mutex mutex;
  std::vector<FocusRequest> requests;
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
        state->requests.push_back({std::move(listener), args[1].AsInt(), durationHint});
        return kRequestGranted;
      });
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

}  // namespace platform
