// Conversion of a skin to indexed blended form: palette groups, four weights
// and byte indices per vertex, most influences per face.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "anim/skin_info.h"

namespace astar::front::anim {
namespace {

// A strip of `bones` segments along x; the faces of segment s use bones s - 1,
// s and s + 1 (shared edges are weighted half and half).
struct Strip {
    Mesh mesh;
    SkinInfo skin;
};

Strip MakeStrip(std::uint32_t bones) {
    Strip strip;
    // A strip of n bones has n + 1 columns of two vertices: column c holds vertex 2c at y = 0 and
    // 2c + 1 at y = 1.
    for (std::uint32_t c = 0; c <= bones; ++c) {
        strip.mesh.positions.push_back({static_cast<float>(c), 0, 0});
        strip.mesh.positions.push_back({static_cast<float>(c), 1, 0});
    }
    for (std::uint32_t s = 0; s < bones; ++s) {
        // The corners of the segment, from the lower left around by the upper left and upper right
        // to the lower right. For s = 0 the two faces are (0, 1, 3) and (0, 3, 2). Each touches
        // both columns, so each needs all the bones of its segment.
        const std::uint32_t a = 2 * s, b = 2 * s + 1, c = 2 * s + 3, d = 2 * s + 2;
        strip.mesh.indices.insert(strip.mesh.indices.end(), {a, b, c, a, c, d});
        strip.mesh.attributes.insert(strip.mesh.attributes.end(), {0, 0});
    }
    for (std::uint32_t b = 0; b < bones; ++b) {
        Bone bone;
        bone.name = std::string("Bone").append(std::to_string(b));
        // A bone holds the columns at both of its ends. An inner column is shared with the
        // neighbour, half each, while the first and last columns have one bone and get the full
        // weight. Each vertex therefore adds up to exactly 1.
        const float left = b == 0 ? 1.0f : 0.5f, right = b == bones - 1 ? 1.0f : 0.5f;
        bone.vertices = {2 * b, 2 * b + 1, 2 * b + 2, 2 * b + 3};
        bone.weights = {left, left, right, right};
        strip.skin.bones.push_back(bone);
    }
    return strip;
}

// bone -> weight of one source vertex, as the skin says.
std::map<std::uint32_t, float> SourceWeights(const SkinInfo& skin, std::uint32_t vertex) {
    std::map<std::uint32_t, float> weights;
    // A bone that lists the vertex twice has its weights added together.
    for (std::uint32_t b = 0; b < skin.GetNumBones(); ++b)
        for (size_t i = 0; i < skin.bones[b].vertices.size(); ++i)
            if (skin.bones[b].vertices[i] == vertex) weights[b] += skin.bones[b].weights[i];
    return weights;
}

// A strip length, a palette size and the number of groups that must come out.
struct SplitCase {
    const char* name;
    std::uint32_t bones;
    std::uint32_t palette;
    std::uint32_t groups;
};

class PaletteSplitTest : public ::testing::TestWithParam<SplitCase> {};

// Each group has to be drawable by itself: its faces use only its own range of vertices, and those
// vertices only its own palette.
TEST_P(PaletteSplitTest, GroupsNeverNeedMoreBonesThanThePaletteAndEveryFaceIsDrawnOnce) {
    const SplitCase& row = GetParam();
    const Strip strip = MakeStrip(row.bones);
    IndexedBlendedMesh out;
    std::string error;
    ASSERT_EQ(ConvertToIndexedBlendedMesh(strip.mesh, strip.skin, row.palette, nullptr, &out, &error), RESULT_OK)
        << error;
    EXPECT_EQ(out.combinations.size(), row.groups);
    EXPECT_EQ(out.mesh->subsets.size(), out.combinations.size());
    std::uint32_t faces = 0;
    for (const BoneCombination& group : out.combinations) {
        // The list is always as long as the palette; slots that are left over hold
        // kEmptyPaletteSlot.
        ASSERT_EQ(group.boneIds.size(), row.palette);
        std::set<std::uint32_t> used;
        for (std::uint32_t id : group.boneIds)
            if (id != kEmptyPaletteSlot) used.insert(id);
        EXPECT_LE(used.size(), row.palette);
        // Each group starts where the last one ended. With the total checked at the end, this
        // means that no face is left out or drawn twice.
        EXPECT_EQ(group.faceStart, faces);
        faces += group.faceCount;
        // Every vertex of the group points into the group's palette.
        for (std::uint32_t v = group.vertexStart; v < group.vertexStart + group.vertexCount; ++v) {
            const SkinnedVertex& vertex = out.mesh->vertices[v];
            for (std::uint32_t k = 0; k < kMaxVertexInfluences; ++k) {
                // A slot with no weight has no effect on the vertex, so whatever index it holds
                // does not matter.
                if (vertex.weights[k] > 0.0f) {
                    EXPECT_NE(group.boneIds[vertex.boneIndices[k]], kEmptyPaletteSlot);
                }
            }
        }
        for (std::uint32_t i = group.faceStart * 3; i < (group.faceStart + group.faceCount) * 3; ++i) {
            // Indices count from the start of the whole vertex list, not from the start of the
            // group.
            EXPECT_GE(out.mesh->indices[i], group.vertexStart);
            EXPECT_LT(out.mesh->indices[i], group.vertexStart + group.vertexCount);
        }
    }
    EXPECT_EQ(faces, strip.mesh.FaceCount());
}

// Inner faces need three bones, so neighbouring groups overlap by two. With a palette of 4 and 12
// bones, the groups hold bones 0-3, 2-5, 4-7, 6-9 and 8-11, which makes five. With 35, the first
// group takes bones 0-34 and the next starts at bone 33.
INSTANTIATE_TEST_SUITE_P(Strips, PaletteSplitTest,
                         ::testing::Values(SplitCase{"FitsInOne", 20, 35, 1},
                                           SplitCase{"FortyBonesNeedTwo", 40, 35, 2},
                                           SplitCase{"SeventyBonesNeedThree", 70, 35, 3},
                                           SplitCase{"ATightPaletteNeedsMore", 12, 4, 5}),
                         [](const ::testing::TestParamInfo<SplitCase>& row) { return std::string(row.param.name); });

TEST(SkinConversionTest, EachVertexKeepsItsBonesAndWeightsThroughThePalette) {
    // Forty bones do not fit one palette of 35, so there is a second group, where a slot number
    // and a bone number differ.
    const Strip strip = MakeStrip(40);
    IndexedBlendedMesh out;
    std::string error;
    ASSERT_EQ(ConvertToIndexedBlendedMesh(strip.mesh, strip.skin, 35, nullptr, &out, &error), RESULT_OK);
    for (const BoneCombination& group : out.combinations) {
        for (std::uint32_t i = group.faceStart * 3; i < (group.faceStart + group.faceCount) * 3; ++i) {
            const SkinnedVertex& vertex = out.mesh->vertices[out.mesh->indices[i]];
            // Find the source vertex by position.
            std::uint32_t source = 0;
            // Conversion may reorder vertices and repeat them for several groups, so the source is
            // found by position, which is unique in a strip. The search has no end check and
            // relies on positions being copied unchanged.
            while (strip.mesh.positions[source] != Vec3(vertex.position[0], vertex.position[1], vertex.position[2]))
                ++source;
            std::map<std::uint32_t, float> seen;
            for (std::uint32_t k = 0; k < kMaxVertexInfluences; ++k)
                if (vertex.weights[k] > 0.0f) seen[group.boneIds[vertex.boneIndices[k]]] += vertex.weights[k];
            // Exact comparison is possible because the strip's weights are 0.5 and 1 and already
            // add up to 1, so scaling them changes nothing.
            EXPECT_EQ(seen, SourceWeights(strip.skin, source));
        }
    }
}

TEST(SkinConversionTest, MaxFaceInfluencesCountsTheBonesOfTheBusiestFace) {
    const Strip strip = MakeStrip(5);
    IndexedBlendedMesh out;
    std::string error;
    ASSERT_EQ(ConvertToIndexedBlendedMesh(strip.mesh, strip.skin, 35, nullptr, &out, &error), RESULT_OK);
    // No vertex has more than two bones, but an inner face joins two columns: segment 2 uses bones
    // 1, 2 and 3. It is the face that counts, not the vertex.
    EXPECT_EQ(out.maxFaceInfluences, 3u);
}

TEST(SkinConversionTest, AVertexKeepsItsFourLargestWeightsRenormalised) {
    Mesh mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.indices = {0, 1, 2};
    mesh.attributes = {0};
    SkinInfo skin;
    // The largest four are 0.3, 0.25, 0.2 and one of the two weights of 0.1, 0.85 in all, so the
    // first becomes 0.3 / 0.85, about 0.353. Bones 2 and 5 tie for the last place, and the test
    // leaves open which of them is kept.
    const float weights[6] = {0.05f, 0.3f, 0.1f, 0.25f, 0.2f, 0.1f};
    for (int b = 0; b < 6; ++b) skin.bones.push_back({std::string("B").append(std::to_string(b)), Matrix4(1.0f), {0, 1, 2}, {weights[b], weights[b], weights[b]}});
    IndexedBlendedMesh out;
    std::string error;
    ASSERT_EQ(ConvertToIndexedBlendedMesh(mesh, skin, 35, nullptr, &out, &error), RESULT_OK);
    const SkinnedVertex& vertex = out.mesh->vertices[0];
    const BoneCombination& group = out.combinations[0];
    const float kept = 0.3f + 0.25f + 0.2f + 0.1f;
    // Kept weights are ordered from the largest down, so slot 0 leads to bone 1.
    EXPECT_EQ(group.boneIds[vertex.boneIndices[0]], 1u);
    EXPECT_NEAR(vertex.weights[0], 0.3f / kept, 1e-6f);
    EXPECT_EQ(group.boneIds[vertex.boneIndices[1]], 3u);
    EXPECT_EQ(group.boneIds[vertex.boneIndices[2]], 4u);
    EXPECT_NEAR(vertex.weights[0] + vertex.weights[1] + vertex.weights[2] + vertex.weights[3], 1.0f, 1e-6f);
    // Counted after the small weights are dropped: the skin has six bones on this face, but four
    // remain.
    EXPECT_EQ(out.maxFaceInfluences, kMaxVertexInfluences);
}

TEST(SkinConversionTest, AFaceNeedingMoreBonesThanThePaletteFails) {
    const Strip strip = MakeStrip(6);
    IndexedBlendedMesh out;
    std::string error;
    // The end faces need two bones and would fit, but the inner ones need three. A face cannot be
    // divided between groups, so the whole conversion fails. A palette of 0 is refused with the
    // same result.
    EXPECT_EQ(ConvertToIndexedBlendedMesh(strip.mesh, strip.skin, 2, nullptr, &out, &error), RESULT_INVALID_CALL);
    EXPECT_NE(error.find("palette of 2"), std::string::npos) << error;
    EXPECT_EQ(ConvertToIndexedBlendedMesh(strip.mesh, strip.skin, 0, nullptr, &out, &error), RESULT_INVALID_CALL);
}

TEST(SkinConversionTest, FacesOfDifferentMaterialsGoToDifferentGroupsInMaterialOrder) {
    Strip strip = MakeStrip(4);
    // The materials alternate along the strip. The four bones would fit one palette, so only the
    // materials can split the mesh: faces 2, 3, 6 and 7 are gathered in the first group.
    strip.mesh.attributes = {1, 1, 0, 0, 1, 1, 0, 0};
    IndexedBlendedMesh out;
    std::string error;
    ASSERT_EQ(ConvertToIndexedBlendedMesh(strip.mesh, strip.skin, 35, nullptr, &out, &error), RESULT_OK);
    ASSERT_EQ(out.combinations.size(), 2u);
    EXPECT_EQ(out.combinations[0].attribId, 0u);
    EXPECT_EQ(out.combinations[1].attribId, 1u);
    EXPECT_EQ(out.combinations[0].faceCount, 4u);
}

TEST(SkinConversionTest, MissingNormalsAreMadeFromClockwiseFaces) {
    const Strip strip = MakeStrip(2);  // faces wind clockwise seen from -z
    IndexedBlendedMesh out;
    std::string error;
    ASSERT_EQ(ConvertToIndexedBlendedMesh(strip.mesh, strip.skin, 35, nullptr, &out, &error), RESULT_OK);
    EXPECT_TRUE(out.mesh->normalsComputed);
    // The first face goes from (0, 0) to (0, 1) to (1, 1). The cross product of its edges (0, 1,
    // 0) and (1, 1, 0) is (0, 0, -1), toward the side from which it looks clockwise.
    for (const SkinnedVertex& vertex : out.mesh->vertices) EXPECT_FLOAT_EQ(vertex.normal[2], -1.0f);
}

TEST(SkinConversionTest, AnUnweightedVertexFollowsTheFirstBone) {
    Mesh mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.indices = {0, 1, 2};
    SkinInfo skin;
    // Root moves no vertex in the skin, so it can be in the palette only because vertex 2, which
    // no bone lists, is given to it with full weight.
    skin.bones.push_back({"Root", Matrix4(1.0f), {}, {}});
    skin.bones.push_back({"Arm", Matrix4(1.0f), {0, 1}, {1.0f, 1.0f}});
    IndexedBlendedMesh out;
    std::string error;
    ASSERT_EQ(ConvertToIndexedBlendedMesh(mesh, skin, 35, nullptr, &out, &error), RESULT_OK);
    const SkinnedVertex& loose = out.mesh->vertices[2];
    EXPECT_FLOAT_EQ(loose.weights[0], 1.0f);
    EXPECT_EQ(out.combinations[0].boneIds[loose.boneIndices[0]], 0u);
}

}  // namespace
}  // namespace astar::front::anim
