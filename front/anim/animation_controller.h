#pragma once
// The animation controller: registered animation sets, outputs (the frame
// matrices it writes), tracks that each play one set with an enable flag, a
// weight, a speed and a position, events keyed on the global time that switch
// a track on or off or move its speed or weight linearly to a new value, and
// the global time itself.
//
// AdvanceTime(seconds, handler), in this order:
//   1. the global time moves on by `seconds`;
//   2. every event whose start has come is applied at the new time (enable:
//      set; speed and weight: from the value the track had when the event
//      began, linearly to the target over the event's duration); finished
//      events are dropped;
//   3. every track that was enabled before step 2 moves on by seconds × its
//      mean speed over the step and reports to the handler each callback key
//      of its set that it passes, once per pass, wrapping with the set;
//   4. every output gets the weighted blend of the enabled tracks whose set
//      animates it, or its rest transform when none does.
// Every frame of the hierarchy is an output, so every frame's local matrix
// is rewritten on every advance.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "anim/anim_math.h"
#include "anim/animation_set.h"
#include "anim/result_code.h"

namespace astar::front::anim {

class AnimationCallbackHandler {
public:
    virtual ~AnimationCallbackHandler() = default;
    // `data` is the callback key's data; `track` the track that passed it.
    virtual ResultCode HandleCallback(std::uint32_t track, void* data) = 0;
};

enum TransitionType : std::uint32_t {
    TRANSITION_LINEAR = 0,
    TRANSITION_EASEINEASEOUT = 1,  // smoothstep between the two values
};

struct TrackDesc {
    float weight = 1.0f;
    float speed = 1.0f;
    double position = 0.0;  // seconds played; grows past the set's period
    bool enable = false;
};

class AnimationController {
public:
    AnimationController(std::uint32_t maxOutputs, std::uint32_t maxSets, std::uint32_t maxTracks,
                        std::uint32_t maxEvents);

    std::uint32_t GetMaxNumAnimationOutputs() const { return m_maxOutputs; }
    std::uint32_t GetMaxNumAnimationSets() const { return m_maxSets; }
    std::uint32_t GetMaxNumTracks() const { return static_cast<std::uint32_t>(m_tracks.size()); }
    std::uint32_t GetMaxNumEvents() const { return m_maxEvents; }

    // The matrix is written on every advance; its present value is kept as the
    // output's rest transform. Names are unique.
    ResultCode RegisterAnimationOutput(const std::string& name, Matrix4* matrix);
    std::uint32_t GetNumAnimationOutputs() const { return static_cast<std::uint32_t>(m_outputs.size()); }

    ResultCode RegisterAnimationSet(std::shared_ptr<const AnimationSet> set);
    // Later sets move down one index. Tracks that play the set keep it.
    ResultCode UnregisterAnimationSet(const AnimationSet* set);
    std::uint32_t GetNumAnimationSets() const { return static_cast<std::uint32_t>(m_sets.size()); }
    // Null when the index is out of range.
    std::shared_ptr<const AnimationSet> GetAnimationSet(std::uint32_t index) const;
    ResultCode GetAnimationSetByName(const std::string& name, std::uint32_t* index) const;

    ResultCode SetTrackAnimationSet(std::uint32_t track, std::uint32_t setIndex);
    const AnimationSet* GetTrackAnimationSet(std::uint32_t track) const;  // null when none
    ResultCode SetTrackEnable(std::uint32_t track, bool enable);
    ResultCode SetTrackWeight(std::uint32_t track, float weight);
    ResultCode SetTrackSpeed(std::uint32_t track, float speed);
    ResultCode SetTrackPosition(std::uint32_t track, double position);
    ResultCode GetTrackDesc(std::uint32_t track, TrackDesc* desc) const;

    // Events on the global time. Each fails with RESULT_INVALID_CALL when the
    // track does not exist or the event capacity is used up.
    ResultCode KeyTrackEnable(std::uint32_t track, bool enable, double startTime);
    ResultCode KeyTrackSpeed(std::uint32_t track, float speed, double startTime, double duration,
                             TransitionType transition);
    ResultCode KeyTrackWeight(std::uint32_t track, float weight, double startTime, double duration,
                              TransitionType transition);
    // Removes every pending or running event of the track; its values stay
    // where the events had brought them.
    ResultCode UnkeyAllTrackEvents(std::uint32_t track);
    std::uint32_t GetNumPendingEvents() const { return static_cast<std::uint32_t>(m_events.size()); }

    double GetTime() const { return m_time; }
    // Global time back to 0; pending events keep their distance from now.
    ResultCode ResetTime();
    // Negative seconds are refused (RESULT_INVALID_CALL).
    ResultCode AdvanceTime(double seconds, AnimationCallbackHandler* handler);

    // A controller with the given capacities that shares the sets and outputs
    // and copies tracks, events and time. Capacities too small for what this
    // controller holds fail with RESULT_INVALID_CALL.
    ResultCode CloneAnimationController(std::uint32_t maxOutputs, std::uint32_t maxSets, std::uint32_t maxTracks,
                                        std::uint32_t maxEvents, std::shared_ptr<AnimationController>* clone) const;

private:
    struct Output {
        std::string name;
        Matrix4* matrix;
        Matrix4 rest;
    };
    // A set as registered here: which output each of its animations drives.
    struct Registration {
        std::shared_ptr<const AnimationSet> set;
        std::vector<std::int32_t> outputOfAnimation;  // -1: no such frame
    };
    struct Track {
        TrackDesc desc;
        std::shared_ptr<const Registration> set;
    };
    enum class EventKind { Enable, Speed, Weight };
    struct Event {
        std::uint32_t track;
        EventKind kind;
        double start;
        double duration;
        TransitionType transition;
        float target;
        bool enable;
        bool running = false;
        float from = 0.0f;
    };

    ResultCode AddEvent(const Event& event);
    std::shared_ptr<const Registration> Register(std::shared_ptr<const AnimationSet> set) const;
    void ApplyEvents();
    void BlendOutputs();

    std::uint32_t m_maxOutputs;
    std::uint32_t m_maxSets;
    std::uint32_t m_maxEvents;
    std::vector<Output> m_outputs;
    std::unordered_map<std::string, std::int32_t> m_outputByName;
    std::vector<std::shared_ptr<const Registration>> m_sets;
    std::vector<Track> m_tracks;
    std::vector<Event> m_events;  // in keying order
    double m_time = 0.0;

    // Work space of one advance, sized once.
    std::vector<LocalPose> m_blended;
    std::vector<float> m_blendWeight;
    std::vector<float> m_speedBefore;
    std::vector<char> m_enabledBefore;
};

}  // namespace astar::front::anim
