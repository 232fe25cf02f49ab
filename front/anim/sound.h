#pragma once
// What the characters need of audio: sounds made from wave files and played
// at a volume in hundredths of a decibel (0 full, -10000 silent). A sound
// triggered while it plays starts again from its beginning, as one buffer
// does. The platform implements these over SDL audio; tests use fakes.

#include <array>
#include <memory>
#include <string>

#include "anim/media_services.h"

namespace astar::front::anim {

class Sound {
public:
    virtual ~Sound() = default;
    virtual void Play(int volumeHundredthsOfDecibel) = 0;
};

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // Null when the file is missing or unreadable.
    virtual std::unique_ptr<Sound> CreateSound(const std::string& wavePath) = 0;
    // Why the last CreateSound gave null (starting with the path), or empty.
    virtual std::string GetLastError() const { return {}; }
};

// The shell's sound side for the characters. The first character set up makes
// the two footstep sounds (index = foot); the shell deletes them at exit by
// destroying this.
struct SoundManager {
    SoundDevice* device = nullptr;  // null: no audio device, every sound is missing
    std::array<std::unique_ptr<Sound>, 2> footstepSounds;
    MediaSearch findMedia;  // where "footfall00.wav" and "footfall01.wav" are looked for
};

}  // namespace astar::front::anim
