#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"

namespace engine {
namespace {
AudioSystem* gCurrent = nullptr;
}

AudioSystem::AudioSystem(Engine& engine, AudioFormat format) : engine_(engine), listener_(format) {
  if (gCurrent) throw EngineError("InvalidOperationException", "an audio system is already running");
  gCurrent = this;
  systemToken_ = engine_.AddSystem(FramePhase::Audio, [this] { Step(engine_.unscaledDeltaTime()); });
}

AudioSystem::~AudioSystem() {
  engine_.RemoveSystem(systemToken_);
  gCurrent = nullptr;
}

AudioSystem* AudioSystem::Current() { return gCurrent; }

AudioFormat AudioSystem::OutputFormat() { return gCurrent ? gCurrent->listener_.Format() : AudioFormat{}; }

void AudioSystem::Attach(AudioSource* source) {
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
