#pragma once
// Guide to front/audio (SDL2 audio only):
//   sdl_sound_device.h  this file: the characters' sound device and sounds
//   audio_mixer.h       the sum of the sounds that play (no SDL)
//   wave_file.h         wave files read and converted to the mixer's format
//   volume.h            hundredths of a decibel to linear gain
//
// SdlSoundDevice implements the character layer's SoundDevice (anim/sound.h)
// over the default SDL audio output: it opens the output at construction,
// loads each wave file with SDL_LoadWAV, converts it once with an
// SDL_AudioCVT to the output's format (32-bit float at the output's rate
// and channel count) and hands it to the mixer that the output's callback
// pulls from. Sound::Play(volume) plays the sound from its start at
// GainFromVolume(volume); a sound triggered while it plays starts again.
//
// When there is no audio output (no driver, no device, SDL_AUDIODRIVER
// naming one that does not work) the device is silent: files still load
// (a missing one is still missing), every Play does nothing, nothing fails.
//
// Use in the demo, once for the run, on the window's thread:
//
//   audio::SdlSoundDevice soundDevice;                 // before the first character
//   anim::SoundManager sounds{&soundDevice, {}, mediaSearch};
//   ...                                                // the characters make and play the footsteps
//   sounds.footstepSounds = {};                        // at exit, then the device goes
//
// A sound that outlives its device stays valid and silent.

#include <cstddef>
#include <memory>
#include <string>

#include "anim/sound.h"
#include "audio_mixer.h"

namespace astar::front::audio {

class SdlSound : public anim::Sound {
public:
    SdlSound(std::shared_ptr<AudioMixer> mixer, AudioMixer::VoiceId voice, bool audible);
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    // Hundredths of a decibel: 0 full, -10000 silent.
    void Play(int volumeHundredthsOfDecibel) override;

    bool IsPlaying() const { return m_mixer->IsPlaying(m_voice); }
    // Frames of the output's format.
    std::size_t GetFrameCount() const { return m_mixer->GetFrameCount(m_voice); }
    std::size_t GetPosition() const { return m_mixer->GetPosition(m_voice); }

private:
    std::shared_ptr<AudioMixer> m_mixer;
    AudioMixer::VoiceId m_voice;
    bool m_audible;  // false: made without an output, Play does nothing
};

class SdlSoundDevice : public anim::SoundDevice {
public:
    // Opens the default output; silent when there is none (see GetStatus).
    SdlSoundDevice();
    ~SdlSoundDevice() override;
    SdlSoundDevice(const SdlSoundDevice&) = delete;
    SdlSoundDevice& operator=(const SdlSoundDevice&) = delete;

    // Null when the file is missing or not a wave file SDL reads; the reason,
    // starting with the path, is in GetLastError().
    std::unique_ptr<anim::Sound> CreateSound(const std::string& wavePath) override;

    bool HasOutput() const { return m_device != 0; }
    // "SDL audio output: <driver>, <rate> Hz, <channels> channels" or why it is silent.
    const std::string& GetStatus() const { return m_status; }
    std::string GetLastError() const override { return m_lastError; }
    const AudioFormat& GetFormat() const { return m_mixer->GetFormat(); }
    // Holds the output's callback (true) or lets it run again; while held the
    // sounds keep their positions. For checks that must not race the output.
    void PauseOutput(bool paused);

private:
    static void Callback(void* mixer, unsigned char* stream, int bytes);

    bool m_subsystem = false;  // SDL's audio subsystem was started here
    unsigned m_device = 0;     // SDL_AudioDeviceID; 0 without an output
    std::shared_ptr<AudioMixer> m_mixer;
    std::string m_status;
    std::string m_lastError;
};

}  // namespace astar::front::audio
