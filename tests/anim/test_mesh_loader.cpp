// The loader sees the .x file's own left-handed data through Assimp: row-
// vector matrices, clockwise faces, v down the image, the file's quaternions.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "anim/mesh_loader.h"
#include "anim_fakes.h"
#include "hierarchy_test_support.h"

namespace astar::front::anim {
namespace {

using testing::DataPath;
using testing::KeepingAllocator;

// Takes the sixteen numbers in reading order, four to a row, so value 4 * r + c goes to m[r][c].
// The last four are the translation: a matrix ending in 1, 2, 3, 1 has its translation in m[3].
Matrix4 Rows(std::array<float, 16> values) {
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = values[r * 4 + c];
    return m;
}

// Each element may be off by a millionth, which allows for rounding in the import but not for a
// swapped row or a changed sign.
void ExpectMatrixNear(const Matrix4& actual, const Matrix4& expected) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual[r][c], expected[r][c], 1e-6f) << "row " << r << " column " << c;
}

// Loads handedness.x anew for each test and hands out the root, its mesh container and the mesh.
// The container and mesh pointers are borrowed from the frames and end with them in TearDown.
class HandednessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the tests may use root,
        // container and mesh without checking them.
        ASSERT_EQ(LoadMeshHierarchy(DataPath("handedness.x"), &allocator, &root, &controller, &error), RESULT_OK)
            << error;
        ASSERT_NE(root, nullptr);
        container = root->meshContainer;
        ASSERT_NE(container, nullptr);
        mesh = container->meshData.mesh.get();
    }
    void TearDown() override {
        // TearDown runs even when SetUp failed, and then root may still be null. Destroying the
        // frames must bring the allocator's count back to zero, so every test here also checks for
        // leaks.
        if (root) FrameDestroy(root, &allocator);
        EXPECT_EQ(allocator.alive, 0);
    }
    // The index of the vertex at position p.
    std::uint32_t VertexAt(Vec3 p) const {
        // Compares exactly, which works because the file's coordinates are exact in a float. With
        // no match the result is the number of positions, one past the last index, so callers
        // check it first.
        const auto found = std::find(mesh->positions.begin(), mesh->positions.end(), p);
        return static_cast<std::uint32_t>(found - mesh->positions.begin());
    }

    KeepingAllocator allocator;
    Frame* root = nullptr;
    std::shared_ptr<AnimationController> controller;
    std::string error;
    MeshContainer* container = nullptr;
    const Mesh* mesh = nullptr;
};

TEST_F(HandednessTest, FrameMatricesAreTheFilesRowVectorMatrices) {
    EXPECT_EQ(root->name, "Root");
    // With row vectors this takes the point (0, 1, 0) to (0, 0, 1) + (1, 2, 3) = (1, 2, 4). A
    // transposed matrix would have 1, 2, 3 down its last column and fail at once.
    ExpectMatrixNear(root->transformationMatrix, Rows({1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 1, 2, 3, 1}));
    Frame* bone1 = FrameFind(root, "Bone1");
    ASSERT_NE(bone1, nullptr);
    ExpectMatrixNear(bone1->transformationMatrix, Rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1}));
    // Besides the matrices, the parent links must be right: Bone1 hangs directly below Bone0.
    EXPECT_EQ(FrameFind(root, "Bone0")->frameFirstChild, bone1);
}

TEST_F(HandednessTest, PositionsNormalsAndTextureCoordinatesAreTheFiles) {
    ASSERT_EQ(mesh->positions.size(), 4u);  // the two material parts are one mesh again
    // Vertices are found by position because the import may put them in another order than the
    // file.
    const std::uint32_t v2 = VertexAt({1, 1, 0}), v3 = VertexAt({0, 1, 0.25f});
    ASSERT_LT(v2, 4u);
    ASSERT_LT(v3, 4u);
    EXPECT_FLOAT_EQ(mesh->texcoords[v2].u, 1.0f);
    // An import that turned the image upside down would give 1 - 0.25 = 0.75 here, and 0 instead
    // of 1 for the other vertex.
    EXPECT_FLOAT_EQ(mesh->texcoords[v2].v, 0.25f);
    EXPECT_FLOAT_EQ(mesh->texcoords[v3].v, 1.0f);
    for (const Vec3& n : mesh->normals) EXPECT_EQ(n, Vec3(0, 0, -1));
}

TEST_F(HandednessTest, FacesKeepTheFilesWindingAndMaterials) {
    ASSERT_EQ(mesh->FaceCount(), 2u);
    // Compared as positions, not as indices, so the order of the vertices does not matter but the
    // order of the corners does. A reversed winding or a mirrored axis gives another list.
    const std::vector<Vec3> face0 = {mesh->positions[mesh->indices[0]], mesh->positions[mesh->indices[1]],
                                     mesh->positions[mesh->indices[2]]};
    EXPECT_EQ(face0, (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    const std::vector<Vec3> face1 = {mesh->positions[mesh->indices[3]], mesh->positions[mesh->indices[4]],
                                     mesh->positions[mesh->indices[5]]};
    EXPECT_EQ(face1, (std::vector<Vec3>{{0, 0, 0}, {1, 1, 0}, {0, 1, 0.25f}}));
    // One material number for each face, in face order, even though the import splits the mesh by
    // material and it has to be joined again.
    EXPECT_EQ(mesh->attributes, (std::vector<std::uint32_t>{0, 1}));
    ASSERT_EQ(container->materials.size(), 2u);
    EXPECT_EQ(container->materials[0].textureFilename, "tiny_skin.png");
    EXPECT_FLOAT_EQ(container->materials[1].diffuse.b, 0.9f);
    EXPECT_FLOAT_EQ(container->materials[0].power, 10.0f);
}

TEST_F(HandednessTest, AdjacencyLinksTheTwoFacesAcrossTheirSharedEdge) {
    // Three entries for each face, one for each edge: 0 to 2 belong to face 0 and 3 to 5 to face
    // 1. The faces share the edge from (0, 0, 0) to (1, 1, 0), so each names the other exactly
    // once. Counting leaves open which of the three edges it is.
    ASSERT_EQ(container->adjacency.size(), 6u);
    EXPECT_EQ(std::count(container->adjacency.begin(), container->adjacency.begin() + 3, 1u), 1);
    EXPECT_EQ(std::count(container->adjacency.begin() + 3, container->adjacency.end(), 0u), 1);
}

TEST_F(HandednessTest, SkinOffsetsAndWeightsAreTheFiles) {
    ASSERT_NE(container->skinInfo, nullptr);
    const SkinInfo& skin = *container->skinInfo;
    ASSERT_EQ(skin.GetNumBones(), 2u);
    EXPECT_EQ(skin.GetBoneName(0), "Bone0");
    ExpectMatrixNear(skin.GetBoneOffsetMatrix(0), Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -0.5f, 1}));
    // Bone1's offset turns the opposite way to its frame matrix. It takes the point (0, 0, 1.5),
    // where the bone sits in the mesh, to the origin.
    ExpectMatrixNear(skin.GetBoneOffsetMatrix(1), Rows({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, -1.5f, 1}));
    // The vertex at (1, 1, 0) is half Bone0, half Bone1.
    const std::uint32_t v2 = VertexAt({1, 1, 0});
    // The check inside the loop runs only for bones that list the vertex. The sum makes sure that
    // both halves were found: with one of them missing it would be 0.5.
    float total = 0.0f;
    for (const Bone& bone : skin.bones)
        for (size_t i = 0; i < bone.vertices.size(); ++i)
            if (bone.vertices[i] == v2) {
                EXPECT_FLOAT_EQ(bone.weights[i], 0.5f);
                total += bone.weights[i];
            }
    EXPECT_FLOAT_EQ(total, 1.0f);
}

TEST_F(HandednessTest, AnimationKeysAreTheFilesQuaternionsAndPositions) {
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->GetNumAnimationSets(), 1u);
    const auto set = controller->GetAnimationSet(0);
    EXPECT_EQ(set->GetName(), "Walk");
    EXPECT_DOUBLE_EQ(set->GetSourceTicksPerSecond(), 4800.0);
    // The last key is at tick 4800 and there are 4800 ticks to the second, so the set lasts one
    // second.
    EXPECT_DOUBLE_EQ(set->GetPeriod(), 1.0);
    const BoneAnimation& bone = set->GetAnimation(0);
    EXPECT_EQ(bone.name, "Bone0");
    ASSERT_EQ(bone.rotationKeys.size(), 2u);
    // The file stores (w x y z) = (0.5 0.5 0.5 0.5), the conjugate of the turn
    // it means: a third of a turn about (1, 1, 1) that takes x to z.
    const Quaternion q = bone.rotationKeys[1].value;
    // A quaternion and its negative are the same turn, so the sign of the dot product is dropped.
    // For two unit quaternions it is 1 only when the turns agree.
    EXPECT_NEAR(std::fabs(Dot(q, Quaternion{-0.5f, -0.5f, -0.5f, 0.5f})), 1.0f, 1e-6f);
    // The same check made by turning a vector, which does not depend on the order or sign of the
    // quaternion's parts.
    const Vec3 turned = TransformNormal({1, 0, 0}, RotationQuaternion(q));
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.z, 1.0f, 1e-6f);
    ASSERT_EQ(bone.translationKeys.size(), 2u);
    EXPECT_EQ(bone.translationKeys[1].value, Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(bone.translationKeys[1].time, 4800.0f);
}

TEST_F(HandednessTest, EveryFrameIsAnOutputOfTheController) {
    // The three are Root, Bone0 and Bone1.
    EXPECT_EQ(controller->GetNumAnimationOutputs(), 3u);
}

// The name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores.
struct BadFileCase {
    const char* name;
    std::string path;
};

class BadMeshFileTest : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadMeshFileTest, FailsWithAnErrorNamingTheFileAndLeavesNothing) {
    KeepingAllocator allocator;
    // Points at something that is no frame, so a loader that left it alone, or that cleaned up
    // through it, would be noticed. The controller below starts out set for the same reason: a
    // failed load must reset both.
    Frame* root = reinterpret_cast<Frame*>(&allocator);  // must be cleared
    std::shared_ptr<AnimationController> controller = std::make_shared<AnimationController>(1, 1, 1, 1);
    std::string error;
    EXPECT_TRUE(Failed(LoadMeshHierarchy(GetParam().path, &allocator, &root, &controller, &error)));
    EXPECT_NE(error.find(GetParam().path), std::string::npos) << error;
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(controller, nullptr);
    EXPECT_EQ(allocator.alive, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, BadMeshFileTest,
                         ::testing::Values(BadFileCase{"Missing", DataPath("no_such_mesh.x")},
                                           BadFileCase{"Corrupt", DataPath("corrupt.x")}),
                         [](const ::testing::TestParamInfo<BadFileCase>& row) { return std::string(row.param.name); });

TEST(MeshLoaderTest, AFailingMeshContainerUndoesTheFramesMadeSoFar) {
    KeepingAllocator allocator;
    // The allocator makes frames but refuses mesh containers, so the load fails with part of the
    // hierarchy already built. The loader has to give those frames back itself, since the caller
    // gets a null root and has nothing to destroy.
    allocator.failMeshes = true;
    Frame* root = nullptr;
    std::shared_ptr<AnimationController> controller;
    std::string error;
    EXPECT_TRUE(Failed(LoadMeshHierarchy(DataPath("character.x"), &allocator, &root, &controller, &error)));
    EXPECT_NE(error.find("character.x"), std::string::npos);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(allocator.alive, 0);
}

// No controller is a success and not an error here, so a caller has to check the pointer before it
// animates anything.
TEST(MeshLoaderTest, AFileWithoutAnimationGivesNoController) {
    KeepingAllocator allocator;
    Frame* root = nullptr;
    std::shared_ptr<AnimationController> controller;
    std::string error;
    ASSERT_EQ(LoadMeshHierarchy(DataPath("no_animation.x"), &allocator, &root, &controller, &error), RESULT_OK);
    EXPECT_NE(root, nullptr);
    EXPECT_EQ(controller, nullptr);
    FrameDestroy(root, &allocator);
    EXPECT_EQ(allocator.alive, 0);
}

TEST(MeshLoaderTest, CharacterSetsHaveTheirPeriods) {
    KeepingAllocator allocator;
    Frame* root = nullptr;
    std::shared_ptr<AnimationController> controller;
    std::string error;
    ASSERT_EQ(LoadMeshHierarchy(DataPath("character.x"), &allocator, &root, &controller, &error), RESULT_OK);
    ASSERT_EQ(controller->GetNumAnimationSets(), 3u);
    EXPECT_DOUBLE_EQ(controller->GetAnimationSet(0)->GetPeriod(), 2.0);
    EXPECT_DOUBLE_EQ(controller->GetAnimationSet(1)->GetPeriod(), 1.0);
    // The period has to be worked out in double: 0.8 held as a float and widened is 0.8000000119,
    // too far off for this comparison.
    EXPECT_DOUBLE_EQ(controller->GetAnimationSet(2)->GetPeriod(), 0.8);
    EXPECT_EQ(controller->GetMaxNumTracks(), kLoadedControllerTracks);
    FrameDestroy(root, &allocator);
}

}  // namespace
}  // namespace astar::front::anim
