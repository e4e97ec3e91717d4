#pragma once
// A mixer group: one volume fader in decibels that the sources routed to it
// pass through on their way to the listener. The scene exposes the fader
// under names of its own ("musicVol"), and the system sets it only by name,
// so an unknown name must leave the sound alone.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer {
 public:
  // The fader's range; at the bottom the group is silent, not just quiet.
  static constexpr float kSilenceDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;

  void ExposeVolume(std::string name);

  // Sets an exposed parameter; false (and no change) for an unknown name or a
  // NaN value. Values outside the fader's range are clamped to it.
  bool SetFloat(std::string_view name, float value);
  bool GetFloat(std::string_view name, float& value) const;

  float VolumeDb() const { return volumeDb_; }
  void SetVolumeDb(float db);
  // The linear factor applied to the group's samples.
  float Gain() const { return gain_; }

 private:
  bool IsVolumeName(std::string_view name) const;

  std::vector<std::string> volumeNames_;
  float volumeDb_ = 0.0f;
  float gain_ = 1.0f;
};

}  // namespace engine
