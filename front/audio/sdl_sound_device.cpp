#include "sdl_sound_device.h"

#include <SDL.h>

#include <vector>

#include "volume.h"
#include "wave_file.h"

namespace astar::front::audio {

namespace {
// Short enough that a footstep starts within about 12 ms of its key at 44.1 kHz.
constexpr Uint16 kCallbackFrames = 512;
}  // namespace

SdlSound::SdlSound(std::shared_ptr<AudioMixer> mixer, AudioMixer::VoiceId voice, bool audible)
    : m_mixer(std::move(mixer)), m_voice(voice), m_audible(audible) {}

SdlSound::~SdlSound() { m_mixer->RemoveVoice(m_voice); }

void SdlSound::Play(int volumeHundredthsOfDecibel) {
    if (m_audible) m_mixer->Play(m_voice, GainFromVolume(volumeHundredthsOfDecibel));
}

SdlSoundDevice::SdlSoundDevice() : m_mixer(std::make_shared<AudioMixer>(AudioFormat{})) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_status = std::string("no audio: ") + SDL_GetError();
        return;
    }
    m_subsystem = true;
    // The mixer's own format; SDL converts to the hardware's sample format
    // when it differs, and rate and channel count are the hardware's when it
    // insists on them.
    const AudioFormat wanted = m_mixer->GetFormat();
    SDL_AudioSpec want{};
    want.freq = wanted.rate;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(wanted.channels);
    want.samples = kCallbackFrames;
    want.callback = &SdlSoundDevice::Callback;
    want.userdata = m_mixer.get();
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        m_status = std::string("no audio output: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
        return;
    }
    m_device = device;
    // The device opens paused: the callback does not run before this.
    m_mixer->SetFormat(AudioFormat{have.freq, have.channels});
    SDL_PauseAudioDevice(device, 0);
    m_status = std::string("SDL audio output: ") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + ", " + std::to_string(have.freq) +
               " Hz, " + std::to_string(have.channels) + " channels";
}

SdlSoundDevice::~SdlSoundDevice() {
    if (m_device != 0) SDL_CloseAudioDevice(m_device);  // the callback has run for the last time
    m_mixer->Close();  // sounds that outlive the device stay silent and say so
    if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSoundDevice::PauseOutput(bool paused) {
    // SDL takes the device's lock: once this returns no callback is running.
    if (m_device != 0) SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
}

void SdlSoundDevice::Callback(void* mixer, unsigned char* stream, int bytes) {
    auto* m = static_cast<AudioMixer*>(mixer);
    const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(m->GetFormat().channels);
    m->Mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / frameBytes);
}

std::unique_ptr<anim::Sound> SdlSoundDevice::CreateSound(const std::string& wavePath) {
    std::vector<float> samples;
    if (!LoadWave(wavePath, m_mixer->GetFormat(), &samples, &m_lastError)) return nullptr;
    m_lastError.clear();
    const AudioMixer::VoiceId voice = m_mixer->AddVoice(std::move(samples));
    return std::make_unique<SdlSound>(m_mixer, voice, HasOutput());
}

}  // namespace astar::front::audio
