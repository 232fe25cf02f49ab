/*
 * Plays animation sets on tracks and writes the blended result into frame matrices that it points
 * to but does not own. Registration resolves each animation's name to an output index once, so an
 * advance needs no name lookups. An advance applies the due events to the tracks, moves the tracks
 * and then blends their poses into the outputs. Clones have their own tracks, events and time but
 * write through the same matrix pointers, so the matrices hold the result of whichever controller
 * advanced last.
 */
#include "anim/animation_controller.h"

#include <algorithm>

namespace astar::front::anim {

// The tracks exist from the start and their number never changes, which lets the two per-track
// snapshots be sized here once. The other capacities are limits that the registering and keying
// methods check; the reserve calls only save reallocations.
AnimationController::AnimationController(std::uint32_t maxOutputs, std::uint32_t maxSets, std::uint32_t maxTracks,
                                         std::uint32_t maxEvents)
    : m_maxOutputs(maxOutputs), m_maxSets(maxSets), m_maxEvents(maxEvents), m_tracks(maxTracks) {
    m_outputs.reserve(maxOutputs);
    m_sets.reserve(maxSets);
    m_events.reserve(maxEvents);
    m_speedBefore.resize(maxTracks);
    m_enabledBefore.resize(maxTracks);
}

// The matrix must already hold its rest value, because that is copied here, and must outlive this
// controller and its clones, which keep the pointer.
ResultCode AnimationController::RegisterAnimationOutput(const std::string& name, Matrix4* matrix) {
    if (matrix == nullptr || m_outputs.size() >= m_maxOutputs) return RESULT_INVALID_CALL;
    if (m_outputByName.count(name) != 0) return RESULT_INVALID_CALL;
    // The index is the size before push_back, so this line has to come first.
    m_outputByName.emplace(name, static_cast<std::int32_t>(m_outputs.size()));
    m_outputs.push_back({name, matrix, *matrix});
    m_blended.resize(m_outputs.size());
    m_blendWeight.resize(m_outputs.size());
    // Sets registered before this output now learn where it is.
    for (auto& registration : m_sets) registration = Register(registration->set);
    return RESULT_OK;
}

// Builds one entry per animation in the set's own order, so BlendOutputs can use the same index
// for both. A name without an output gets -1 and is skipped there.
std::shared_ptr<const AnimationController::Registration> AnimationController::Register(
    std::shared_ptr<const AnimationSet> set) const {
    auto registration = std::make_shared<Registration>();
    registration->outputOfAnimation.reserve(set->GetNumAnimations());
    for (const BoneAnimation& animation : set->GetAnimations()) {
        auto found = m_outputByName.find(animation.name);
        registration->outputOfAnimation.push_back(found == m_outputByName.end() ? -1 : found->second);
    }
    // Moved only after the loop, which still reads through `set`.
    registration->set = std::move(set);
    return registration;
}

// Duplicates are found by object, not by name: two sets with equal names can both be registered,
// and a search by name then finds the one with the lower index.
ResultCode AnimationController::RegisterAnimationSet(std::shared_ptr<const AnimationSet> set) {
    if (!set || m_sets.size() >= m_maxSets) return RESULT_INVALID_CALL;
    for (const auto& registration : m_sets)
        if (registration->set == set) return RESULT_INVALID_CALL;
    m_sets.push_back(Register(std::move(set)));
    return RESULT_OK;
}

ResultCode AnimationController::UnregisterAnimationSet(const AnimationSet* set) {
    auto found = std::find_if(m_sets.begin(), m_sets.end(),
                              [set](const auto& registration) { return registration->set.get() == set; });
    if (found == m_sets.end()) return RESULT_INVALID_CALL;
    m_sets.erase(found);
    return RESULT_OK;
}

std::shared_ptr<const AnimationSet> AnimationController::GetAnimationSet(std::uint32_t index) const {
    if (index >= m_sets.size()) return nullptr;
    return m_sets[index]->set;
}

// `index` may be null when only the set's presence matters, and is left untouched on failure.
ResultCode AnimationController::GetAnimationSetByName(const std::string& name, std::uint32_t* index) const {
    for (std::uint32_t i = 0; i < m_sets.size(); ++i) {
        if (m_sets[i]->set->GetName() == name) {
            if (index) *index = i;
            return RESULT_OK;
        }
    }
    return RESULT_INVALID_CALL;
}

// The index is resolved now and the track holds the registration itself, so indices that shift
// later do not change what it plays. The track's position, speed, weight and enable flag stay as
// they were.
ResultCode AnimationController::SetTrackAnimationSet(std::uint32_t track, std::uint32_t setIndex) {
    if (track >= m_tracks.size() || setIndex >= m_sets.size()) return RESULT_INVALID_CALL;
    m_tracks[track].set = m_sets[setIndex];
    return RESULT_OK;
}

// The returned pointer is not owning: it lasts only while the track or another owner holds the
// set.
const AnimationSet* AnimationController::GetTrackAnimationSet(std::uint32_t track) const {
    if (track >= m_tracks.size() || !m_tracks[track].set) return nullptr;
    return m_tracks[track].set->set.get();
}

ResultCode AnimationController::SetTrackEnable(std::uint32_t track, bool enable) {
    if (track >= m_tracks.size()) return RESULT_INVALID_CALL;
    m_tracks[track].desc.enable = enable;
    return RESULT_OK;
}

ResultCode AnimationController::SetTrackWeight(std::uint32_t track, float weight) {
    if (track >= m_tracks.size()) return RESULT_INVALID_CALL;
    m_tracks[track].desc.weight = weight;
    return RESULT_OK;
}

ResultCode AnimationController::SetTrackSpeed(std::uint32_t track, float speed) {
    if (track >= m_tracks.size()) return RESULT_INVALID_CALL;
    m_tracks[track].desc.speed = speed;
    return RESULT_OK;
}

// A jump reports no callback keys; only the movement in AdvanceTime does.
ResultCode AnimationController::SetTrackPosition(std::uint32_t track, double position) {
    if (track >= m_tracks.size()) return RESULT_INVALID_CALL;
    m_tracks[track].desc.position = position;
    return RESULT_OK;
}

ResultCode AnimationController::GetTrackDesc(std::uint32_t track, TrackDesc* desc) const {
    if (track >= m_tracks.size() || desc == nullptr) return RESULT_INVALID_CALL;
    *desc = m_tracks[track].desc;
    return RESULT_OK;
}

ResultCode AnimationController::AddEvent(const Event& event) {
    if (event.track >= m_tracks.size() || m_events.size() >= m_maxEvents) return RESULT_INVALID_CALL;
    // A negative duration is the mark for a finished event, so one keyed that way would be erased
    // at the next ApplyEvents.
    if (event.duration < 0.0) return RESULT_INVALID_CALL;
    m_events.push_back(event);
    return RESULT_OK;
}

ResultCode AnimationController::KeyTrackEnable(std::uint32_t track, bool enable, double startTime) {
    return AddEvent({track, EventKind::Enable, startTime, 0.0, TRANSITION_LINEAR, 0.0f, enable});
}

ResultCode AnimationController::KeyTrackSpeed(std::uint32_t track, float speed, double startTime, double duration,
                                              TransitionType transition) {
    return AddEvent({track, EventKind::Speed, startTime, duration, transition, speed, false});
}

ResultCode AnimationController::KeyTrackWeight(std::uint32_t track, float weight, double startTime,
                                               double duration, TransitionType transition) {
    return AddEvent({track, EventKind::Weight, startTime, duration, transition, weight, false});
}

ResultCode AnimationController::UnkeyAllTrackEvents(std::uint32_t track) {
    if (track >= m_tracks.size()) return RESULT_INVALID_CALL;
    std::erase_if(m_events, [track](const Event& event) { return event.track == track; });
    return RESULT_OK;
}

// Running events shift as well and keep their progress. With the time at 10, an event started at 9
// moves to -1 and one due at 12 moves to 2, so they are still 1 second in and 2 seconds away.
ResultCode AnimationController::ResetTime() {
    for (Event& event : m_events) event.start -= m_time;
    m_time = 0.0;
    return RESULT_OK;
}

// Runs after m_time has moved and before the tracks do. Finished events are only marked in the
// loop and erased after it, so the iteration stays valid.
void AnimationController::ApplyEvents() {
    // Stable by keying order: of two events on one value, the later-keyed wins.
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const Event& a, const Event& b) { return a.start < b.start; });
    for (Event& event : m_events) {
        if (event.start > m_time) continue;
        TrackDesc& desc = m_tracks[event.track].desc;
        if (event.kind == EventKind::Enable) {
            desc.enable = event.enable;
            event.duration = -1.0;  // done
            continue;
        }
        float& value = event.kind == EventKind::Speed ? desc.speed : desc.weight;
        // The start value is taken when the event is first applied, not when it is keyed, so a
        // fade begins from whatever earlier events or setters have left.
        if (!event.running) {
            event.running = true;
            event.from = value;
        }
        // A duration of 0 jumps straight to the target. For a weight going from 0 to 1 that starts
        // at 2 and lasts 4, time 3 gives f = 0.25; the ease below turns that into 0.0625 × 2.5 =
        // 0.15625.
        double f = event.duration > 0.0 ? (m_time - event.start) / event.duration : 1.0;
        f = std::clamp(f, 0.0, 1.0);
        if (event.transition == TRANSITION_EASEINEASEOUT) f = f * f * (3.0 - 2.0 * f);
        // At the end the target is assigned directly, so rounding cannot leave the value slightly
        // off.
        value = f >= 1.0 ? event.target : static_cast<float>(event.from + (event.target - event.from) * f);
        if (m_time >= event.start + event.duration) event.duration = -1.0;  // done
    }
    std::erase_if(m_events, [](const Event& event) { return event.duration < 0.0; });
}

// Mixes the poses per output in track order, then writes each matrix. The weights need not add up
// to 1, as each output divides by the total of the tracks that reached it.
void AnimationController::BlendOutputs() {
    std::fill(m_blendWeight.begin(), m_blendWeight.end(), 0.0f);
    for (const Track& track : m_tracks) {
        // Written as a negated comparison so that a NaN weight is skipped too.
        if (!track.desc.enable || !track.set || !(track.desc.weight > 0.0f)) continue;
        const Registration& registration = *track.set;
        const AnimationSet& set = *registration.set;
        const double local = set.GetPeriodicPosition(track.desc.position);
        const float weight = track.desc.weight;
        for (std::uint32_t a = 0; a < set.GetNumAnimations(); ++a) {
            const std::int32_t output = registration.outputOfAnimation[a];
            if (output < 0) continue;
            const LocalPose pose = set.SamplePose(a, local);
            float& total = m_blendWeight[output];
            LocalPose& blended = m_blended[output];
            // Only positive weights get this far, so a total of 0 means that no track has reached
            // this output yet. The first pose is copied, which also discards what the last advance
            // left in m_blended.
            if (total == 0.0f) {
                blended = pose;
                total = weight;
                continue;
            }
            // Running weighted mean: exact for two tracks, order-independent in weight.
            total += weight;
            // With weights 1 and then 3, t = 3 / 4, so the second pose counts for three quarters.
            // A third track of weight 4 gets 4 / 8, and the first two keep their 1 : 3 ratio
            // within the other half.
            const float t = weight / total;
            blended.scale += (pose.scale - blended.scale) * t;
            blended.translation += (pose.translation - blended.translation) * t;
            blended.rotation = Slerp(blended.rotation, pose.rotation, t);
        }
    }
    for (size_t o = 0; o < m_outputs.size(); ++o)
        *m_outputs[o].matrix = m_blendWeight[o] > 0.0f ? ComposePose(m_blended[o]) : m_outputs[o].rest;
}

// The negated test refuses NaN as well as negative seconds, before anything changes. Zero seconds
// is valid: due events still apply and the outputs are rewritten without moving a track.
ResultCode AnimationController::AdvanceTime(double seconds, AnimationCallbackHandler* handler) {
    if (!(seconds >= 0.0)) return RESULT_INVALID_CALL;
    // Must be taken before ApplyEvents overwrites the values. A track enabled in this step
    // therefore first moves on the next advance, while one disabled in this step still moves
    // through it.
    for (size_t t = 0; t < m_tracks.size(); ++t) {
        m_speedBefore[t] = m_tracks[t].desc.speed;
        m_enabledBefore[t] = m_tracks[t].desc.enable;
    }
    m_time += seconds;
    ApplyEvents();
    for (std::uint32_t t = 0; t < m_tracks.size(); ++t) {
        Track& track = m_tracks[t];
        if (!m_enabledBefore[t]) continue;
        const double from = track.desc.position;
        // Averages the speeds before and after the events: going from 1 to 2 over 0.1 seconds
        // moves the track by 0.1 × 0.5 × 3 = 0.15.
        const double to = from + seconds * 0.5 * (static_cast<double>(m_speedBefore[t]) + track.desc.speed);
        // Stored before the callbacks, so a position that the handler sets on this track is not
        // overwritten.
        track.desc.position = to;
        if (handler && track.set) {
            // The handler runs before BlendOutputs, so weights or enable flags that it changes
            // show in this same advance. Its result code is ignored.
            track.set->set->ForEachCallbackKeyPassed(from, to, [&](const CallbackKey& key) {
                handler->HandleCallback(t, key.data);
            });
        }
    }
    BlendOutputs();
    return RESULT_OK;
}

// Outputs are copied with their matrix pointers and rest transforms, and the registrations are
// shared. Running events keep their start value and progress. A smaller maxTracks is not refused:
// the surplus tracks are left out.
ResultCode AnimationController::CloneAnimationController(std::uint32_t maxOutputs, std::uint32_t maxSets,
                                                         std::uint32_t maxTracks, std::uint32_t maxEvents,
                                                         std::shared_ptr<AnimationController>* clone) const {
    if (clone == nullptr) return RESULT_INVALID_CALL;
    if (maxOutputs < m_outputs.size() || maxSets < m_sets.size() || maxEvents < m_events.size())
        return RESULT_INVALID_CALL;
    auto copy = std::make_shared<AnimationController>(maxOutputs, maxSets, maxTracks, maxEvents);
    copy->m_outputs = m_outputs;
    copy->m_outputByName = m_outputByName;
    copy->m_sets = m_sets;
    for (size_t t = 0; t < std::min<size_t>(maxTracks, m_tracks.size()); ++t) copy->m_tracks[t] = m_tracks[t];
    // Events of tracks that were left out must go too, because ApplyEvents indexes the tracks
    // without a check.
    for (const Event& event : m_events)
        if (event.track < maxTracks) copy->m_events.push_back(event);
    copy->m_time = m_time;
    // The constructor sizes only the per-track work space; BlendOutputs needs these to match the
    // copied outputs.
    copy->m_blended.resize(m_outputs.size());
    copy->m_blendWeight.resize(m_outputs.size());
    *clone = std::move(copy);
    return RESULT_OK;
}

}  // namespace astar::front::anim
