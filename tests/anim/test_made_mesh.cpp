// The project's own character mesh, made by the media tool: at every footfall
// key of the walk and the jog a foot rests on the floor (no floating, no
// sinking). Skipped until the media tool has made the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "anim/anim_instance.h"
#include "character_rig.h"
#include "world/body.h"

namespace astar::front::anim {
namespace {

using testing::CharacterRig;

std::string MadeMeshPath() { return std::string(ASTAR_MEDIA_DIR) + "/tiny_4anim.x"; }

// The lowest world height of any skinned vertex in the pose just drawn.
float LowestVertex(const testing::FakeBackend& backend) {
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
                for (std::uint32_t k = 0; k < kMaxVertexInfluences; ++k)
                    if (vertex.weights[k] > 0.0f)
                        skinned += TransformCoord(p, draw.palette[vertex.boneIndices[k]]) * vertex.weights[k];
                lowest = std::min(lowest, skinned.y);
            }
        }
    }
    return lowest;
}

TEST(MadeMeshTest, AtEveryFootfallKeyAFootRestsOnTheFloor) {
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
    controller->SetTrackEnable(1, false);
    controller->SetTrackEnable(0, true);
    controller->SetTrackWeight(0, 1.0f);
    controller->SetTrackSpeed(0, 1.0f);
    for (std::uint32_t setIndex : {tiny.GetWalkSet(), tiny.GetJogSet()}) {
        const auto set = controller->GetAnimationSet(setIndex);
        controller->SetTrackAnimationSet(0, setIndex);
        for (const CallbackKey& key : set->GetCallbackKeys()) {
            controller->SetTrackPosition(0, key.time / set->GetSourceTicksPerSecond());
            rig.backend.draws.clear();
            tiny.GetInstance()->AdvanceTime(0.0, nullptr);
            tiny.GetInstance()->Draw();
            ASSERT_FALSE(rig.backend.draws.empty());
            EXPECT_NEAR(LowestVertex(rig.backend), 0.0f, 0.005f)
                << set->GetName() << " key at " << key.time << " ticks";
        }
    }
}

}  // namespace
}  // namespace astar::front::anim
