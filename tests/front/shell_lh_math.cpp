// The row-vector, left-handed matrices: hand-computed entries, the order of
// a product, and projection and unprojection as exact inverses.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "shell/lh_math.h"
#include "shell/shell.h"

namespace astar::front {
namespace {

// Checks the shell's matrix helpers against values worked out by hand, comparing with a tolerance
// where rounding enters. View, projection, rotation, scaling and translation are each tested by
// transforming points whose images are known. The later tests chain them: a world point goes
// through world, view and projection to window coordinates and back again. Points are row vectors,
// so a matrix on the left of a product acts first and a translation sits in the fourth row.
constexpr float kPi = std::numbers::pi_v<float>;

// Taking the expected values as a reference to a 4 by 4 array keeps both dimensions in the type,
// so a table of another size does not compile.
void ExpectMatrixNear(const Matrix4& actual, const float (&expected)[4][4], float tolerance) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual[r][c], expected[r][c], tolerance) << "row " << r << ", column " << c;
}

void ExpectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(ShellMath, LookAtFromTheStartViewHasTheHandComputedAxesAndTranslation) {
    // Eye (0.5, 1, 0.4) towards (0.5, -0.1, 0.5): the view direction is
    // (0, -1.1, 0.1) / sqrt(1.22); x stays the world's x.
    const float a = 0.1f / std::sqrt(1.22f), b = 1.1f / std::sqrt(1.22f);
    // The camera's axes stand in the columns: x is (1, 0, 0), y is (0, a, b) and z is (0, -b, a).
    // The last row holds minus the dot product of each axis with the eye, which is what carries
    // the eye to the origin.
    const float expected[4][4] = {
        {1, 0, 0, 0},
        {0, a, -b, 0},
        {0, b, a, 0},
        {-0.5f, -(a * 1.0f + b * 0.4f), -(-b * 1.0f + a * 0.4f), 1},
    };
    const Matrix4 view = MatrixLookAtLH({0.5f, 1.0f, 0.4f}, {0.5f, -0.1f, 0.5f}, {0.0f, 1.0f, 0.0f});
    ExpectMatrixNear(view, expected, 1e-6f);
    // The eye goes to the origin and the look-at point straight ahead on +z.
    ExpectVectorNear(Vec3TransformCoord({0.5f, 1.0f, 0.4f}, view), {0, 0, 0}, 1e-6f);
    ExpectVectorNear(Vec3TransformCoord({0.5f, -0.1f, 0.5f}, view), {0, 0, std::sqrt(1.22f)}, 1e-6f);
}

TEST(ShellMath, PerspectiveHasTheHandComputedEntriesAndDepthZeroToOne) {
    struct Case {
        float fovy, aspect, zn, zf;
        float xScale, yScale;
    };
    // yScale is the cotangent of half the field of view, and xScale is yScale divided by the
    // aspect. For 60 degrees and 4:3 that is sqrt(3) and sqrt(3) * 0.75.
    const Case cases[] = {
        {kPi / 3.0f, 4.0f / 3.0f, 0.001f, 100.0f, std::sqrt(3.0f) * 0.75f, std::sqrt(3.0f)},
        {kPi / 2.0f, 1.0f, 1.0f, 10.0f, 1.0f, 1.0f},
        {kPi / 3.0f, 16.0f / 9.0f, 0.001f, 100.0f, std::sqrt(3.0f) * 9.0f / 16.0f, std::sqrt(3.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "aspect " << c.aspect << ", zn " << c.zn);
        const float depth = c.zf / (c.zf - c.zn);
        // With w = z, depth after the divide is depth * (z - zn) / z. That is 0 at zn and, since
        // depth is zf / (zf - zn), exactly 1 at zf.
        const float expected[4][4] = {
            {c.xScale, 0, 0, 0}, {0, c.yScale, 0, 0}, {0, 0, depth, 1}, {0, 0, -c.zn * depth, 0}};
        const Matrix4 projection = MatrixPerspectiveFovLH(c.fovy, c.aspect, c.zn, c.zf);
        ExpectMatrixNear(projection, expected, 1e-5f);
        EXPECT_NEAR(Vec3TransformCoord({0, 0, c.zn}, projection).z, 0.0f, 1e-5f);
        EXPECT_NEAR(Vec3TransformCoord({0, 0, c.zf}, projection).z, 1.0f, 1e-5f);
        // The top edge of the field of view lands on y = 1.
        EXPECT_NEAR(Vec3TransformCoord({0, std::tan(c.fovy / 2.0f) * 2.0f, 2.0f}, projection).y, 1.0f, 1e-5f);
    }
}

TEST(ShellMath, RotationsTurnTheAxesTheLeftHandedWay) {
    struct Case {
        const char* name;
        Matrix4 rotation;
        Vector3 from, to;
    };
    // Two quarter turns for each axis pin down the sign of both sine entries; a transposed matrix
    // would turn the other way and fail.
    const Case cases[] = {
        {"about y, +z to +x", MatrixRotationY(kPi / 2.0f), {0, 0, 1}, {1, 0, 0}},
        {"about y, +x to -z", MatrixRotationY(kPi / 2.0f), {1, 0, 0}, {0, 0, -1}},
        {"about x, +y to +z", MatrixRotationX(kPi / 2.0f), {0, 1, 0}, {0, 0, 1}},
        {"about x, +z to -y", MatrixRotationX(kPi / 2.0f), {0, 0, 1}, {0, -1, 0}},
        {"about z, +x to +y", MatrixRotationZ(kPi / 2.0f), {1, 0, 0}, {0, 1, 0}},
        {"about z, +y to -x", MatrixRotationZ(kPi / 2.0f), {0, 1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectVectorNear(Vec3TransformCoord(c.from, c.rotation), c.to, 1e-6f);
    }
}

TEST(ShellMath, AProductAppliesItsFirstMatrixFirst) {
    const Matrix4 scale = MatrixScaling(2.0f, 3.0f, 4.0f);
    const Matrix4 move = MatrixTranslation(1.0f, 0.0f, -1.0f);
    // Scaling first gives (2, 3, 4), and the move then makes it (3, 3, 3). In the other order the
    // move gives (2, 1, 0) and scaling makes that (4, 3, 0).
    ExpectVectorNear(Vec3TransformCoord({1, 1, 1}, MatrixMultiply(scale, move)), {3, 3, 3}, 1e-6f);
    ExpectVectorNear(Vec3TransformCoord({1, 1, 1}, MatrixMultiply(move, scale)), {4, 3, 0}, 1e-6f);
    // The translation sits in the last row, in memory right after the three axes.
    EXPECT_EQ(move[3][0], 1.0f);
    // Element 12 is row 3, column 0 of four floats per row. Code that hands the matrix on as 16
    // consecutive floats depends on this layout.
    EXPECT_EQ((&move[0][0])[12], 1.0f);
    EXPECT_EQ((&move[0][0])[14], -1.0f);
}

TEST(ShellMath, FloorMatrixLaysTheSquarePolygonOverTheGridCentre) {
    // The polygon's corners lie on its own axes, 1.2 / sqrt(2) out.
    const float r = 1.2f / std::sqrt(2.0f);
    const Matrix4 floor = FloorWorldMatrix();
    // The four corners map to a square from -0.1 to 1.1 in x and z, so it is centred on (0.5, 0,
    // 0.5) with side 1.2. They start in the polygon's xy plane and must end at y = 0.
    ExpectVectorNear(Vec3TransformCoord({0, r, 0}, floor), {-0.1f, 0, -0.1f}, 1e-6f);
    ExpectVectorNear(Vec3TransformCoord({r, 0, 0}, floor), {1.1f, 0, -0.1f}, 1e-6f);
    ExpectVectorNear(Vec3TransformCoord({0, -r, 0}, floor), {1.1f, 0, 1.1f}, 1e-6f);
    ExpectVectorNear(Vec3TransformCoord({-r, 0, 0}, floor), {-0.1f, 0, 1.1f}, 1e-6f);
}

TEST(ShellMath, ClipToGlMapsDepthZeroToOneOntoMinusOneToOne) {
    const Matrix4 projection = MatrixPerspectiveFovLH(kPi / 3.0f, 4.0f / 3.0f, 0.001f, 100.0f);
    const Matrix4 gl = MatrixMultiply(projection, ClipToGl());
    const struct {
        // The third point is at twice the near distance. With so distant a far plane its depth is
        // about 1 - 0.001 / 0.002 = 0.5, which becomes 2 * 0.5 - 1 = 0.
        Vector3 point;
        float depth;
    } cases[] = {{{0.0f, 0.0f, 0.001f}, -1.0f}, {{0.3f, -0.2f, 100.0f}, 1.0f}, {{0.0f, 0.0f, 0.002f}, 0.0f}};
    for (const auto& c : cases) {
        const glm::vec4 d3d = Vec3Transform(c.point, projection);
        const glm::vec4 toGl = Vec3Transform(c.point, gl);
        // Exact equality is meant here: the conversion may change z alone, so x, y and w must come
        // through without even a rounding error.
        EXPECT_EQ(toGl.x, d3d.x);
        EXPECT_EQ(toGl.y, d3d.y);
        EXPECT_EQ(toGl.w, d3d.w);
        EXPECT_NEAR(toGl.z / toGl.w, c.depth, 1e-4f);
    }
}

TEST(ShellMath, ProjectAndUnprojectAreInverses) {
    const Matrix4 view = MatrixLookAtLH({0.5f, 0.55f, -0.4f}, {0.5f, -0.125f, 0.5f}, {0, 1, 0});
    const Matrix4 projection = MatrixPerspectiveFovLH(kPi / 3.0f, 800.0f / 450.0f, 0.001f, 100.0f);
    const Matrix4 world = MatrixTranslation(0.1f, 0.0f, 0.2f);
    const Viewport viewports[] = {{0, 0, 640, 480, 0.0f, 1.0f}, {10, 20, 800, 450, 0.0f, 1.0f},
                                  {0, 0, 300, 600, 0.25f, 0.75f}};
    const Vector3 windowPoints[] = {{0, 0, 0.5f}, {320.5f, 240.5f, 0.9f}, {639, 479, 0.999f}, {100, 400, 0.25f}};
    for (const Viewport& viewport : viewports) {
        for (Vector3 w : windowPoints) {
            // The listed z is a fraction of the viewport's depth range. For the range 0.25 to
            // 0.75, a fraction of 0.9 becomes 0.25 + 0.9 * 0.5 = 0.7.
            w.z = viewport.minZ + w.z * (viewport.maxZ - viewport.minZ);
            const Vector3 point = Vec3Unproject(w, viewport, projection, view, world);
            // A point that is not finite would make the comparisons below meaningless, so the test
            // stops here.
            ASSERT_TRUE(IsFinite(point));
            // Single precision on the way back: within a fiftieth of a pixel.
            const Vector3 back = Vec3Project(point, viewport, projection, view, world);
            EXPECT_NEAR(back.x, w.x, 0.02f);
            EXPECT_NEAR(back.y, w.y, 0.02f);
            EXPECT_NEAR(back.z, w.z, 1e-4f);
        }
    }
    const Viewport viewport = viewports[1];
    const Vector3 points[] = {{0.5f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.0f}, {1.0f, 0.2f, 1.0f}};
    for (const Vector3& p : points) {
        const Vector3 w = Vec3Project(p, viewport, projection, view, world);
        // This round trip starts from world points instead, in the viewport with an offset origin,
        // so an offset added on the way out but not removed on the way back would show.
        ExpectVectorNear(Vec3Unproject(w, viewport, projection, view, world), p, 3e-4f);
    }
}

TEST(ShellMath, WindowYRunsDownFromTheViewportTop) {
    const Matrix4 view = MatrixLookAtLH({0, 0, -1}, {0, 0, 0}, {0, 1, 0});
    const Matrix4 projection = MatrixPerspectiveFovLH(kPi / 2.0f, 2.0f, 0.5f, 10.0f);
    const Viewport viewport{100, 50, 400, 200, 0.0f, 1.0f};
    const Matrix4 world = MatrixIdentity();
    // The point straight ahead lands on the viewport's centre, at its depth.
    const float depth = Vec3TransformCoord({0, 0, 1}, projection).z;
    // The centre is (100 + 400 / 2, 50 + 200 / 2) = (300, 150). The eye stands at z = -1, so the
    // world origin lies one unit ahead, which is why the expected depth is taken at z = 1.
    ExpectVectorNear(Vec3Project({0, 0, 0}, viewport, projection, view, world), {300, 150, depth}, 1e-4f);
    // One unit up at one unit away is the top edge for a 90-degree field.
    EXPECT_NEAR(Vec3Project({0, 1, 0}, viewport, projection, view, world).y, 50.0f, 1e-4f);
    EXPECT_NEAR(Vec3Project({0, -1, 0}, viewport, projection, view, world).y, 250.0f, 1e-4f);
    // The aspect is 2, so at one unit away the view reaches two units to each side, and x = 2
    // lands on the right edge, 100 + 400 = 500.
    EXPECT_NEAR(Vec3Project({2, 0, 0}, viewport, projection, view, world).x, 500.0f, 1e-4f);
}

TEST(ShellMath, UnprojectWithoutAnInverseGivesNoPoint) {
    const Matrix4 view = MatrixIdentity();
    const Matrix4 projection = MatrixPerspectiveFovLH(kPi / 3.0f, 1.0f, 0.1f, 10.0f);
    const Vector3 w(10, 10, 0.5f);
    // The cases in turn are zero width, zero height, an empty depth range and a projection that
    // flattens y. The identity view matrix also serves as the world matrix, so nothing else can be
    // the cause.
    EXPECT_FALSE(IsFinite(Vec3Unproject(w, {0, 0, 0, 480, 0, 1}, projection, view, view)));
    EXPECT_FALSE(IsFinite(Vec3Unproject(w, {0, 0, 640, 0, 0, 1}, projection, view, view)));
    EXPECT_FALSE(IsFinite(Vec3Unproject(w, {0, 0, 640, 480, 0.5f, 0.5f}, projection, view, view)));
    EXPECT_FALSE(IsFinite(Vec3Unproject(w, {0, 0, 640, 480, 0, 1}, MatrixScaling(1, 0, 1), view, view)));
    Matrix4 inverse = MatrixIdentity();
    EXPECT_FALSE(MatrixInverse(MatrixScaling(1, 0, 1), &inverse));
    // A failed inversion must leave the caller's matrix as it was; it was set to the identity
    // beforehand so that a partial write would show.
    EXPECT_EQ(inverse, MatrixIdentity());
}

}  // namespace
}  // namespace astar::front
