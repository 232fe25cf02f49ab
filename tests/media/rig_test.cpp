// The skeleton: the bones a person needs, a proper hierarchy, the bind pose.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "character_rig.h"

namespace astar::media {
namespace {

// Linear search by name, returning the index into Skeleton() or -1 when no bone matches. Check the
// result before using it as an index.
int BoneNamed(const std::string& name) {
    const auto& s = Skeleton();
    for (size_t i = 0; i < s.size(); ++i)
        if (name == s[i].name) return static_cast<int>(i);
    return -1;
}

TEST(CharacterSkeleton, HasAtLeastFifteenUniquelyNamedBones) {
    EXPECT_GE(Skeleton().size(), 15u);
    std::set<std::string> names;
    for (const BoneInfo& b : Skeleton()) names.insert(b.name);
    // The set drops repeated names, so equal sizes mean that no two bones share one.
    EXPECT_EQ(names.size(), Skeleton().size());
}

TEST(CharacterSkeleton, HasOneRootAndParentsBeforeChildren) {
    int roots = 0;
    for (size_t i = 0; i < Skeleton().size(); ++i) {
        const int parent = Skeleton()[i].parent;
        if (parent < 0) ++roots;
        // With each parent at a lower index, one forward pass can compose world transforms, and
        // neither a cycle nor a bone that is its own parent is possible. It also forces bone 0 to
        // be a root, since only a negative parent is below 0.
        EXPECT_LT(parent, static_cast<int>(i)) << Skeleton()[i].name;
    }
    EXPECT_EQ(roots, 1);
    EXPECT_STREQ(Skeleton()[0].name, "Hips");
}

struct ChainCase {
    const char* name;
    std::vector<const char*> bones;  // each the child of the one before
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class CharacterChains : public testing::TestWithParam<ChainCase> {};

TEST_P(CharacterChains, LinkEachBoneToTheOneBefore) {
    const auto& bones = GetParam().bones;
    // Starts at 1 because the first bone is only the anchor: LeftArm first checks that the parent
    // of L_Clavicle is Chest, then works down to L_Hand.
    for (size_t i = 1; i < bones.size(); ++i) {
        const int child = BoneNamed(bones[i]);
        ASSERT_GE(child, 0) << bones[i];
        EXPECT_EQ(Skeleton()[static_cast<size_t>(child)].parent, BoneNamed(bones[i - 1])) << bones[i];
    }
}

// The arm chains begin at Chest and the leg chains at Hips, both members of the Spine chain, so
// together the five cases tie the limbs to one tree.
INSTANTIATE_TEST_SUITE_P(
    Body, CharacterChains,
    testing::Values(ChainCase{"Spine", {"Hips", "Spine", "Chest", "Neck", "Head"}},
                    ChainCase{"LeftArm", {"Chest", "L_Clavicle", "L_UpperArm", "L_Forearm", "L_Hand"}},
                    ChainCase{"RightArm", {"Chest", "R_Clavicle", "R_UpperArm", "R_Forearm", "R_Hand"}},
                    ChainCase{"LeftLeg", {"Hips", "L_Thigh", "L_Shin", "L_Foot", "L_Toe"}},
                    ChainCase{"RightLeg", {"Hips", "R_Thigh", "R_Shin", "R_Foot", "R_Toe"}}),
    [](const testing::TestParamInfo<ChainCase>& row) { return row.param.name; });

TEST(CharacterBindPose, PlacesEveryBoneAtItsBindOrigin) {
    const auto world = WorldTransforms(BindPose());
    for (size_t b = 0; b < world.size(); ++b) {
        EXPECT_NEAR(Length(world[b].translation - Skeleton()[b].bindOrigin), 0, 1e-12) << Skeleton()[b].name;
        // A unit quaternion with w = 1 has no vector part, so every bone's bind rotation is the
        // identity. The bind pose therefore differs from bone to bone by translation alone.
        EXPECT_NEAR(world[b].rotation.w, 1, 1e-12);
    }
}

TEST(CharacterBindPose, PutsTheLeftSideAtNegativeXAndTheHeelsOnTheFloor) {
    // Facing -y with z up in a left-handed frame, the character's left is -x.
    for (const char* name : {"L_UpperArm", "L_Hand", "L_Thigh", "L_Foot"})
        EXPECT_LT(Skeleton()[static_cast<size_t>(BoneNamed(name))].bindOrigin.x, 0) << name;
    for (const char* name : {"R_UpperArm", "R_Hand", "R_Thigh", "R_Foot"})
        EXPECT_GT(Skeleton()[static_cast<size_t>(BoneNamed(name))].bindOrigin.x, 0) << name;
    // The comparison with 0 is exact, so a heel origin that carries even a rounding error fails.
    for (const char* name : {"L_Foot", "R_Foot"})
        EXPECT_EQ(Skeleton()[static_cast<size_t>(BoneNamed(name))].bindOrigin.z, 0) << name;
}

TEST(CharacterBindPose, EndsTheShinExactlyAtTheAnkleOfTheFoot) {
    const auto world = WorldTransforms(BindPose());
    for (int shin : {kLeftShin, kRightShin}) {
        // The shin runs down its own -z axis, so its end lies kShinLength below its origin. The
        // ankle is given in the foot's frame, and both points are taken to world space before they
        // are compared.
        const Vec3 shinEnd = Apply(world[static_cast<size_t>(shin)], {0, 0, -Anatomy::kShinLength});
        // Indexing with shin + 1 relies on each foot following its shin directly in the bone
        // order.
        const Vec3 ankle = Apply(world[static_cast<size_t>(shin + 1)], AnkleInFoot());
        EXPECT_NEAR(Length(shinEnd - ankle), 0, 1e-12);
    }
}

}  // namespace
}  // namespace astar::media
