#pragma once
// CTiny: the visible body of a game object. It plays one instance of the
// shared CTroupe with three animation sets ("Loiter" to stand, "Walk" and
// "Jog" to move), cross-fades between them on two tracks when Movement starts
// or stops the object (0.25 s into motion, 0.125 s into idle), places the mesh
// where the object's Body is, tells Movement how fast its current track plays,
// plays footsteps from callback keys in the walk and jog, and carries its
// animation across device resets.
//
// CBHandlerTiny turns a footstep key into a sound whose volume falls with the
// distance between the character and the camera.

#include <array>
#include <cstdint>
#include <vector>

#include "anim/anim_instance.h"
#include "anim/anim_math.h"
#include "anim/animation_controller.h"
#include "anim/result_code.h"
#include "anim/sound.h"
#include "anim/troupe.h"
#include "core/vector.h"
#include "world/character_model.h"

namespace astar {
class GameObject;
}

namespace astar::front::anim {

inline constexpr std::uint32_t kNoAnimationSet = 0xFFFFFFFFu;
inline constexpr double kMoveBlendSeconds = 0.25;
inline constexpr double kIdleBlendSeconds = 0.125;

// What a footstep callback key carries.
struct FootstepRecord {
    std::uint32_t foot = 0;                 // 0 or 1: which shared sound
    const Vector3* listener = nullptr;      // the camera's eye, or null: nothing is heard
    const Vector3* character = nullptr;     // the owner's Body position
};

// Hundredths of a decibel: min(distance, 1) × -3000, truncated.
int FootstepVolume(const Vector3& listener, const Vector3& character);

class CBHandlerTiny : public AnimationCallbackHandler {
public:
    explicit CBHandlerTiny(const SoundManager* soundManager) : m_soundManager(soundManager) {}
    // data: a FootstepRecord. Always answers success.
    ResultCode HandleCallback(std::uint32_t track, void* data) override;

private:
    const SoundManager* m_soundManager;  // where the shared footstep sounds are; not owned
};

class CTiny : public CharacterModel {
public:
    explicit CTiny(GameObject* owner);
    ~CTiny() override;
    CTiny(const CTiny&) = delete;
    CTiny& operator=(const CTiny&) = delete;

    virtual ResultCode Setup(CTroupe* troupe, std::vector<CTiny*>* characters, SoundManager* soundManager,
                             double currentTime);

    // CharacterModel.
    void SetSounds(bool on) override { m_playSounds = on; }
    void AdvanceTime(double seconds, const Vector3* eyePosition) override;
    void Draw() override;
    void RestoreAnimationState(RenderDevice* device) override;
    void SaveAnimationState() override;
    void UpdateWorldFromBody() override;
    void BlendToMove() override;
    void BlendToIdle(bool restart) override;
    void KeepLoiterLooping() override;
    float GetTrackSpeedScale() const override;

    // The result of the last AdvanceTime (the interface's call answers nothing).
    ResultCode GetLastAdvanceResult() const { return m_lastAdvance; }

    // Read-only views for the shell and tests.
    std::uint32_t GetInstanceIndex() const { return m_instanceIndex; }
    CAnimInstance* GetInstance() const { return m_instance; }
    std::uint32_t GetLoiterSet() const { return m_loiterSet; }
    std::uint32_t GetWalkSet() const { return m_walkSet; }
    std::uint32_t GetJogSet() const { return m_jogSet; }
    std::uint32_t GetCurrentTrack() const { return m_currentTrack; }
    double GetTime() const { return m_time; }
    bool GetPlaySounds() const { return m_playSounds; }
    const char* GetSavedSetName() const { return m_savedSetName; }
    const Matrix4& GetOrientation() const { return m_orientation; }
    std::shared_ptr<AnimationController> GetController() const;

    std::uint32_t FindAnimationSet(const char* name) const;

private:
    ResultCode PrepareAnimationSets();
    ResultCode CompressWithCallbacks(AnimationController* controller, const std::shared_ptr<const AnimationSet>& set,
                                     std::uint32_t numCallbackKeys, const CallbackKey* callbackKeys,
                                     std::uint32_t compressionFlags, float lossiness);
    void Blend(std::uint32_t setIndex, double seconds);

    CTroupe* m_troupe = nullptr;                        // shared, not owned
    std::uint32_t m_instanceIndex = 0;
    CAnimInstance* m_instance = nullptr;                // owned by the troupe
    std::vector<CTiny*>* m_characters = nullptr;        // the shell's list of characters
    SoundManager* m_soundManager = nullptr;             // not owned
    std::uint32_t m_loiterSet = kNoAnimationSet;
    std::uint32_t m_walkSet = kNoAnimationSet;
    std::uint32_t m_jogSet = kNoAnimationSet;
    std::array<FootstepRecord, 2> m_footsteps{};
    double m_time = 0.0;                                // equals the controller's global time
    bool m_playSounds = true;
    std::uint32_t m_currentTrack = 0;
    std::unique_ptr<CBHandlerTiny> m_callbackHandler;
    Matrix4 m_orientation{1.0f};
    float m_walkSpeed = 1.0f / 5.7f;                     // bit pattern 0x3E33A62D
    char m_savedSetName[64] = {};
    GameObject* m_owner;                                // not owned
    Vector3 m_listener{0.0f};                           // copy of the eye for this frame's keys
    ResultCode m_lastAdvance = RESULT_OK;
};

}  // namespace astar::front::anim
