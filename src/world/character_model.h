#pragma once
// The animated character that a game object may own. The simulation only
// talks to it through this interface; headless runs have no model at all,
// and every caller skips the model when it is absent.

#include "core/vector.h"
#include "world/render_context.h"

namespace astar {

class CharacterModel {
public:
    virtual ~CharacterModel() = default;

    virtual void SetSounds(bool on) = 0;
    virtual void AdvanceTime(double seconds, const Vector3* eyePosition) = 0;
    virtual void Draw() = 0;
    // Keeps the name of the current animation before the device is lost;
    // RestoreAnimationState brings it back after the reset.
    virtual void SaveAnimationState() = 0;
    virtual void RestoreAnimationState(RenderDevice* device) = 0;

    virtual void UpdateWorldFromBody() = 0;
    virtual void BlendToMove() = 0;
    virtual void BlendToIdle(bool restart) = 0;
    virtual void KeepLoiterLooping() = 0;
    // Speed of the current animation track: scales the body's step.
    virtual float GetTrackSpeedScale() const = 0;
};

}  // namespace astar
