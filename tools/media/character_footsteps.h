#pragma once
// Footstep sounds made from shaped noise: a heel strike (a short low-passed
// noise burst over a falling low thump) followed by a softer scuff of the
// sole (band-passed noise with a slower envelope and a few grains of grit).
// The two feet differ in filter, pitch, timing and length, so that a walk
// does not sound like one sample repeated. Fixed seeds: the same bytes on
// every run. 16-bit PCM, mono, 22050 Hz.

#include <cstdint>
#include <string>
#include <vector>

namespace astar::media {

constexpr int kFootstepSampleRate = 22050;

// foot 0 is "footfall00.wav" (the left foot), foot 1 "footfall01.wav".
std::vector<int16_t> SynthesizeFootstep(int foot);

// A RIFF/WAVE file of 16-bit mono PCM samples.
std::string EncodeWav(const std::vector<int16_t>& samples, int sampleRate);

}  // namespace astar::media
