/*
 * Holds one fixed bone table, built on first use, from which the bind pose and world placement are
 * derived. Table positions are absolute; BindLocalTranslation turns them into offsets from the
 * parent, BindPose pairs those with identity rotations, and WorldTransforms chains a pose's local
 * transforms back into absolute ones. Bone numbers from the enum index the table and the pose
 * alike, so their order must agree.
 */
#include "character_rig.h"

namespace astar::media {

namespace {

// Arms hang 8 degrees out from the body in the bind pose, so that the arm
// and the torso do not touch and each vertex belongs clearly to one of them.
constexpr double kArmSpread = 8.0 * kPi / 180.0;
constexpr double kUpperArmLength = 0.29;
constexpr double kForearmLength = 0.255;

Vec3 ArmPoint(double side, double alongArm) {
    const Vec3 shoulder{side * 0.19, 0.025, 1.45};
    return shoulder + Vec3{side * std::sin(kArmSpread), 0, -std::cos(kArmSpread)} * alongArm;
}

std::vector<BoneInfo> MakeSkeleton() {
    using A = Anatomy;
    const double l = -1, r = 1;
    const double heelY = A::kHeelBehindAnkle;  // behind = +y
    const double toeY = -A::kToeJointAhead;
    // Rows must follow the order of the Bone enum: nothing checks it, and a swapped row would give
    // a bone another's parent and joint.
    return {
        {"Hips", -1, {0, 0, 0.97}},
        {"Spine", kHips, {0, 0.01, 1.08}},
        {"Chest", kSpine, {0, 0.015, 1.25}},
        {"Neck", kChest, {0, 0.02, 1.49}},
        {"Head", kNeck, {0, 0.015, 1.60}},
        {"L_Clavicle", kChest, {l * 0.03, 0.01, 1.46}},
        {"L_UpperArm", kLeftClavicle, ArmPoint(l, 0)},
        {"L_Forearm", kLeftUpperArm, ArmPoint(l, kUpperArmLength)},
        {"L_Hand", kLeftForearm, ArmPoint(l, kUpperArmLength + kForearmLength)},
        {"R_Clavicle", kChest, {r * 0.03, 0.01, 1.46}},
        {"R_UpperArm", kRightClavicle, ArmPoint(r, 0)},
        {"R_Forearm", kRightUpperArm, ArmPoint(r, kUpperArmLength)},
        {"R_Hand", kRightForearm, ArmPoint(r, kUpperArmLength + kForearmLength)},
        {"L_Thigh", kHips, {l * A::kLegX, 0, A::kHipJointHeight}},
        {"L_Shin", kLeftThigh, {l * A::kLegX, 0, A::kKneeHeight}},
        {"L_Foot", kLeftShin, {l * A::kLegX, heelY, 0}},
        {"L_Toe", kLeftFoot, {l * A::kLegX, toeY, A::kToeJointHeight}},
        {"R_Thigh", kHips, {r * A::kLegX, 0, A::kHipJointHeight}},
        {"R_Shin", kRightThigh, {r * A::kLegX, 0, A::kKneeHeight}},
        {"R_Foot", kRightShin, {r * A::kLegX, heelY, 0}},
        {"R_Toe", kRightFoot, {r * A::kLegX, toeY, A::kToeJointHeight}},
    };
}

}  // namespace

const std::vector<BoneInfo>& Skeleton() {
    static const std::vector<BoneInfo> skeleton = MakeSkeleton();
    return skeleton;
}

Vec3 AnkleInFoot() { return {0, -Anatomy::kHeelBehindAnkle, Anatomy::kAnkleHeight}; }

Vec3 ToeJointInFoot() {
    return {0, -(Anatomy::kHeelBehindAnkle + Anatomy::kToeJointAhead), Anatomy::kToeJointHeight};
}

Vec3 ToeTipInToe() { return {0, -Anatomy::kToeTipAhead, -Anatomy::kToeJointHeight}; }

Vec3 BindLocalTranslation(int bone) {
    const BoneInfo& info = Skeleton()[static_cast<size_t>(bone)];
    if (info.parent < 0) return info.bindOrigin;
    // Plain subtraction is enough because no bone is rotated in the bind pose: the spine gets (0,
    // 0.01, 1.08 - 0.97 = 0.11).
    return info.bindOrigin - Skeleton()[static_cast<size_t>(info.parent)].bindOrigin;
}

Pose BindPose() {
    Pose pose;
    pose.local.resize(kBoneCount);
    for (int b = 0; b < kBoneCount; ++b) pose.local[static_cast<size_t>(b)] = {Quat{}, BindLocalTranslation(b)};
    return pose;
}

std::vector<Rigid> WorldTransforms(const Pose& pose) {
    const auto& skeleton = Skeleton();
    std::vector<Rigid> world(skeleton.size());
    for (size_t b = 0; b < skeleton.size(); ++b) {
        const int parent = skeleton[b].parent;
        // The parent's entry is already filled because parents precede children in the table. The
        // pose needs an entry for each bone.
        world[b] = parent < 0 ? pose.local[b] : Compose(world[static_cast<size_t>(parent)], pose.local[b]);
    }
    return world;
}

}  // namespace astar::media
