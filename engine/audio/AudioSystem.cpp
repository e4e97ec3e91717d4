/*
 * Ties one listener to the engine's audio phase and makes the system findable through the current
 * run's state. Attach hands a source's voice to the listener. Step then drives the attached
 * sources in three passes: settings in, audio advanced, loops restarted.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Run.h"

namespace engine {
namespace {
struct CurrentAudio {
  AudioSystem* system = nullptr;
};
AudioSystem*& CurrentSlot() { return Run::Current().State<CurrentAudio>().system; }
}  // namespace

AudioSystem::AudioSystem(Engine& engine, AudioFormat format) : engine_(engine), listener_(format) {
  if (CurrentSlot()) throw EngineError("InvalidOperationException", "an audio system is already running");
  CurrentSlot() = this;
  systemToken_ = engine_.AddSystem(FramePhase::Audio, [this] { Step(engine_.unscaledDeltaTime()); });
}

AudioSystem::~AudioSystem() {
  // The registered step captures this, so it is removed before the listener and the list it uses
  // are destroyed.
  engine_.RemoveSystem(systemToken_);
  if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

AudioSystem* AudioSystem::Current() { return CurrentSlot(); }

AudioFormat AudioSystem::OutputFormat() {
  AudioSystem* current = CurrentSlot();
  return current ? current->listener_.Format() : AudioFormat{};
}

void AudioSystem::Attach(AudioSource* source) {
  // UseFormat may replace the voice, so it runs before the listener is given one; Detach later
  // looks up the source's current voice, which must be the one attached.
  source->UseFormat(listener_.Format());
  listener_.Attach(source->voice());
}

void AudioSystem::Detach(AudioSource* source) { listener_.Detach(*source->voice()); }

void AudioSystem::Step(double unscaledSeconds) {
  stepped_.clear();
  engine_.ForEachIn(FramePart::Sound, [this](Component* c) {
    auto* s = static_cast<AudioSource*>(c);
    if (s->attached()) stepped_.push_back(s);
  });
  for (auto* s : stepped_) s->BeforeAdvance();
  listener_.Advance(unscaledSeconds);
  for (auto* s : stepped_) s->AfterAdvance();
}

}  // namespace engine
