#pragma once
// Choosing a beat threshold for a song from its beat level over the whole
// song, and measuring beats against reference beat times. Pure functions of
// a level trace (BandZeroTrace), safe on any thread.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// Frames whose level is above `bias` after a frame at or below it: the rising
// crossings of the beat test. The level before the first frame counts as 0.
std::vector<size_t> RisingCrossings(std::span<const float> level, float bias);

struct ThresholdSuggestion {
  float bias = 0;
  double pulseSeconds = 0;  // the song's steady pulse, as the level shows it
  double crossingsPerMinute = 0;  // rising crossings at `bias`
};

// Songs shorter than this give no suggestion: too few beats to judge a pulse.
inline constexpr double kMinSuggestionSeconds = 8.0;

// The threshold whose rising crossings recur at the song's pulse with the
// fewest crossings off it; nothing for a trace shorter than
// kMinSuggestionSeconds or without a steady pulse (silence, a drone).
// `fps`: frames per second of the trace.
std::optional<ThresholdSuggestion> SuggestThreshold(std::span<const float> level, double fps);

struct BeatMatch {
  size_t references = 0;
  size_t crossings = 0;      // those inside the references' span
  size_t referencesHit = 0;  // with a crossing within the tolerance
  size_t crossingsNear = 0;  // within the tolerance of a reference
  double Recall() const { return references ? double(referencesHit) / double(references) : 0.0; }
  double Precision() const { return crossings ? double(crossingsNear) / double(crossings) : 0.0; }
};

// Both lists in seconds, ascending. Crossings before the first reference or
// after the last (by more than the tolerance) are left out: a reference
// tracker needs a few seconds to lock on and marks nothing there.
BeatMatch MatchBeats(std::span<const double> crossings, std::span<const double> references,
                     double tolerance = 0.070);

}  // namespace engine
