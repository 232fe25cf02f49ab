#pragma once
// The sum of the sounds that play, in the output's format: interleaved
// 32-bit float samples at one rate and channel count. Each voice is one
// buffer of samples in that format that plays once from its start at a
// gain; playing it again while it plays starts it over (one buffer, one
// position). No SDL here: the device's callback calls Mix from its thread,
// the program calls the rest from its own, a mutex keeps them apart.

#include <cstddef>
#include <mutex>
#include <vector>

namespace astar::front::audio {

struct AudioFormat {
    int rate = 44100;   // frames per second
    int channels = 2;   // samples per frame, interleaved
};

class AudioMixer {
public:
    using VoiceId = std::size_t;

    explicit AudioMixer(AudioFormat format) : m_format(format) {}
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    const AudioFormat& GetFormat() const { return m_format; }
    // Only while no voice exists and nothing calls Mix (the device is paused).
    void SetFormat(AudioFormat format) { m_format = format; }

    // samples: whole frames in the mixer's format. The voice is silent until played.
    VoiceId AddVoice(std::vector<float> samples);
    void RemoveVoice(VoiceId voice);

    // From the start, at `gain` (1 unchanged), whether or not it plays now;
    // nothing once the mixer is closed.
    void Play(VoiceId voice, float gain);
    // The output that pulled the voices is gone: every voice stops, and a
    // later Play does nothing (a sound never reports playing unheard).
    void Close();
    bool IsPlaying(VoiceId voice) const;
    // Frames played since the last Play.
    std::size_t GetPosition(VoiceId voice) const;
    std::size_t GetFrameCount(VoiceId voice) const;

    // Writes `frames` frames of the sum of the playing voices into out
    // (frames x channels samples), each sample clamped to -1..1, and moves
    // the voices on; a voice that reaches its end stops.
    void Mix(float* out, std::size_t frames);

private:
    struct Voice {
        std::vector<float> samples;
        std::size_t position = 0;  // in samples
        float gain = 1.0f;
        bool playing = false;
        bool used = false;
    };

    const Voice* Find(VoiceId voice) const;

    AudioFormat m_format;
    mutable std::mutex m_mutex;
    bool m_closed = false;
    std::vector<Voice> m_voices;  // a VoiceId is an index; removed slots are reused
};

}  // namespace astar::front::audio
