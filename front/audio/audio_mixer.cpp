/*
 * Keeps voices in reusable slots and sums the playing ones into the output buffer. Play rewinds a
 * voice and marks it playing; each Mix call advances it until its samples run out. Every method
 * here that touches the voices holds the mutex, except Find, which relies on its caller's lock.
 */
#include "audio_mixer.h"

#include <algorithm>

namespace astar::front::audio {

AudioMixer::VoiceId AudioMixer::AddVoice(std::vector<float> samples) {
    std::lock_guard lock(m_mutex);
    Voice voice;
    voice.samples = std::move(samples);
    voice.used = true;
    for (VoiceId id = 0; id < m_voices.size(); ++id)
        if (!m_voices[id].used) {
            m_voices[id] = std::move(voice);
            return id;
        }
    m_voices.push_back(std::move(voice));
    return m_voices.size() - 1;
}

void AudioMixer::RemoveVoice(VoiceId voice) {
    std::lock_guard lock(m_mutex);
    // Resetting the slot frees its samples and stops it without shifting other ids. A later
    // AddVoice may hand out the same id, so the old one must not be used again.
    if (voice < m_voices.size()) m_voices[voice] = Voice{};
}

void AudioMixer::Play(VoiceId voice, float gain) {
    std::lock_guard lock(m_mutex);
    if (m_closed || voice >= m_voices.size() || !m_voices[voice].used) return;
    Voice& v = m_voices[voice];
    v.position = 0;
    v.gain = gain;
    // An empty voice never starts.
    v.playing = !v.samples.empty();
}

void AudioMixer::Close() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    for (Voice& v : m_voices) v.playing = false;
}

// Takes no lock itself: the callers already hold the mutex, which is not recursive.
const AudioMixer::Voice* AudioMixer::Find(VoiceId voice) const {
    return voice < m_voices.size() && m_voices[voice].used ? &m_voices[voice] : nullptr;
}

bool AudioMixer::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(m_mutex);
    const Voice* v = Find(voice);
    return v && v->playing;
}

std::size_t AudioMixer::GetPosition(VoiceId voice) const {
    std::lock_guard lock(m_mutex);
    const Voice* v = Find(voice);
    return v ? v->position / static_cast<std::size_t>(m_format.channels) : 0;
}

std::size_t AudioMixer::GetFrameCount(VoiceId voice) const {
    std::lock_guard lock(m_mutex);
    const Voice* v = Find(voice);
    return v ? v->samples.size() / static_cast<std::size_t>(m_format.channels) : 0;
}

void AudioMixer::Mix(float* out, std::size_t frames) {
    const std::size_t count = frames * static_cast<std::size_t>(m_format.channels);
    std::fill(out, out + count, 0.0f);
    std::lock_guard lock(m_mutex);
    for (Voice& v : m_voices) {
        if (!v.playing) continue;
        // Stops at the voice's end: 512 stereo frames ask for 1024 samples, but a voice with 300
        // left adds 300 and finishes.
        const std::size_t n = std::min(count, v.samples.size() - v.position);
        const float* in = v.samples.data() + v.position;
        for (std::size_t i = 0; i < n; ++i) out[i] += in[i] * v.gain;
        v.position += n;
        if (v.position >= v.samples.size()) v.playing = false;
    }
    // Clamped after all voices are summed, so loud voices can still cancel: 0.8 + 0.7 - 0.6 gives
    // 0.9.
    for (std::size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace astar::front::audio
