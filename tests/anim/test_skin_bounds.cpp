/*
 * Checks the boxes that a skinned draw is given when it is recorded instead of drawn at once. One
 * test runs the whole path on the made character: advance the animation, draw at once, draw again
 * as records, skin each vertex with the recorded palette, then submit the records and compare the
 * two lists of draws. The other works on a mesh of four vertices made by hand, small enough to
 * follow the box of each bone and their union by number. Both rest on the same idea: a box is
 * taken around the vertices of a bone once, and later only the boxes are moved.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "anim/anim_instance.h"
#include "anim/skin_bounds.h"
#include "anim/troupe_mesh_container.h"
#include "character_rig.h"

namespace astar::front::anim {
namespace {

using testing::MadeMeshPath;

// The made character, walking: at each of a few times its deferred draw's
// bounds hold every vertex as the shader skins it with the recorded palette,
// and submitting the records draws what an immediate draw draws.
TEST(SkinBounds, TheDeferredBoundsHoldEverySkinnedVertexAndTheRecordsDrawAsTheDrawWould) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(MadeMeshPath(), error))
        GTEST_SKIP() << "the media tool has not made " << MadeMeshPath();
    testing::CharacterRig rig;
    ASSERT_EQ(rig.SetupTroupe(MadeMeshPath()), RESULT_OK) << rig.troupe.GetLastError();
    std::uint32_t index = 0;
    ASSERT_EQ(rig.troupe.CreateInstance(&index), RESULT_OK);
    CAnimInstance* instance = rig.troupe.GetInstance(index);
    // Turned and moved away from the origin, so the bounds are not tried on an upright pose at the
    // centre alone.
    instance->SetWorldTransform(Multiply(RotationY(0.7f), Translation({0.3f, 0.0f, 0.6f})));
    std::shared_ptr<AnimationController> controller;
    ASSERT_EQ(instance->GetController(&controller), RESULT_OK);
    std::uint32_t walk = 0;
    ASSERT_EQ(controller->GetAnimationSetByName("Walk", &walk), RESULT_OK);
    controller->SetTrackAnimationSet(0, walk);
    controller->SetTrackEnable(0, true);

    // These are steps, not times, and they add up: the poses are at 0, 0.13, 0.42 and 0.83
    // seconds.
    for (double step : {0.0, 0.13, 0.29, 0.41}) {
        ASSERT_EQ(instance->AdvanceTime(step, nullptr), RESULT_OK);
        rig.backend.draws.clear();
        instance->Draw();
        // A copy, because the backend's list is cleared for the second draw of the same pose.
        const std::vector<testing::DrawCall> immediate = rig.backend.draws;

        rig.backend.draws.clear();
        rig.troupe.SetDeferredDrawing(true);
        instance->Draw();
        EXPECT_TRUE(rig.backend.draws.empty()) << "a deferred draw draws nothing yet";
        // Also a copy; submitting empties the troupe's own list.
        const std::vector<PendingSkinDraw> pending = rig.troupe.GetDeferredDraws();
        ASSERT_FALSE(pending.empty());
        for (const PendingSkinDraw& draw : pending) {
            ASSERT_FALSE(draw.bounds.empty);
            const TroupeMeshContainer& container = *draw.container;
            const SkinnedMesh& mesh = *container.m_skinnedMesh;
            const BoneCombination& group = container.m_boneCombinations[draw.group];
            // Only the group's own range of vertices, since the slots in boneIndices mean
            // something only with this group's palette.
            for (std::uint32_t v = group.vertexStart; v < group.vertexStart + group.vertexCount; ++v) {
                const SkinnedVertex& vertex = mesh.vertices[v];
                const Vec3 p(vertex.position[0], vertex.position[1], vertex.position[2]);
                Vec3 skinned(0.0f);
                for (std::uint32_t k = 0; k < kMaxVertexInfluences; ++k)
                    skinned += vertex.weights[k] * TransformCoord(p, draw.palette[vertex.boneIndices[k]]);
                // A skinned vertex is a weighted mean of the places its bones take it to. Each
                // place lies in that bone's moved box, so the mean lies in the box around them
                // all. The two are summed by different routes, and the slack covers the rounding
                // between them.
                const Vec3 slack(1e-4f);
                ASSERT_TRUE(glm::all(glm::greaterThanEqual(skinned, draw.bounds.low - slack)) &&
                            glm::all(glm::lessThanEqual(skinned, draw.bounds.high + slack)))
                    << "vertex " << v << " at time " << controller->GetTime();
            }
        }
        rig.troupe.SubmitDeferredDraws();
        EXPECT_TRUE(rig.troupe.GetDeferredDraws().empty());
        // Fatal, because the loop below indexes both lists with the same number.
        ASSERT_EQ(rig.backend.draws.size(), immediate.size());
        for (size_t i = 0; i < immediate.size(); ++i) {
            EXPECT_EQ(rig.backend.draws[i].subset, immediate[i].subset);
            EXPECT_EQ(rig.backend.draws[i].palette, immediate[i].palette);
            EXPECT_EQ(rig.backend.draws[i].texture, immediate[i].texture);
            EXPECT_EQ(rig.backend.draws[i].curNumBones, immediate[i].curNumBones);
        }
        // Without this the next round's first draw would be recorded too, and there would be no
        // immediate draw to compare with.
        rig.troupe.SetDeferredDrawing(false);
    }
}

// Bones that move no vertex, vertices outside every group and slots that
// name no bone leave the boxes alone.
TEST(SkinBounds, BoneBoxesTakeOnlyTheVerticesABoneMoves) {
    SkinnedMesh mesh;
    const auto vertex = [](float x, float y, float z, std::uint8_t slot0, float w0, std::uint8_t slot1) {
        SkinnedVertex v{};
        v.position[0] = x, v.position[1] = y, v.position[2] = z;
        // The second slot takes what the first leaves, so a weight of 1 gives slot 1 a weight of
        // 0, and that bone must not count.
        v.weights[0] = w0, v.weights[1] = 1.0f - w0;
        v.boneIndices[0] = slot0, v.boneIndices[1] = slot1;
        return v;
    };
    mesh.vertices = {vertex(0, 0, 0, 0, 1.0f, 0), vertex(1, 2, 3, 0, 0.5f, 1), vertex(-4, 0, 0, 1, 1.0f, 0),
                     vertex(9, 9, 9, 0, 1.0f, 0)};  // the last is in no group
    BoneCombination group;
    group.vertexStart = 0;
    group.vertexCount = 3;
    // Slot 0 is bone 2 and slot 1 is bone 0. The second vertex is shared by both, the first moves
    // with bone 2 alone and the third with bone 0 alone.
    group.boneIds = {2, 0};
    const std::vector<Box3> boxes = SkinBoneBoxes(mesh, {group}, 4);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_FALSE(boxes[2].empty);
    EXPECT_EQ(boxes[2].low, Vec3(0, 0, 0));
    EXPECT_EQ(boxes[2].high, Vec3(1, 2, 3));
    EXPECT_FALSE(boxes[0].empty);
    EXPECT_EQ(boxes[0].low, Vec3(-4, 0, 0));
    EXPECT_EQ(boxes[0].high, Vec3(1, 2, 3));
    EXPECT_TRUE(boxes[1].empty);
    EXPECT_TRUE(boxes[3].empty);

    Matrix4 lift = Translation({0, 10, 0});
    // Bone 2's box, lifted by 10, goes from (0, 10, 0) to (1, 12, 3). Bones 1 and 3 have a matrix
    // but an empty box and add nothing. Had bone 0 counted, the low corner would reach x = -4.
    const Box3 moved = SkinnedBounds(boxes, {Identity(), Identity(), Identity(), Identity()},
                                     {nullptr, &lift, &lift, &lift});
    EXPECT_EQ(moved.low, Vec3(0, 10, 0)) << "bone 0 has no matrix and is left out";
    EXPECT_EQ(moved.high, Vec3(1, 12, 3));
}

}  // namespace
}  // namespace astar::front::anim
