// Coarser face lists for a character seen small: what merges and what must
// not (other bones, other islands, seams), that a flat sheet keeps its area
// and facing (no holes, no flipped faces), the levels built for the made
// mesh, and which level a draw takes at a given size on screen.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <set>

#include "anim/anim_instance.h"
#include "anim/skin_detail.h"
#include "anim/troupe_mesh_container.h"
#include "character_rig.h"
#include "shell/lh_math.h"

namespace astar::front::anim {
namespace {

// An n × n sheet of vertices over [0, 1]² on z = 0, two clockwise faces a
// square. Vertices right of x = 0.5 follow bone 1, the others bone 0. With
// a seam, the column at x = seamX is there twice: the left faces use one
// copy, the right faces another with its own texture coordinate, so the
// sheet is two islands that meet along the seam.
struct Sheet {
    SkinnedMesh mesh;
    std::vector<int> island;  // per vertex: 0 left of the seam (or no seam), 1 right of it
};

Sheet MakeSheet(int n, int seamColumn = -1) {
    Sheet sheet;
    std::vector<std::vector<std::uint32_t>> left(n, std::vector<std::uint32_t>(n)), right = left;
    auto add = [&](int i, int j, float uShift, int island) {
        SkinnedVertex v{};
        v.position[0] = static_cast<float>(i) / static_cast<float>(n - 1);
        v.position[1] = static_cast<float>(j) / static_cast<float>(n - 1);
        v.weights[0] = 1.0f;
        v.boneIndices[0] = v.position[0] > 0.5f ? 1 : 0;
        v.normal[2] = -1.0f;
        v.texcoord[0] = v.position[0] * 0.5f + uShift;
        v.texcoord[1] = v.position[1];
        sheet.mesh.vertices.push_back(v);
        sheet.island.push_back(island);
        return static_cast<std::uint32_t>(sheet.mesh.vertices.size() - 1);
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int island = seamColumn >= 0 && i > seamColumn ? 1 : 0;
            left[i][j] = right[i][j] = add(i, j, island * 0.5f, island);
            if (i == seamColumn) right[i][j] = add(i, j, 0.5f, 1);
        }
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j + 1 < n; ++j) {
            const auto& at = seamColumn >= 0 && i >= seamColumn ? right : left;
            const std::uint32_t a = at[i][j], b = at[i][j + 1], c = at[i + 1][j + 1], d = at[i + 1][j];
            sheet.mesh.indices.insert(sheet.mesh.indices.end(), {a, b, c, a, c, d});
        }
    SkinnedSubset all;
    all.faceCount = static_cast<std::uint32_t>(sheet.mesh.indices.size() / 3);
    all.vertexCount = static_cast<std::uint32_t>(sheet.mesh.vertices.size());
    sheet.mesh.subsets.push_back(all);
    return sheet;
}

// Twice the signed area of the faces in the x-y plane: negative for the
// sheet's clockwise faces, and a flipped face counts against the others.
double SignedArea(const SkinnedMesh& mesh, const std::vector<std::uint32_t>& indices) {
    double area = 0.0;
    for (size_t f = 0; f + 2 < indices.size(); f += 3) {
        const float* a = mesh.vertices[indices[f]].position;
        const float* b = mesh.vertices[indices[f + 1]].position;
        const float* c = mesh.vertices[indices[f + 2]].position;
        area += (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    }
    return area / 2.0;
}

TEST(SkinDetail, ACellOfZeroKeepsEveryFaceInOrder) {
    const Sheet sheet = MakeSheet(5);
    const SkinDetailLevel level = SimplifySkinnedFaces(sheet.mesh, 0.0f);
    EXPECT_EQ(level.indices, sheet.mesh.indices);
    ASSERT_EQ(level.subsets.size(), 1u);
    EXPECT_EQ(level.subsets[0].faceCount, sheet.mesh.subsets[0].faceCount);
}

// How many faces cover the point (x, y) of the sheet's plane.
int FacesOver(const SkinnedMesh& mesh, const std::vector<std::uint32_t>& indices, double x, double y) {
    int count = 0;
    for (size_t f = 0; f + 2 < indices.size(); f += 3) {
        const float* p[3] = {mesh.vertices[indices[f]].position, mesh.vertices[indices[f + 1]].position,
                             mesh.vertices[indices[f + 2]].position};
        int positive = 0, negative = 0;
        for (int k = 0; k < 3; ++k) {
            const float* a = p[k];
            const float* b = p[(k + 1) % 3];
            const double side = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
            (side > 0.0 ? positive : negative)++;
        }
        if (positive == 3 || negative == 3) ++count;
    }
    return count;
}

// Coarser cubes keep fewer faces, every one drawable, distinct and turned
// the same way, and inside its border the sheet stays covered exactly once:
// no hole, no crack along the seam, no fold.
TEST(SkinDetail, ASheetStaysCoveredOnceWithFewerFacesAsTheCubesGrow) {
    const Sheet sheet = MakeSheet(33, 12);
    size_t previous = sheet.mesh.indices.size() / 3;
    for (const float divisions : {20.0f, 10.0f, 6.0f}) {
        SCOPED_TRACE("cubes of 1/" + std::to_string(static_cast<int>(divisions)));
        const float cell = 1.0f / divisions;
        const SkinDetailLevel level = SimplifySkinnedFaces(sheet.mesh, cell);
        const size_t faces = level.indices.size() / 3;
        EXPECT_LT(faces, previous);
        previous = faces;
        ASSERT_EQ(level.subsets.size(), 1u);
        EXPECT_EQ(level.subsets[0].faceCount, faces);
        std::set<std::array<std::uint32_t, 3>> seen;
        for (size_t f = 0; f < level.indices.size(); f += 3) {
            const std::uint32_t a = level.indices[f], b = level.indices[f + 1], c = level.indices[f + 2];
            ASSERT_LT(std::max({a, b, c}), sheet.mesh.vertices.size());
            EXPECT_TRUE(a != b && b != c && a != c) << "a face without corners of its own";
            EXPECT_TRUE(seen.insert({a, b, c}).second) << "a face twice";
            EXPECT_LT(SignedArea(sheet.mesh, {a, b, c}), 0.0) << "a face turned over or flat";
        }
        // Points off every grid line, more than two cubes inside the border.
        int wrong = 0;
        for (double x = 2.0 * cell + 0.0123; x < 1.0 - 2.0 * cell; x += 0.0371)
            for (double y = 2.0 * cell + 0.0071; y < 1.0 - 2.0 * cell; y += 0.0419)
                if (FacesOver(sheet.mesh, level.indices, x, y) != 1) ++wrong;
        EXPECT_EQ(wrong, 0);
    }
}

// A vertex is only ever replaced by one of its own bone and island, inside
// its own cube; seam vertices stay where they are.
TEST(SkinDetail, MergedVerticesKeepTheirBoneAndIslandAndSeamsStay) {
    const Sheet sheet = MakeSheet(33, 12);
    // Cubes of 1/7 straddle both the seam (x = 0.375) and the change of
    // bone (x = 0.5).
    const float cell = 1.0f / 7.0f;
    const std::vector<std::uint32_t> stand =
        ClusterRepresentatives(sheet.mesh, 0, sheet.mesh.subsets[0].faceCount, cell);
    ASSERT_EQ(stand.size(), sheet.mesh.vertices.size());
    int moved = 0;
    for (std::uint32_t v = 0; v < stand.size(); ++v) {
        const SkinnedVertex& a = sheet.mesh.vertices[v];
        const SkinnedVertex& b = sheet.mesh.vertices[stand[v]];
        if (stand[v] != v) ++moved;
        EXPECT_EQ(a.boneIndices[0], b.boneIndices[0]) << "vertex " << v;
        EXPECT_EQ(sheet.island[v], sheet.island[stand[v]]) << "vertex " << v;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(std::floor(a.position[k] / cell), std::floor(b.position[k] / cell)) << "vertex " << v;
        if (std::fabs(a.position[0] - 12.0f / 32.0f) < 1e-6f) {
            EXPECT_EQ(stand[v], v) << "seam vertex " << v;
        }
    }
    EXPECT_GT(moved, static_cast<int>(stand.size()) / 2);
}

// A small part on a bone of its own (a hand beside the body) keeps its
// shape in cubes sized for the body: it is merged in cubes of half its
// middle side, not collapsed to a sliver.
TEST(SkinDetail, ASmallPartKeepsItsShapeInCubesSizedForTheBody) {
    Sheet sheet = MakeSheet(33);
    SkinnedMesh& mesh = sheet.mesh;
    const std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size());
    const int n = 9;
    const float side = 0.1f;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            SkinnedVertex v{};
            v.position[0] = 2.0f + side * static_cast<float>(i) / (n - 1);
            v.position[1] = 2.0f + side * static_cast<float>(j) / (n - 1);
            v.weights[0] = 1.0f;
            v.boneIndices[0] = 2;
            mesh.vertices.push_back(v);
        }
    const std::uint32_t firstFace = static_cast<std::uint32_t>(mesh.indices.size() / 3);
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j + 1 < n; ++j) {
            const std::uint32_t a = first + i * n + j, b = a + 1, c = a + n + 1, d = a + n;
            mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
        }
    mesh.subsets[0].faceCount = static_cast<std::uint32_t>(mesh.indices.size() / 3);
    mesh.subsets[0].vertexCount = static_cast<std::uint32_t>(mesh.vertices.size());

    const SkinDetailLevel level = SimplifySkinnedFaces(mesh, 0.25f);
    std::vector<std::uint32_t> hand;
    for (size_t f = 0; f < level.indices.size(); f += 3)
        if (level.indices[f] >= first) hand.insert(hand.end(), level.indices.begin() + f, level.indices.begin() + f + 3);
    EXPECT_LT(hand.size() / 3, (mesh.indices.size() / 3 - firstFace) / 2) << "the part is simplified too";
    EXPECT_GE(hand.size() / 3, 2u);
    // Merging in cubes of 0.05 keeps most of the part's 0.01 of area.
    EXPECT_GT(-SignedArea(mesh, hand), 0.5 * side * side);
}

// One face is one island whatever order its corners come in: its three
// vertices, in one cube and on one bone, share one representative.
TEST(SkinDetail, TheCornersOfOneFaceInOneCubeMergeWhateverTheirOrder) {
    for (const std::array<std::uint32_t, 3> face : {std::array<std::uint32_t, 3>{2, 1, 0}, {0, 1, 2}, {1, 2, 0}}) {
        SkinnedMesh mesh;
        // The face near the origin, and a second one far off on the same
        // bone so that the part is large and merges in whole cubes.
        for (int i = 0; i < 6; ++i) {
            SkinnedVertex v{};
            v.position[0] = 0.01f * static_cast<float>(i % 3) + (i < 3 ? 0.0f : 10.0f);
            v.position[1] = 0.02f * static_cast<float>(i % 2) + (i < 3 ? 0.0f : 10.0f);
            v.weights[0] = 1.0f;
            mesh.vertices.push_back(v);
        }
        mesh.indices.assign(face.begin(), face.end());
        mesh.indices.insert(mesh.indices.end(), {3, 4, 5});
        const std::vector<std::uint32_t> stand = ClusterRepresentatives(mesh, 0, 2, 1.0f);
        EXPECT_EQ(stand[0], stand[1]) << face[0] << face[1] << face[2];
        EXPECT_EQ(stand[1], stand[2]) << face[0] << face[1] << face[2];
    }
}

TEST(SkinDetail, FacesOutsideTheVerticesAreLeftOutWithoutHarm) {
    Sheet sheet = MakeSheet(9);
    sheet.mesh.indices.insert(sheet.mesh.indices.end(), {0, 1, 1000});
    sheet.mesh.subsets[0].faceCount += 1;
    sheet.mesh.vertices[3].position[0] = std::nanf("");
    sheet.mesh.vertices[4].position[1] = 1e30f;
    const SkinDetailLevel level = SimplifySkinnedFaces(sheet.mesh, 0.25f);
    for (const std::uint32_t index : level.indices) EXPECT_LT(index, sheet.mesh.vertices.size());
    EXPECT_GT(level.indices.size(), 0u);
}

// One mesh unit at distance d straight ahead spans yScale / d × height / 2
// pixels; the same figure as projecting two points a small step apart
// across the line of sight.
struct ViewCase {
    const char* name;
    Vector3 eye;
    float meshScale;
    float height;
};

class PixelsPerMeshUnitTest : public ::testing::TestWithParam<ViewCase> {};

TEST_P(PixelsPerMeshUnitTest, MatchesTheProjectionOfAStepAcrossTheView) {
    const ViewCase& c = GetParam();
    const Vector3 at(0.5f, 0.0f, 0.5f);
    const Vector3 up(0.0f, 1.0f, 0.0f);
    const Matrix4 view = MatrixLookAtLH(c.eye, at, up);
    const Matrix4 viewProjection =
        MatrixMultiply(view, MatrixPerspectiveFovLH(3.14159265f / 4.0f, 640.0f / c.height, 0.1f, 100.0f));
    const Matrix4 meshToWorld = MatrixMultiply(MatrixScaling(c.meshScale, c.meshScale, c.meshScale),
                                               MatrixTranslation(at.x, at.y, at.z));
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    const float pixels = PixelsPerMeshUnit(meshToWorld, centre, viewProjection, c.height);

    // The camera's up axis in world space: the view matrix's second column.
    const Vector3 cameraUp(view[0][1], view[1][1], view[2][1]);
    const float step = 0.01f;
    const Vector3 a = Vec3TransformCoord(at, viewProjection);
    const Vector3 b = Vec3TransformCoord(at + cameraUp * (step * c.meshScale), viewProjection);
    const float expected = (b.y - a.y) * 0.5f * c.height / step;
    EXPECT_NEAR(pixels, expected, expected * 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Views, PixelsPerMeshUnitTest,
                         ::testing::Values(ViewCase{"StraightAhead", {0.5f, 0.0f, -2.5f}, 1.0f, 480.0f},
                                           ViewCase{"FromAbove", {0.5f, 2.0f, -0.5f}, 0.5f, 480.0f},
                                           ViewCase{"TallWindowFar", {3.0f, 1.0f, -6.0f}, 2.0f, 960.0f}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PixelsPerMeshUnit, IsZeroBehindTheViewerOrWithoutAViewport) {
    const Matrix4 viewProjection =
        MatrixMultiply(MatrixLookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0}), MatrixPerspectiveFovLH(0.8f, 1.0f, 0.1f, 10.0f));
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(PixelsPerMeshUnit(MatrixTranslation(0, 0, -3), centre, viewProjection, 480.0f), 0.0f);
    EXPECT_GT(PixelsPerMeshUnit(MatrixTranslation(0, 0, 3), centre, viewProjection, 480.0f), 0.0f);
    EXPECT_EQ(PixelsPerMeshUnit(MatrixTranslation(0, 0, 3), centre, viewProjection, 0.0f), 0.0f);
}

TEST(ChooseDetailLevel, TakesTheCoarsestLevelWhoseCubesStaySmallOnScreen) {
    std::vector<SkinDetailLevel> levels(3);
    levels[0].cellSize = 0.01f;
    levels[1].cellSize = 0.02f;
    levels[2].cellSize = 0.04f;
    const float exact = kMaxDetailCellPixels / 0.02f;  // level 2's cubes at the limit
    const struct {
        float pixelsPerUnit;
        std::uint32_t level;
    } cases[] = {{0.0f, 0u}, {-5.0f, 0u}, {exact * 4.0f, 0u}, {exact * 2.0f, 1u}, {exact, 2u}, {exact * 0.6f, 2u},
                 {exact * 0.5f, 3u}, {1e-3f, 3u}};
    for (const auto& c : cases) EXPECT_EQ(ChooseDetailLevel(levels, c.pixelsPerUnit), c.level) << c.pixelsPerUnit;
    EXPECT_EQ(ChooseDetailLevel({}, 1.0f), 0u);
}

using testing::MadeMeshPath;

// The first skinned mesh of the hierarchy, depth first.
const SkinnedMesh* FindSkinnedMesh(const Frame* frame) {
    for (; frame != nullptr; frame = frame->frameSibling) {
        const auto* container = dynamic_cast<const TroupeMeshContainer*>(frame->meshContainer);
        if (container && container->m_skinnedMesh) return container->m_skinnedMesh.get();
        if (const SkinnedMesh* below = FindSkinnedMesh(frame->frameFirstChild)) return below;
    }
    return nullptr;
}

const SkinnedMesh* MadeSkinnedMesh(const CTroupe& troupe) { return FindSkinnedMesh(troupe.GetFrameRoot()); }

TEST(SkinDetail, TheMadeMeshGetsCoarserLevelsThatStayAboveATenthOfItsFaces) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(MadeMeshPath(), error))
        GTEST_SKIP() << "the media tool has not made " << MadeMeshPath();
    testing::CharacterRig rig;
    ASSERT_EQ(rig.SetupTroupe(MadeMeshPath()), RESULT_OK) << rig.troupe.GetLastError();
    const SkinnedMesh* mesh = MadeSkinnedMesh(rig.troupe);
    ASSERT_NE(mesh, nullptr);
    ASSERT_GE(mesh->coarserLevels.size(), 3u);
    const size_t full = mesh->indices.size() / 3;
    size_t previous = full;
    float cell = mesh->bounds.radius / kFirstDetailDivisions;
    for (const SkinDetailLevel& level : mesh->coarserLevels) {
        EXPECT_NEAR(level.cellSize, cell, cell * 1e-4f);
        cell *= kDetailStep;
        EXPECT_LT(level.indices.size() / 3, previous);
        EXPECT_GE(level.indices.size() / 3 * 10, full);
        previous = level.indices.size() / 3;
    }
}

// The troupe's view decides: near, the full mesh; far, a coarser level;
// without a view, the full mesh.
TEST(SkinDetail, ADrawTakesTheLevelThatSuitsTheCharactersSizeOnScreen) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(MadeMeshPath(), error))
        GTEST_SKIP() << "the media tool has not made " << MadeMeshPath();
    testing::CharacterRig rig;
    ASSERT_EQ(rig.SetupTroupe(MadeMeshPath()), RESULT_OK) << rig.troupe.GetLastError();
    std::uint32_t index = 0;
    rig.troupe.CreateInstance(&index);
    CAnimInstance* instance = rig.troupe.GetInstance(index);
    instance->AdvanceTime(0.0, nullptr);
    const SkinnedMesh* mesh = MadeSkinnedMesh(rig.troupe);
    const std::uint32_t levels = static_cast<std::uint32_t>(mesh->coarserLevels.size());
    const Vector3 centre(mesh->bounds.center[0], mesh->bounds.center[1], mesh->bounds.center[2]);
    const Matrix4 projection = MatrixPerspectiveFovLH(3.14159265f / 4.0f, 4.0f / 3.0f, 0.01f, 1000.0f);
    // Seen straight on from `distance` before the mesh's centre.
    auto levelFrom = [&](float distance, float height) {
        rig.backend.draws.clear();
        rig.troupe.SetView(
            MatrixMultiply(MatrixLookAtLH(centre - Vector3(0, 0, distance), centre, {0, 1, 0}), projection), height);
        instance->Draw();
        EXPECT_FALSE(rig.backend.draws.empty());
        return rig.backend.draws.empty() ? 0u : rig.backend.draws.front().detailLevel;
    };
    // Near enough that the finest cubes span twice the pixels allowed.
    const float yScale = 1.0f / std::tan(3.14159265f / 8.0f);
    const float near = yScale * 240.0f * mesh->coarserLevels.front().cellSize / (2.0f * kMaxDetailCellPixels);
    EXPECT_EQ(levelFrom(near, 480.0f), 0u);
    EXPECT_EQ(levelFrom(500.0f, 480.0f), levels);
    const std::uint32_t middle = levelFrom(30.0f, 480.0f);
    EXPECT_GT(middle, 0u);
    EXPECT_LT(levelFrom(30.0f, 1920.0f), middle) << "the same distance in a taller window";
    EXPECT_EQ(levelFrom(500.0f, 0.0f), 0u);
}

}  // namespace
}  // namespace astar::front::anim
