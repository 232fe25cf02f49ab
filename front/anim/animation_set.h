#pragma once
// A keyframed animation set: per-bone scale, rotation and translation keys in
// source ticks, a rate of source ticks per second, a period and a playback
// type, and callback keys that an animation controller reports as its tracks
// pass them. Sets are immutable once made; controllers share them.

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "anim/anim_math.h"

namespace astar::front::anim {

enum PlaybackType : std::uint32_t {
    PLAYBACK_LOOP = 0,  // position wraps at the period
    PLAYBACK_ONCE = 1,  // position holds at the period's end
};

struct ScaleKey {
    float time = 0.0f;  // source ticks
    Vec3 value{1.0f};
};
struct RotationKey {
    float time = 0.0f;  // source ticks
    Quaternion value;
};
struct TranslationKey {
    float time = 0.0f;  // source ticks
    Vec3 value{0.0f};
};

// The keys of one frame (bone). Keys are sorted by time; an empty list leaves
// that part of the pose at its neutral value (scale 1, no turn, no offset).
struct BoneAnimation {
    std::string name;  // the frame it drives
    std::vector<ScaleKey> scaleKeys;
    std::vector<RotationKey> rotationKeys;
    std::vector<TranslationKey> translationKeys;
};

struct CallbackKey {
    float time = 0.0f;     // source ticks
    void* data = nullptr;  // handed to the callback handler as it is
};

inline constexpr double kDefaultTicksPerSecond = 4800.0;

class AnimationSet {
public:
    // Sorts every key list and the callback keys by time. A rate of 0 or less
    // becomes kDefaultTicksPerSecond.
    AnimationSet(std::string name, double sourceTicksPerSecond, PlaybackType playback,
                 std::vector<BoneAnimation> animations, std::vector<CallbackKey> callbackKeys = {});

    const std::string& GetName() const { return m_name; }
    double GetSourceTicksPerSecond() const { return m_ticksPerSecond; }
    PlaybackType GetPlaybackType() const { return m_playback; }
    // Seconds: the latest key time of any animation over the rate.
    double GetPeriod() const { return m_period; }
    // A track position in seconds -> the time within the set in seconds.
    double GetPeriodicPosition(double position) const;

    std::uint32_t GetNumAnimations() const { return static_cast<std::uint32_t>(m_animations.size()); }
    const BoneAnimation& GetAnimation(std::uint32_t index) const { return m_animations[index]; }
    const std::vector<BoneAnimation>& GetAnimations() const { return m_animations; }
    std::span<const CallbackKey> GetCallbackKeys() const { return m_callbackKeys; }

    // The pose of one animation at a time within the set (seconds): linear
    // scale and translation, spherical rotation, held before the first and
    // after the last key.
    LocalPose SamplePose(std::uint32_t animation, double setSeconds) const;

    // Calls visit(key) for every callback key passed when a track moves from
    // position `from` to `to` (seconds, from <= to), counting the keys in
    // [from, to) once per pass: a looping set wraps, so one advance over the
    // end of a pass reports the keys at its end and those at the start of the
    // next. Moving backwards or not at all passes nothing.
    template <typename Visit>
    void ForEachCallbackKeyPassed(double from, double to, Visit&& visit) const;

private:
    std::string m_name;
    double m_ticksPerSecond;
    PlaybackType m_playback;
    std::vector<BoneAnimation> m_animations;
    std::vector<CallbackKey> m_callbackKeys;
    std::vector<double> m_callbackSeconds;  // key times in seconds within [0, period)
    double m_period = 0.0;
};

// Samples every animation of `set` at track position `position` (seconds) into
// `out`, one pose per animation. `out` must hold GetNumAnimations() poses.
void SampleAnimationSet(const AnimationSet& set, double position, std::span<LocalPose> out);

// A copy of `set` (name, rate, playback type, every key) that carries
// `callbackKeys` in place of its own.
std::shared_ptr<AnimationSet> RebuildWithCallbacks(const AnimationSet& set, std::vector<CallbackKey> callbackKeys);

template <typename Visit>
void AnimationSet::ForEachCallbackKeyPassed(double from, double to, Visit&& visit) const {
    if (!(to > from) || m_callbackKeys.empty()) return;
    if (m_playback == PLAYBACK_ONCE || m_period <= 0.0) {
        for (size_t k = 0; k < m_callbackKeys.size(); ++k)
            if (m_callbackSeconds[k] >= from && m_callbackSeconds[k] < to) visit(m_callbackKeys[k]);
        return;
    }
    const double firstPass = std::floor(from / m_period);
    const double lastPass = std::floor(to / m_period);
    for (double pass = firstPass; pass <= lastPass; pass += 1.0) {
        const double base = pass * m_period;
        for (size_t k = 0; k < m_callbackKeys.size(); ++k) {
            const double at = base + m_callbackSeconds[k];
            if (at >= from && at < to) visit(m_callbackKeys[k]);
        }
    }
}

}  // namespace astar::front::anim
