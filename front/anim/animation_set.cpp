/*
 * Prepares keyframe data once and then samples it at any time. The constructor sorts the keys,
 * derives the period from the latest bone key and converts callback times to seconds. To sample, a
 * track position is first mapped into the set's period, then turned back into ticks, and each key
 * list is searched for the segment around it. The searches rely on the sorted order, and nothing
 * changes after construction.
 */
#include "anim/animation_set.h"

#include <algorithm>
#include <cmath>

namespace astar::front::anim {
namespace {

// The stable sort keeps keys of equal time in the order they were given, which decides which of
// them takes effect.
template <typename Key>
void SortKeys(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

template <typename Key>
float LastTime(const std::vector<Key>& keys) {
    return keys.empty() ? 0.0f : keys.back().time;
}

// The segment around `ticks`: keys[i] and keys[i + 1] with the blend factor.
template <typename Key>
void FindSegment(const std::vector<Key>& keys, float ticks, size_t* first, size_t* second, float* t) {
    // Needs a non-empty list, which both callers check first. Equal indices tell them that a
    // single key is held.
    if (ticks <= keys.front().time) {
        *first = *second = 0;
        *t = 0.0f;
        return;
    }
    if (ticks >= keys.back().time) {
        *first = *second = keys.size() - 1;
        *t = 0.0f;
        return;
    }
    // Finds the first key later than `ticks`; the two checks above ensure that it exists and has a
    // key before it. For keys at 0, 10 and 20, ticks 15 gives keys 1 and 2 with t = 0.5.
    const auto upper = std::upper_bound(keys.begin(), keys.end(), ticks,
                                        [](float value, const Key& key) { return value < key.time; });
    *second = static_cast<size_t>(upper - keys.begin());
    *first = *second - 1;
    const float span = keys[*second].time - keys[*first].time;
    *t = span > 0.0f ? (ticks - keys[*first].time) / span : 0.0f;
}

// Scale and translation keys alike: a vector, interpolated linearly.
template <typename Key>
Vec3 SampleVector(const std::vector<Key>& keys, float ticks, Vec3 neutral) {
    if (keys.empty()) return neutral;
    size_t a, b;
    float t;
    FindSegment(keys, ticks, &a, &b, &t);
    return keys[a].value + (keys[b].value - keys[a].value) * t;
}

Quaternion SampleRotation(const std::vector<RotationKey>& keys, float ticks) {
    if (keys.empty()) return Quaternion{};
    size_t a, b;
    float t;
    FindSegment(keys, ticks, &a, &b, &t);
    // Returns the held key exactly as stored, whereas Slerp would normalize it.
    if (a == b) return keys[a].value;
    return Slerp(keys[a].value, keys[b].value, t);
}

}  // namespace

AnimationSet::AnimationSet(std::string name, double sourceTicksPerSecond, PlaybackType playback,
                           std::vector<BoneAnimation> animations, std::vector<CallbackKey> callbackKeys)
    : m_name(std::move(name)),
      m_ticksPerSecond(sourceTicksPerSecond > 0.0 ? sourceTicksPerSecond : kDefaultTicksPerSecond),
      m_playback(playback),
      m_animations(std::move(animations)),
      m_callbackKeys(std::move(callbackKeys)) {
    // Starting at 0 gives a set without keys a period of 0, which the methods below treat as
    // having no length. Callback keys do not extend the period.
    float lastTick = 0.0f;
    for (BoneAnimation& animation : m_animations) {
        SortKeys(animation.scaleKeys);
        SortKeys(animation.rotationKeys);
        SortKeys(animation.translationKeys);
        lastTick = std::max({lastTick, LastTime(animation.scaleKeys), LastTime(animation.rotationKeys),
                             LastTime(animation.translationKeys)});
    }
    m_period = lastTick / m_ticksPerSecond;
    SortKeys(m_callbackKeys);
    m_callbackSeconds.reserve(m_callbackKeys.size());
    for (const CallbackKey& key : m_callbackKeys) {
        double seconds = key.time / m_ticksPerSecond;
        if (m_playback == PLAYBACK_LOOP && m_period > 0.0) {
            // Folds a key into one pass: with a period of 2 seconds, a key at 2 lands on 0 and one
            // at 2.5 on 0.5. The folded times may no longer ascend, but they stay index for index
            // with m_callbackKeys.
            seconds = std::fmod(seconds, m_period);
            if (seconds < 0.0) seconds += m_period;
        }
        m_callbackSeconds.push_back(seconds);
    }
}

double AnimationSet::GetPeriodicPosition(double position) const {
    if (m_period <= 0.0) return 0.0;
    if (m_playback == PLAYBACK_ONCE) return std::clamp(position, 0.0, m_period);
    double local = std::fmod(position, m_period);
    if (local < 0.0) local += m_period;
    return local;
}

// Expects a time already mapped by GetPeriodicPosition and an index in range, as neither is
// checked. At 4800 ticks per second, 0.5 seconds looks up tick 2400.
LocalPose AnimationSet::SamplePose(std::uint32_t animation, double setSeconds) const {
    const BoneAnimation& keys = m_animations[animation];
    const float ticks = static_cast<float>(setSeconds * m_ticksPerSecond);
    LocalPose pose;
    pose.scale = SampleVector(keys.scaleKeys, ticks, Vec3(1.0f));
    pose.rotation = SampleRotation(keys.rotationKeys, ticks);
    pose.translation = SampleVector(keys.translationKeys, ticks, Vec3(0.0f));
    return pose;
}

// The position is mapped once for all animations, so every pose belongs to the same moment.
void SampleAnimationSet(const AnimationSet& set, double position, std::span<LocalPose> out) {
    const double local = set.GetPeriodicPosition(position);
    const std::uint32_t n = std::min<std::uint32_t>(set.GetNumAnimations(), static_cast<std::uint32_t>(out.size()));
    for (std::uint32_t i = 0; i < n; ++i) out[i] = set.SamplePose(i, local);
}

// The result is a separate object, so a controller that plays `set` is unaffected until the copy
// is registered and put on a track. The period stays the same because it comes from the bone keys.
std::shared_ptr<AnimationSet> RebuildWithCallbacks(const AnimationSet& set, std::vector<CallbackKey> callbackKeys) {
    return std::make_shared<AnimationSet>(set.GetName(), set.GetSourceTicksPerSecond(), set.GetPlaybackType(),
                                          set.GetAnimations(), std::move(callbackKeys));
}

}  // namespace astar::front::anim
