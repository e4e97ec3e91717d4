#include "beat/SoundSyncer.h"

#include "beat/AudioSpectrum.h"

namespace quib {

void SoundSyncer::BaseFields(engine::FieldVisitor& v) {
  engine::Field(v, "bias", bias);
  engine::Field(v, "timeStep", timeStep);
  engine::Field(v, "timeToBeat", timeToBeat);
  engine::Field(v, "TotalTimeT", TotalTimeT);
  engine::Field(v, "autoBias", autoBias);
}

void SoundSyncer::Fields(engine::FieldVisitor& v) { BaseFields(v); }

void SoundSyncer::OnBeat() {
  m_Timer = 0;
  m_IsBeat = true;
  beatFired_ = true;
}

void SoundSyncer::OnUpdate() {
  beatFired_ = false;
  m_PreviousAudioValue = m_AudioValue;
  m_AudioValue = AudioSpectrum::spectrumValue;
  if (autoBias && AudioSpectrum::suggestedBias > 0) bias = AudioSpectrum::suggestedBias;
  // Both tests read the fields afresh: a falling beat zeroes m_Timer, so the
  // rising test cannot fire in the same frame. NaN compares false: no beat.
  if (m_PreviousAudioValue > bias && m_AudioValue <= bias && m_Timer > timeStep) OnBeat();
  if (m_PreviousAudioValue <= bias && m_AudioValue > bias && m_Timer > timeStep) OnBeat();
  m_Timer += engine::Time::deltaTime();
}

void SoundSyncer::Restart(engine::RoutineStatePtr& slot, const char* name, engine::Routine routine) {
  // Stopping through the held state rather than by name: same effect, and it
  // does not walk every routine of the run on every beat.
  if (slot && !slot->Finished()) StopCoroutine(slot);
  slot = StartCoroutine(std::move(routine), name);
}

}  // namespace quib
