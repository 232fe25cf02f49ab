#pragma once
// The character's skeleton: bones, their hierarchy and the bind pose, and a
// pose as one local transform per bone.
//
// Every bone's bind-pose orientation is the authoring frame itself (x right,
// y back, z up), so a bind pose is translations only and a bone's rotation in
// a pose reads directly as "how far this part turned from standing".
//
// The foot bone sits at the heel's contact point on the sole (not at the
// ankle): its height is how far the heel is off the floor, and at every
// footfall of the walk and the jog it is 0. The ankle is where the shin ends;
// the foot's local translation therefore follows the ankle's bend.

#include <string>
#include <vector>

#include "character_math.h"

namespace astar::media {

enum Bone : int {
    kHips,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftClavicle,
    kLeftUpperArm,
    kLeftForearm,
    kLeftHand,
    kRightClavicle,
    kRightUpperArm,
    kRightForearm,
    kRightHand,
    kLeftThigh,
    kLeftShin,
    kLeftFoot,
    kLeftToe,
    kRightThigh,
    kRightShin,
    kRightFoot,
    kRightToe,
    kBoneCount
};

enum class Side { kLeft, kRight };
// -1 for the left side (towards -x), +1 for the right.
inline double SideSign(Side side) { return side == Side::kLeft ? -1.0 : 1.0; }

struct BoneInfo {
    const char* name;  // frame name in the file
    int parent;        // parent bone, -1 for the hips (whose frame hangs under the scene root)
    Vec3 bindOrigin;   // joint position in the bind pose, authoring frame, metres
};

// Bone table in hierarchy order (a parent always comes before its children).
const std::vector<BoneInfo>& Skeleton();

// Body measurements used by the mesh, the gait and the tests (metres).
struct Anatomy {
    static constexpr double kHipJointHeight = 0.94;   // thigh origin above the floor
    static constexpr double kKneeHeight = 0.505;      // shin origin
    static constexpr double kAnkleHeight = 0.075;     // where the shin ends
    static constexpr double kLegX = 0.095;            // half the distance between the legs
    static constexpr double kHeelBehindAnkle = 0.065; // heel contact point behind the ankle
    static constexpr double kToeJointAhead = 0.135;   // ball of the foot ahead of the ankle
    static constexpr double kToeJointHeight = 0.025;  // toe joint above the sole
    static constexpr double kToeTipAhead = 0.07;      // shoe tip ahead of the toe joint
    static constexpr double kThighLength = kHipJointHeight - kKneeHeight;
    static constexpr double kShinLength = kKneeHeight - kAnkleHeight;
};

// The ankle point, the toe joint and the shoe tip in the foot bone's frame.
Vec3 AnkleInFoot();
Vec3 ToeJointInFoot();
Vec3 ToeTipInToe();

// One local transform per bone, relative to its parent (the hips relative to
// the scene root, which stays at the identity).
struct Pose {
    std::vector<Rigid> local;
};

// The bind pose: every rotation the identity, translations from the table.
Pose BindPose();

// World (authoring-frame) transform of every bone for a pose.
std::vector<Rigid> WorldTransforms(const Pose& pose);

// Bind-pose translation of a bone relative to its parent.
Vec3 BindLocalTranslation(int bone);

}  // namespace astar::media
