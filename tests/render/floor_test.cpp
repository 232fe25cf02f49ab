// The floor under the grid: texture coordinates of the polygon and its
// placement by the floor's world matrix.
#include <gtest/gtest.h>

#include "floor_mesh.h"
#include "shell/shell.h"

namespace astar::render {
namespace {

struct TexCoordCase {
    const char* name;
    float x, y;
    Vector2 want;
};

TEST(Floor, TextureCoordinatesFollowThePolygonVertexPlaces) {
    const TexCoordCase cases[] = {
        {"top corner", 0.0f, 0.85f, {0, 0}},       {"bottom corner", 0.0f, -0.85f, {2, 2}},
        {"middle", 0.0f, 0.0f, {1, 1}},            {"right corner", 0.85f, 0.0f, {2, 0}},
        {"left corner", -0.85f, 0.0f, {0, 2}},     {"nearly on the y axis", 0.009f, 0.85f, {0, 0}},
        {"just off the y axis", 0.011f, 0.85f, {2, 0}},
    };
    for (const TexCoordCase& c : cases) EXPECT_EQ(FloorTexCoord(c.x, c.y), c.want) << c.name;
}

void ExpectNear(const Vector3& got, const Vector3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

TEST(Floor, LiesOnTheGroundCentredOnTheGridWithTheTextureTwiceEachWay) {
    const Matrix4 world = front::FloorWorldMatrix();
    const std::array<FloorVertex, 5> vertices = FloorVertices();
    float minX = 10, maxX = -10, minZ = 10, maxZ = -10;
    for (const FloorVertex& v : vertices) {
        const Vector3 placed = front::Vec3TransformCoord(v.position, world);
        EXPECT_NEAR(placed.y, 0.0f, 1e-6f);
        // The texture runs along the grid's axes: u with x, v with z, 2 repeats over 1.2.
        EXPECT_NEAR(v.texCoord.x, (placed.x + 0.1f) / 0.6f, 1e-5f);
        EXPECT_NEAR(v.texCoord.y, (placed.z + 0.1f) / 0.6f, 1e-5f);
        minX = std::min(minX, placed.x), maxX = std::max(maxX, placed.x);
        minZ = std::min(minZ, placed.z), maxZ = std::max(maxZ, placed.z);
    }
    ExpectNear(front::Vec3TransformCoord(vertices[0].position, world), Vector3(0.5f, 0, 0.5f), "middle");
    EXPECT_NEAR(minX, -0.1f, 1e-5f);
    EXPECT_NEAR(maxX, 1.1f, 1e-5f);
    EXPECT_NEAR(minZ, -0.1f, 1e-5f);
    EXPECT_NEAR(maxZ, 1.1f, 1e-5f);
    // Every corner is a corner of the square, not the middle of a side.
    for (int i = 1; i < 5; ++i) {
        const Vector3 placed = front::Vec3TransformCoord(vertices[i].position, world);
        EXPECT_NEAR(std::abs(placed.x - 0.5f), 0.6f, 1e-5f) << "corner " << i;
        EXPECT_NEAR(std::abs(placed.z - 0.5f), 0.6f, 1e-5f) << "corner " << i;
    }
    // The normal turns up.
    Matrix4 rotation = world;
    rotation[3] = glm::vec4(0, 0, 0, 1);
    ExpectNear(front::Vec3TransformCoord(vertices[0].normal, rotation), Vector3(0, 1, 0), "normal");
}

}  // namespace
}  // namespace astar::render
