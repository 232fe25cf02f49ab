// Quaternion rotations agree with the front end's axis rotations, poses
// compose scale then rotation then translation, and the bounding sphere is
// the one both the character code and the media tool use.

#include <gtest/gtest.h>

#include <cmath>

#include "anim/anim_math.h"
#include "anim/bounding_sphere.h"

namespace astar::front::anim {
namespace {

void ExpectMatrixNear(const Matrix4& actual, const Matrix4& expected) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual[r][c], expected[r][c], 1e-6f) << "row " << r << " column " << c;
}

TEST(AnimMathTest, AQuaternionAboutAnAxisIsThatAxisRotation) {
    for (float angle : {0.3f, 1.5707964f, -2.0f}) {
        const float s = std::sin(angle / 2), c = std::cos(angle / 2);
        ExpectMatrixNear(RotationQuaternion({s, 0, 0, c}), RotationX(angle));
        ExpectMatrixNear(RotationQuaternion({0, s, 0, c}), RotationY(angle));
    }
}

TEST(AnimMathTest, APoseAppliesScaleThenRotationThenTranslation) {
    LocalPose pose;
    pose.scale = {2, 2, 2};
    pose.rotation = {0, std::sin(0.7853982f), 0, std::cos(0.7853982f)};  // a quarter turn about y
    pose.translation = {1, 0, 0};
    const Matrix4 expected = Multiply(Multiply(Scaling({2, 2, 2}), RotationY(1.5707964f)), Translation({1, 0, 0}));
    ExpectMatrixNear(ComposePose(pose), expected);
    const Vec3 moved = TransformCoord({0, 0, 1}, ComposePose(pose));  // +z turns to +x, doubled, then moved
    EXPECT_NEAR(moved.x, 3.0f, 1e-6f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-6f);
}

TEST(AnimMathTest, SlerpTakesTheShorterWayRoundForEitherSign) {
    const Quaternion a{0, 0, 0, 1};
    const Quaternion quarter{std::sin(0.7853982f), 0, 0, std::cos(0.7853982f)};
    const Quaternion negated{-quarter.x, -quarter.y, -quarter.z, -quarter.w};
    const Quaternion eighth{std::sin(0.3926991f), 0, 0, std::cos(0.3926991f)};
    EXPECT_NEAR(std::fabs(Dot(Slerp(a, quarter, 0.5f), eighth)), 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(Dot(Slerp(a, negated, 0.5f), eighth)), 1.0f, 1e-6f);
}

TEST(BoundingSphereTest, CentreIsTheBoxMidpointAndRadiusTheFarthestPoint) {
    const float points[] = {0, 0, 0, 2, 0, 0, 0, 4, 0, 1, 1, 1};
    const BoundingSphere sphere = ComputeBoundingSphere(points, 4);
    EXPECT_FLOAT_EQ(sphere.center[0], 1.0f);
    EXPECT_FLOAT_EQ(sphere.center[1], 2.0f);
    EXPECT_FLOAT_EQ(sphere.center[2], 0.5f);
    EXPECT_FLOAT_EQ(sphere.radius, std::sqrt(1.0f + 4.0f + 0.25f));
}

TEST(BoundingSphereTest, StridedPointsAndNoPoints) {
    const float vertices[] = {-1, 0, 0, 9, 9, 1, 0, 0, 9, 9};  // x, y, z then two other floats
    EXPECT_FLOAT_EQ(ComputeBoundingSphere(vertices, 2, 5).radius, 1.0f);
    EXPECT_FLOAT_EQ(ComputeBoundingSphere(nullptr, 0).radius, 0.0f);
}

}  // namespace
}  // namespace astar::front::anim
