/*
 * Checks that a mixer's volume can be set and read only through names exposed beforehand, and that
 * the decibel value is clamped and turned into a gain. Each table case starts from a new mixer.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

struct SetCase {
  const char* name;
  float value;
  bool accepted;
  float volumeDb;
  float gain;
};

TEST(AudioMixer, SetFloatDrivesTheExposedFaderOnly) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const SetCase cases[] = {
      {"musicVol", 0.0f, true, 0.0f, 1.0f},
      {"musicVol", -6.0206f, true, -6.0206f, 0.5f},
      {"musicVol", -80.0f, true, -80.0f, 0.0f},
      {"musicVol", -200.0f, true, -80.0f, 0.0f},
      {"musicVol", 40.0f, true, 20.0f, 10.0f},
      {"musicVol", nan, false, -3.0f, std::pow(10.0f, -3.0f / 20.0f)},
      {"MusicVol", -40.0f, false, -3.0f, std::pow(10.0f, -3.0f / 20.0f)},
      {"masterVol", -40.0f, false, -3.0f, std::pow(10.0f, -3.0f / 20.0f)},
  };
  for (const SetCase& c : cases) {
    AudioMixer mixer;
    mixer.ExposeVolume("musicVol");
    // Starting at -3 dB lets a refused call be told from one that resets the fader to 0 dB.
    ASSERT_TRUE(mixer.SetFloat("musicVol", -3.0f));
    SCOPED_TRACE(std::string(c.name) + " = " + std::to_string(c.value));
    // Accepted values are held between -80 and 20 dB. The bottom gives gain 0, not the 0.0001 of
    // the formula.
    EXPECT_EQ(mixer.SetFloat(c.name, c.value), c.accepted);
    EXPECT_FLOAT_EQ(mixer.VolumeDb(), c.volumeDb);
    EXPECT_NEAR(mixer.Gain(), c.gain, 1e-5f);
  }
}

TEST(AudioMixer, GetFloatReadsExposedNamesOnly) {
  AudioMixer mixer;
  float value = 123.0f;
  EXPECT_FALSE(mixer.GetFloat("musicVol", value)) << "nothing is exposed until the scene says so";
  EXPECT_EQ(value, 123.0f);
  mixer.ExposeVolume("musicVol");
  mixer.ExposeVolume("songVolume");
  // Both names drive one fader, so a value set through one is read back through the other.
  mixer.SetFloat("songVolume", -12.0f);
  EXPECT_TRUE(mixer.GetFloat("musicVol", value));
  EXPECT_EQ(value, -12.0f);
}

}  // namespace
}  // namespace engine
