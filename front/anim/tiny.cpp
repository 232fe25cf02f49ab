/*
 * Drives one animated character from set-up to device reset. Setup takes an instance from the
 * troupe, finds its three sets by name, rebuilds them with footstep keys and joins the character
 * list; the blend and frame calls depend on it having succeeded. In a frame, AdvanceTime refreshes
 * the listener in the two footstep records and then advances the instance, passing the handler
 * that turns those records into sounds. Blend swaps two tracks and keys its fades against m_time,
 * which therefore has to stay equal to the controller's clock.
 */
#include "anim/tiny.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

#include "core/debug_output.h"
#include "world/body.h"
#include "world/game_object.h"

namespace astar::front::anim {

// The fall-off ends at distance 1: distance 0 gives 0, 0.5 gives -1500, and 1 or anything farther
// gives -3000.
int FootstepVolume(const Vector3& listener, const Vector3& character) {
    const float distance = glm::length(listener - character);
    return static_cast<int>(std::min(distance, 1.0f) * -3000.0f);
}

ResultCode CBHandlerTiny::HandleCallback(std::uint32_t /*track*/, void* data) {
    const auto* record = static_cast<const FootstepRecord*>(data);
    // A null listener is how AdvanceTime mutes a key, so it is tested before either position is
    // read.
    if (record == nullptr || record->listener == nullptr || record->character == nullptr) return RESULT_OK;
    const int volume = FootstepVolume(*record->listener, *record->character);
    if (m_soundManager && record->foot < m_soundManager->footstepSounds.size()) {
        Sound* sound = m_soundManager->footstepSounds[record->foot].get();
        if (sound) sound->Play(volume);
    }
    return RESULT_OK;
}

CTiny::CTiny(GameObject* owner) : m_owner(owner) {}

// The instance stays with the troupe, which owns it. The character list must still exist here;
// erasing does nothing if Setup never got as far as adding this pointer.
CTiny::~CTiny() {
    m_callbackHandler.reset();
    if (m_characters) std::erase(*m_characters, this);
}

std::shared_ptr<AnimationController> CTiny::GetController() const {
    std::shared_ptr<AnimationController> controller;
    if (m_instance) m_instance->GetController(&controller);
    return controller;
}

ResultCode CTiny::Setup(CTroupe* troupe, std::vector<CTiny*>* characters, SoundManager* soundManager,
                        double currentTime) {
    if (troupe == nullptr || m_owner == nullptr || !m_owner->HasBody()) return RESULT_INVALID_CALL;
    m_troupe = troupe;
    m_characters = characters;
    m_soundManager = soundManager;
    m_time = currentTime;

    if (Failed(m_troupe->CreateInstance(&m_instanceIndex))) return RESULT_OUT_OF_MEMORY;
    // The pointer stays good while more characters are added, because the troupe's vector holds
    // its instances through unique_ptr.
    m_instance = m_troupe->GetInstance(m_instanceIndex);

    m_loiterSet = FindAnimationSet("Loiter");
    m_walkSet = FindAnimationSet("Walk");
    m_jogSet = FindAnimationSet("Jog");
    if (m_loiterSet == kNoAnimationSet || m_walkSet == kNoAnimationSet || m_jogSet == kNoAnimationSet)
        return RESULT_FAIL;

    // The records point at the Body's own position, so they follow the object without being
    // updated; the Body must stay where it is while this character is advanced.
    const Vector3* position = &m_owner->GetBody()->GetPos();
    m_footsteps[0] = {0, nullptr, position};
    m_footsteps[1] = {1, nullptr, position};

    PrepareAnimationSets();

    m_callbackHandler.reset(new (std::nothrow) CBHandlerTiny(m_soundManager));
    if (!m_callbackHandler) return RESULT_OUT_OF_MEMORY;

    static constexpr const char* kFootstepFiles[2] = {"footfall00.wav", "footfall01.wav"};
    if (m_soundManager) {
        for (int foot = 0; foot < 2; ++foot) {
            // A slot filled by an earlier character is reused, while one that stayed empty is
            // tried again by the next.
            if (m_soundManager->footstepSounds[foot]) continue;
            std::string path;
            if (!FindMedia(m_soundManager->findMedia, kFootstepFiles[foot], &path)) path = kFootstepFiles[foot];
            if (m_soundManager->device) m_soundManager->footstepSounds[foot] = m_soundManager->device->CreateSound(path);
            if (!m_soundManager->footstepSounds[foot]) {
                // A file that is there but does not decode is not "not found".
                if (m_soundManager->device && FindMediaAsGiven(path, nullptr)) {
                    std::string why = m_soundManager->device->GetLastError();
                    if (why.empty()) why = path;
                    DebugOutput(std::string(kFootstepFiles[foot]) + " could not be read (" + why +
                                "); continuing without sound.\n");
                } else {
                    DebugOutput(std::string(kFootstepFiles[foot]) + " not found; continuing without sound.\n");
                }
                m_playSounds = false;
            }
        }
    }

    float radius = m_troupe->GetBoundingRadius();
    // The negated comparison also sends a NaN radius to the fallback.
    if (!(radius > 0.0f)) radius = 1.0f;  // an empty mesh: no scale rather than an infinite one
    // Brings the bounding radius to 1/7 of a world unit: a radius of 2 gives a scale of 1/14.
    const float scale = 1.0f / radius / 7.0f;
    m_orientation = Multiply(Multiply(Scaling(Vec3(scale)), RotationX(-std::numbers::pi_v<float> / 2.0f)),
                             RotationY(std::numbers::pi_v<float> / 2.0f));

    // Brings the new clone's clock to m_time, the base of the event times in Blend. No handler is
    // passed, so the skipped stretch plays no footsteps.
    if (auto controller = GetController()) controller->AdvanceTime(m_time, nullptr);

    // Joining the list is the last step, so a character whose set-up failed is not in it.
    if (m_characters) {
        try {
            m_characters->push_back(this);
        } catch (const std::bad_alloc&) {
            return RESULT_OUT_OF_MEMORY;
        }
    }
    return RESULT_OK;
}

// Compares only as many characters as the shorter name has, case-sensitively, and the lowest index
// wins: "Walk" finds "Walk_01" but also a set called "Wa". Unnamed sets are skipped because a
// comparison of length zero would match any name.
std::uint32_t CTiny::FindAnimationSet(const char* name) const {
    auto controller = GetController();
    if (!controller || name == nullptr) return kNoAnimationSet;
    const size_t wanted = std::strlen(name);
    for (std::uint32_t i = 0; i < controller->GetNumAnimationSets(); ++i) {
        auto set = controller->GetAnimationSet(i);
        if (!set || set->GetName().empty()) continue;
        const size_t n = std::min(wanted, set->GetName().size());
        if (std::strncmp(set->GetName().c_str(), name, n) == 0) return i;
    }
    return kNoAnimationSet;
}

ResultCode CTiny::PrepareAnimationSets() {
    auto controller = GetController();
    if (!controller) return RESULT_FAIL;
    // All three sets are fetched before any is replaced, since a replacement can renumber the
    // rest. The shared pointers keep the old sets alive while they are rebuilt.
    auto loiter = controller->GetAnimationSet(m_loiterSet);
    auto walk = controller->GetAnimationSet(m_walkSet);
    auto jog = controller->GetAnimationSet(m_jogSet);
    if (!loiter || !walk || !jog) return RESULT_FAIL;

    // Key times are in source ticks, not seconds: a walk of 1 s at 4800 ticks per second gets foot
    // 0 at tick 0 and foot 1 at 2400. The keys store addresses inside m_footsteps, so this object
    // must not move while the sets are in use.
    CallbackKey walkKeys[2];
    walkKeys[0] = {0.0f, &m_footsteps[0]};
    walkKeys[1] = {static_cast<float>(walk->GetPeriod() / 2.0 * walk->GetSourceTicksPerSecond()), &m_footsteps[1]};

    CallbackKey jogKeys[8];
    // Eight evenly spaced footfalls, starting with foot 1: a period of 2 s puts them at 0, 0.25,
    // and so on to 1.75 s.
    for (int i = 0; i < 8; ++i) {
        const double seconds = i * jog->GetPeriod() / 8.0;
        jogKeys[i] = {static_cast<float>(seconds * jog->GetSourceTicksPerSecond()), &m_footsteps[(i + 1) % 2]};
    }

    ResultCode result = CompressWithCallbacks(controller.get(), loiter, 0, nullptr, 0, 0.8f);
    if (Succeeded(result)) result = CompressWithCallbacks(controller.get(), walk, 2, walkKeys, 0, 0.4f);
    if (Succeeded(result)) result = CompressWithCallbacks(controller.get(), jog, 8, jogKeys, 0, 0.25f);

    // Sets were replaced: their indices have changed.
    m_loiterSet = FindAnimationSet("Loiter");
    m_walkSet = FindAnimationSet("Walk");
    m_jogSet = FindAnimationSet("Jog");
    if (m_loiterSet == kNoAnimationSet || m_walkSet == kNoAnimationSet || m_jogSet == kNoAnimationSet)
        return RESULT_FAIL;
    return result;
}

ResultCode CTiny::CompressWithCallbacks(AnimationController* controller, const std::shared_ptr<const AnimationSet>& set,
                                        std::uint32_t numCallbackKeys, const CallbackKey* callbackKeys,
                                        std::uint32_t /*compressionFlags*/, float /*lossiness*/) {
    // The rebuilt set keeps every key exactly (no lossy compression) and
    // carries the callback keys.
    std::shared_ptr<AnimationSet> rebuilt;
    // The new set is built before the old one is unregistered, so running out of memory here
    // leaves the controller as it was.
    try {
        std::vector<CallbackKey> keys;
        if (numCallbackKeys > 0 && callbackKeys) keys.assign(callbackKeys, callbackKeys + numCallbackKeys);
        rebuilt = RebuildWithCallbacks(*set, std::move(keys));
    } catch (const std::bad_alloc&) {
        return RESULT_OUT_OF_MEMORY;
    }
    ResultCode result = controller->UnregisterAnimationSet(set.get());
    if (Failed(result)) return result;
    return controller->RegisterAnimationSet(std::move(rebuilt));
}

// Cross-fades from the current track to the other one. A blend of 0.25 s begun at time 10 ramps
// speed and weight until 10.25, when the outgoing track is switched off. The incoming track keeps
// its old position unless the caller resets it.
void CTiny::Blend(std::uint32_t setIndex, double seconds) {
    auto controller = GetController();
    if (!controller) return;
    const double now = m_time;
    const std::uint32_t next = 1 - m_currentTrack;
    controller->SetTrackAnimationSet(next, setIndex);
    // Events left from an unfinished blend must go first: its pending switch-off could otherwise
    // disable the track that is now fading in.
    controller->UnkeyAllTrackEvents(m_currentTrack);
    controller->UnkeyAllTrackEvents(next);
    controller->KeyTrackEnable(m_currentTrack, false, now + seconds);
    controller->KeyTrackSpeed(m_currentTrack, 0.0f, now, seconds, TRANSITION_LINEAR);
    controller->KeyTrackWeight(m_currentTrack, 0.0f, now, seconds, TRANSITION_LINEAR);
    controller->SetTrackEnable(next, true);
    controller->KeyTrackSpeed(next, 1.0f, now, seconds, TRANSITION_LINEAR);
    controller->KeyTrackWeight(next, 1.0f, now, seconds, TRANSITION_LINEAR);
    m_currentTrack = next;
}

// The owner must have a Body. A speed that differs from m_walkSpeed in its last bit already
// selects the jog, so walkers need exactly the same float.
void CTiny::BlendToMove() {
    // Walk exactly when the Body speed is the walking speed bit for bit.
    const bool walking = std::bit_cast<std::uint32_t>(m_owner->GetBody()->GetSpeed()) ==
                         std::bit_cast<std::uint32_t>(m_walkSpeed);
    Blend(walking ? m_walkSet : m_jogSet, kMoveBlendSeconds);
}

void CTiny::BlendToIdle(bool restart) {
    Blend(m_loiterSet, kIdleBlendSeconds);
    if (restart) {
        // Blend has already swapped the tracks, so this rewinds the incoming one and leaves the
        // outgoing pose undisturbed.
        if (auto controller = GetController()) controller->SetTrackPosition(m_currentTrack, 0.0);
    }
}

void CTiny::KeepLoiterLooping() {
    auto controller = GetController();
    if (!controller) return;
    auto loiter = controller->GetAnimationSet(m_loiterSet);
    if (!loiter || controller->GetTrackAnimationSet(m_currentTrack) != loiter.get()) return;
    TrackDesc desc;
    controller->GetTrackDesc(m_currentTrack, &desc);
    // Near its end the loiter is faded into its own beginning on the other track, which hides the
    // jump at the wrap. With a period of 4 s this happens past 3.875 s; the rewind then makes the
    // test false again.
    if (desc.position > loiter->GetPeriod() - kIdleBlendSeconds) BlendToIdle(true);
}

// During a blend this is the incoming track's ramping speed, so it can be below 1 until the fade
// ends. Without a controller, 1 leaves movement unscaled.
float CTiny::GetTrackSpeedScale() const {
    auto controller = GetController();
    TrackDesc desc;
    if (!controller || Failed(controller->GetTrackDesc(m_currentTrack, &desc))) return 1.0f;
    return desc.speed;
}

void CTiny::AdvanceTime(double seconds, const Vector3* eyePosition) {
    if (eyePosition) m_listener = *eyePosition;
    // Both records must be set before the instance advances, because the handler reads them during
    // that call. They point to the member copy, not to the caller's vector.
    const Vector3* listener = (m_playSounds && eyePosition) ? &m_listener : nullptr;
    m_footsteps[0].listener = listener;
    m_footsteps[1].listener = listener;
    m_time += seconds;
    m_lastAdvance = m_instance ? m_instance->AdvanceTime(seconds, m_callbackHandler.get()) : RESULT_INVALID_CALL;
}

void CTiny::Draw() {
    if (m_instance) m_instance->Draw();
}

void CTiny::UpdateWorldFromBody() {
    if (!m_instance || !m_owner->HasBody()) return;
    const Body& body = *m_owner->GetBody();
    const Vector3 d = body.GetDir();
    const Vector3 u(0.0f, 1.0f, 0.0f);
    // Maps the model's x, y and z axes to the direction, up and their cross product; a direction
    // of (1, 0, 0) gives the identity. The axes stay perpendicular and of unit length only for a
    // horizontal unit direction.
    const Vector3 s = glm::cross(d, u);
    Matrix4 rotation(1.0f);
    for (int c = 0; c < 3; ++c) {
        rotation[0][c] = d[c];
        rotation[1][c] = u[c];
        rotation[2][c] = s[c];
    }
    const Matrix4 world = Multiply(Multiply(m_orientation, rotation), Translation(body.GetPos()));
    m_instance->SetWorldTransform(world);
}

void CTiny::SaveAnimationState() {
    auto controller = GetController();
    if (!controller) return;
    const AnimationSet* set = controller->GetTrackAnimationSet(m_currentTrack);
    if (set == nullptr || set->GetName().empty()) return;
    // The name is saved because indices change when sets are rebuilt. It is cut to 63 characters,
    // which FindAnimationSet still matches, and strncpy adds no terminator to a full buffer.
    std::strncpy(m_savedSetName, set->GetName().c_str(), sizeof(m_savedSetName) - 1);
    m_savedSetName[sizeof(m_savedSetName) - 1] = '\0';
}

// Call this after the troupe has been set up again: the instance then has a new clone, without
// footstep keys and with its own clock.
void CTiny::RestoreAnimationState(RenderDevice* /*device*/) {
    auto controller = GetController();
    if (!controller) return;
    PrepareAnimationSets();
    controller->ResetTime();
    controller->AdvanceTime(m_time, nullptr);
    if (m_savedSetName[0] != '\0') {
        const std::uint32_t saved = FindAnimationSet(m_savedSetName);
        if (saved != kNoAnimationSet) controller->SetTrackAnimationSet(m_currentTrack, saved);
    }
    // An interrupted fade is not resumed; the current track comes back at full weight and speed.
    controller->SetTrackEnable(m_currentTrack, true);
    controller->SetTrackWeight(m_currentTrack, 1.0f);
    controller->SetTrackSpeed(m_currentTrack, 1.0f);
}

}  // namespace astar::front::anim
