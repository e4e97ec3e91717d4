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

void AudioSystem::Add(AudioSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) != sources_.end()) return;
  source->UseFormat(listener_.Format());
  listener_.Attach(source->voice());
  sources_.push_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
  std::erase(sources_, source);
  listener_.Detach(*source->voice());
}

void AudioSystem::Step(double unscaledSeconds) {
  auto sources = sources_;
  for (auto* s : sources) s->BeforeAdvance();
  listener_.Advance(unscaledSeconds);
  for (auto* s : sources) s->AfterAdvance();
}

}  // namespace engine
