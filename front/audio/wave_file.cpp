/*
 * Loads a wave file through SDL, converts it to the requested rate and channel count as 32-bit
 * floats, and returns whole frames. On failure the error text is set and samples is left
 * untouched.
 */
#include "wave_file.h"

#include <SDL.h>

#include <cstring>

namespace astar::front::audio {

bool LoadWave(const std::string& path, const AudioFormat& format, std::vector<float>* samples, std::string* error) {
    SDL_AudioSpec source{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &source, &data, &length) == nullptr) {
        *error = path + ": " + SDL_GetError();
        return false;
    }
    SDL_AudioCVT cvt{};
    const int needed = SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, AUDIO_F32SYS,
                                         static_cast<Uint8>(format.channels), format.rate);
    // Negative means failure, 0 that the data already has the wanted format, and positive that a
    // conversion must run.
    if (needed < 0) {
        *error = path + ": cannot convert its audio: " + SDL_GetError();
        SDL_FreeWAV(data);
        return false;
    }
    // The conversion works in place in a buffer len_mult times the input.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(needed ? cvt.len_mult : 1));
    std::memcpy(work.data(), data, length);
    // Freed as soon as it is copied, so the later failure path has nothing to release.
    SDL_FreeWAV(data);
    std::size_t bytes = length;
    if (needed) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            *error = path + ": cannot convert its audio: " + SDL_GetError();
            return false;
        }
        bytes = static_cast<std::size_t>(cvt.len_cvt);
    }
    const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(format.channels);
    // The integer division drops an incomplete last frame: 1027 stereo bytes give 128 frames, or
    // 256 samples.
    samples->assign(bytes / frameBytes * static_cast<std::size_t>(format.channels), 0.0f);
    std::memcpy(samples->data(), work.data(), samples->size() * sizeof(float));
    return true;
}

}  // namespace astar::front::audio
