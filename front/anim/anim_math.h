#pragma once
// Row-vector matrix helpers of the character layer, in the front end's one
// convention (shell/lh_math.h: a point is a row vector multiplied on the left;
// Multiply(a, b) applies a first; translation in the last row; m[r][c] is row
// r, column c). Quaternions are (x, y, z, w) with the
// rotation matrix in row-vector form, the convention of the .x files.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace astar::front::anim {

using Matrix4 = glm::mat4;
using Vec3 = glm::vec3;

struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

// One frame's local pose: scale, then rotation, then translation.
struct LocalPose {
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Quaternion rotation;
    Vec3 translation{0.0f, 0.0f, 0.0f};
};

Matrix4 Identity();
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);  // a then b
Matrix4 Translation(const Vec3& t);
Matrix4 Scaling(const Vec3& s);
Matrix4 RotationX(float radians);  // turns +y towards +z
Matrix4 RotationY(float radians);  // turns +z towards +x
Matrix4 RotationQuaternion(const Quaternion& q);
Matrix4 ComposePose(const LocalPose& pose);  // scale × rotation × translation
Vec3 TransformCoord(const Vec3& v, const Matrix4& m);  // with the division by w
Vec3 TransformNormal(const Vec3& v, const Matrix4& m);  // no translation

Quaternion Normalize(const Quaternion& q);
float Dot(const Quaternion& a, const Quaternion& b);
// Spherical interpolation along the shorter arc; t = 0 gives a, t = 1 gives b.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

}  // namespace astar::front::anim
