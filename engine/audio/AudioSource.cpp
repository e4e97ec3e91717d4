/*
 * Keeps a scene object's sound settings in step with the voice that plays them. The public fields
 * are plain data: changes reach the voice at the next BeforeAdvance, except the clip, which Play,
 * UnPause and set_time also push at once. While attached, the source gets BeforeAdvance, then the
 * listener moves on, then AfterAdvance restarts a loop. registered_ records the attachment, so
 * Detach is called only after an Attach.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

AudioSource::AudioSource() : voice_(std::make_shared<AudioVoice>(AudioSystem::OutputFormat())) {}

AudioSource::~AudioSource() {
  if (registered_)
    if (auto* system = AudioSystem::Current()) system->Detach(this);
}

void AudioSource::Fields(FieldVisitor& v) {
  Field(v, "clip", clip);
  Field(v, "outputAudioMixerGroup", outputAudioMixerGroup);
  Field(v, "playOnAwake", playOnAwake);
  Field(v, "loop", loop);
  Field(v, "mute", mute);
  Field(v, "volume", volume);
}

void AudioSource::OnEnable() {
  if (auto* system = AudioSystem::Current()) {
    // Attach comes before Play because it may swap in a new voice through UseFormat, which would
    // lose the playing state.
    system->Attach(this);
    registered_ = true;
  }
  if (playOnAwake && !awakePlayed_) {
    awakePlayed_ = true;
    Play();
  }
}

void AudioSource::OnDisable() {
  Stop();
  if (registered_)
    if (auto* system = AudioSystem::Current()) system->Detach(this);
  registered_ = false;
  // Enabled again, it plays on awake again.
  awakePlayed_ = false;
}

void AudioSource::OnDestroy() {
  if (registered_)
    if (auto* system = AudioSystem::Current()) system->Detach(this);
  registered_ = false;
}

void AudioSource::UseFormat(const AudioFormat& format) {
  if (voice_->Format() == format) return;
  voice_ = std::make_shared<AudioVoice>(format);
  wasPlaying_ = false;
}

void AudioSource::SyncClip() {
  const AudioClipPtr wanted = clip ? clip->clip : nullptr;
  // SetClip also stops and rewinds the voice, so it is called only on a change; without the check,
  // the sync in BeforeAdvance would halt playback each frame.
  if (voice_->Clip() != wanted) voice_->SetClip(wanted);
}

void AudioSource::Play() {
  SyncClip();
  voice_->Play();
  wasPlaying_ = voice_->IsPlaying();
}

void AudioSource::Pause() { voice_->Pause(); }

void AudioSource::UnPause() {
  SyncClip();
  voice_->Resume();
}

void AudioSource::Stop() {
  voice_->Stop();
  wasPlaying_ = false;
}

bool AudioSource::isPlaying() const { return voice_->IsPlaying(); }

float AudioSource::time() const { return static_cast<float>(voice_->Time()); }

void AudioSource::set_time(float seconds) {
  SyncClip();
  voice_->SetTime(seconds);
}

void AudioSource::BeforeAdvance() {
  // A clip changed while playing stops the source, as assigning a clip does.
  SyncClip();
  voice_->SetMute(mute);
  voice_->SetVolume(volume);
  voice_->SetOutput(outputAudioMixerGroup ? outputAudioMixerGroup->mixer : nullptr);
  // Read after SyncClip, so a clip swap that stopped the voice counts as not playing and
  // AfterAdvance does not loop it.
  wasPlaying_ = voice_->IsPlaying();
}

void AudioSource::AfterAdvance() {
  // The voice stops at the clip's end; a looping source starts over on the
  // next advance (the rest of this frame's samples are silence).
  if (loop && wasPlaying_ && !voice_->IsPlaying() && voice_->Clip()) voice_->Play();
}

void AudioSource::RuntimeState(FieldVisitor& v) {
  std::string clipName = clip ? clip->name : std::string();
  bool playing = isPlaying();
  float at = time();
  Field(v, "clip", clipName);
  Field(v, "playing", playing);
  Field(v, "time", at);
}

}  // namespace engine
