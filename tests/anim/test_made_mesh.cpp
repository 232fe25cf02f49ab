// The project's own character mesh, made by the media tool: at every footfall
// key of the walk and the jog a foot rests on the floor (no floating, no
// sinking), and the heel that lands stays where it landed while the body
// moves at its speed (no sliding). Skipped until the media tool has made it.

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "anim/anim_instance.h"
#include "character_rig.h"
#include "world/body.h"

namespace astar::front::anim {
namespace {

using testing::CharacterRig;

using testing::MadeMeshPath;

// The lowest world height of any skinned vertex in the pose just drawn.
float LowestVertex(const testing::FakeBackend& backend) {
    // Stays at the largest float when no vertex is visited, which then fails the check against the
    // floor instead of passing unnoticed.
    float lowest = std::numeric_limits<float>::max();
    for (const testing::DrawCall& draw : backend.draws) {
        for (const testing::FakeMeshBuffer* buffer : backend.uploads) {
            const SkinnedMesh& mesh = buffer->Mesh();
            if (draw.subset >= mesh.subsets.size()) continue;
            const SkinnedSubset& subset = mesh.subsets[draw.subset];
            for (std::uint32_t v = subset.vertexStart; v < subset.vertexStart + subset.vertexCount; ++v) {
                const SkinnedVertex& vertex = mesh.vertices[v];
                const Vec3 p(vertex.position[0], vertex.position[1], vertex.position[2]);
                Vec3 skinned(0.0f);
                // Each influence moves the point by its own bone's matrix and adds its weighted
                // share. Slots with no weight are skipped before their bone index is used to look
                // into the palette.
                for (std::uint32_t k = 0; k < kMaxVertexInfluences; ++k)
                    if (vertex.weights[k] > 0.0f)
                        skinned += TransformCoord(p, draw.palette[vertex.boneIndices[k]]) * vertex.weights[k];
                lowest = std::min(lowest, skinned.y);
            }
        }
    }
    return lowest;
}

// Poses the character exactly on each footfall key and looks at the whole skinned mesh: a lowest
// vertex above the floor means floating, one below it sinking.
TEST(MadeMeshTest, AtEveryFootfallKeyAFootRestsOnTheFloor) {
    // With an error code, a path that cannot be examined gives false and a skip, not an exception.
    std::error_code error;
    if (!std::filesystem::is_regular_file(MadeMeshPath(), error))
        GTEST_SKIP() << "the media tool has not made " << MadeMeshPath();
    CharacterRig rig;
    ASSERT_EQ(rig.SetupTroupe(MadeMeshPath()), RESULT_OK) << rig.troupe.GetLastError();
    auto hero = rig.MakeObject();
    CTiny tiny(hero.get());
    ASSERT_EQ(tiny.Setup(&rig.troupe, &rig.characters, &rig.soundManager, 0.0), RESULT_OK);
    tiny.UpdateWorldFromBody();
    auto controller = tiny.GetController();
    // Leaves track 0 alone at full weight, so the pose drawn is that of one set and not a blend
    // with whatever Setup had started.
    controller->SetTrackEnable(1, false);
    controller->SetTrackEnable(0, true);
    controller->SetTrackWeight(0, 1.0f);
    controller->SetTrackSpeed(0, 1.0f);
    for (std::uint32_t setIndex : {tiny.GetWalkSet(), tiny.GetJogSet()}) {
        const auto set = controller->GetAnimationSet(setIndex);
        controller->SetTrackAnimationSet(0, setIndex);
        for (const CallbackKey& key : set->GetCallbackKeys()) {
            // Key times are in ticks and track positions in seconds.
            controller->SetTrackPosition(0, key.time / set->GetSourceTicksPerSecond());
            // The backend gathers draws, so without this the palettes of earlier keys would count
            // towards the lowest vertex of this one.
            rig.backend.draws.clear();
            // A step of zero rebuilds the pose at the position just set without moving off the
            // key.
            tiny.GetInstance()->AdvanceTime(0.0, nullptr);
            tiny.GetInstance()->Draw();
            ASSERT_FALSE(rig.backend.draws.empty());
            EXPECT_NEAR(LowestVertex(rig.backend), 0.0f, 0.005f)
                << set->GetName() << " key at " << key.time << " ticks";
        }
    }
}

// The world position of a frame's origin in the pose last advanced.
Vec3 FrameOrigin(const CTroupe& troupe, const char* name) {
    // The frames belong to the troupe, so this reads the pose of the instance advanced last. The
    // name must exist in the hierarchy, as the found frame is dereferenced at once.
    return TransformCoord({0, 0, 0}, FrameFind(troupe.GetFrameRoot(), name)->transformationMatrix);
}

struct GaitCase {
    const char* set;
    float speed;         // world units a second, as Movement walks
    double planted;      // seconds of heel contact checked after each key
};

class MadeGaitTest : public ::testing::TestWithParam<GaitCase> {};

// Notes where the heel lands at each key, then moves body and animation together in steps of 1/120
// s. While the heel is planted, the clip has to carry it backwards just as fast as the body goes
// forwards.
TEST_P(MadeGaitTest, TheAnnouncedHeelLandsAndStaysPutWhileTheBodyMoves) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(MadeMeshPath(), error))
        GTEST_SKIP() << "the media tool has not made " << MadeMeshPath();
    CharacterRig rig;
    ASSERT_EQ(rig.SetupTroupe(MadeMeshPath()), RESULT_OK) << rig.troupe.GetLastError();
    auto hero = rig.MakeObject();
    CTiny tiny(hero.get());
    ASSERT_EQ(tiny.Setup(&rig.troupe, &rig.characters, &rig.soundManager, 0.0), RESULT_OK);
    auto controller = tiny.GetController();
    const std::uint32_t setIndex = tiny.FindAnimationSet(GetParam().set);
    const auto set = controller->GetAnimationSet(setIndex);
    controller->SetTrackAnimationSet(0, setIndex);
    controller->SetTrackEnable(0, true);
    Body& body = *hero->GetBody();
    body.SetDir({0.0f, 0.0f, 1.0f});
    const double step = 1.0 / 120.0;
    for (const CallbackKey& key : set->GetCallbackKeys()) {
        // The key's data tells which foot lands: 0 is the left, and any other value is taken as
        // the right.
        const auto* record = static_cast<const FootstepRecord*>(key.data);
        const char* foot = record->foot == 0 ? "L_Foot" : "R_Foot";
        // Each key starts again from the same place away from the origin, so the drift of one key
        // does not run into the next and the body's position has to reach the frames.
        body.SetPos({0.5f, 0.0f, 0.2f});
        controller->SetTrackPosition(0, key.time / set->GetSourceTicksPerSecond());
        tiny.UpdateWorldFromBody();
        tiny.GetInstance()->AdvanceTime(0.0, nullptr);
        const Vec3 landed = FrameOrigin(rig.troupe, foot);
        EXPECT_NEAR(landed.y, 0.0f, 1e-3f) << GetParam().set << " key at " << key.time;
        // The body moves before the animation advances, so that both stand at time t when the heel
        // is read. With the walk, lagging one step behind would shift the heel by about 0.0015,
        // more than the 0.001 allowed.
        for (double t = step; t < GetParam().planted; t += step) {
            body.SetPos(body.GetPos() + body.GetDir() * static_cast<float>(GetParam().speed * step));
            tiny.UpdateWorldFromBody();
            tiny.GetInstance()->AdvanceTime(step, nullptr);
            const Vec3 heel = FrameOrigin(rig.troupe, foot);
            EXPECT_LT(glm::length(heel - landed), 1e-3f) << GetParam().set << " key at " << key.time << " +" << t;
        }
    }
}

// The speeds are about 0.175 and 0.435 units a second and must match the stride in the clips. Over
// the 0.3 s checked for the walk the body travels about 0.05, some fifty times the tolerance, so a
// sliding heel shows clearly.
INSTANTIATE_TEST_SUITE_P(Gaits, MadeGaitTest,
                         ::testing::Values(GaitCase{"Walk", 1.0f / 5.7f, 0.3}, GaitCase{"Jog", 1.0f / 2.3f, 0.08}),
                         [](const ::testing::TestParamInfo<GaitCase>& row) { return std::string(row.param.set); });

}  // namespace
}  // namespace astar::front::anim
