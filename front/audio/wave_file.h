#pragma once
// Wave files read with SDL and converted to a mixer's format.

#include <string>
#include <vector>

#include "audio_mixer.h"

namespace astar::front::audio {

// Reads the wave file at `path` (any format SDL_LoadWAV reads) and converts
// it with an SDL_AudioCVT to interleaved 32-bit float samples at
// format.rate and format.channels. On failure returns false with the
// reason, starting with the path, in *error. Needs no audio output.
bool LoadWave(const std::string& path, const AudioFormat& format, std::vector<float>* samples, std::string* error);

}  // namespace astar::front::audio
