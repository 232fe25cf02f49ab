#pragma once
// Volumes in hundredths of a decibel, as the characters give them (0 full,
// -10000 silent), turned into the linear gain the mixer multiplies by.

namespace astar::front::audio {

inline constexpr int kVolumeFull = 0;
inline constexpr int kVolumeSilent = -10000;

// 10^(volume / 2000): 0 gives 1, -3000 (-30 dB) about 0.0316. Volumes
// above 0 play at full gain (a sound is never amplified); -10000 and below
// are silence (0).
float GainFromVolume(int hundredthsOfDecibel);

}  // namespace astar::front::audio
