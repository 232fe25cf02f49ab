/*
 * Maps a volume to an amplitude factor, limited at both ends; -2000 gives 10^-1, or 0.1.
 */
#include "volume.h"

#include <cmath>

namespace astar::front::audio {

float GainFromVolume(int hundredthsOfDecibel) {
    if (hundredthsOfDecibel >= kVolumeFull) return 1.0f;
    if (hundredthsOfDecibel <= kVolumeSilent) return 0.0f;
    return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

}  // namespace astar::front::audio
