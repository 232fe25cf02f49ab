/*
 * Builds and applies the matrices that pose a character's frames. The simple forms and the product
 * are handed on to the shell's functions, while quaternions, poses and vector transforms are
 * worked out here. A pose turns its quaternion into a rotation matrix, then takes scale and
 * translation in place. Nothing here keeps state.
 */
#include "anim/anim_math.h"

#include <cmath>

#include "shell/lh_math.h"

namespace astar::front::anim {

// The common matrix forms are the shell's, so the whole front end shares one
// convention; this file adds what the character needs beyond them.
Matrix4 Identity() { return front::MatrixIdentity(); }

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) { return front::MatrixMultiply(a, b); }

Matrix4 Translation(const Vec3& t) { return front::MatrixTranslation(t.x, t.y, t.z); }

Matrix4 Scaling(const Vec3& s) { return front::MatrixScaling(s.x, s.y, s.z); }

Matrix4 RotationX(float radians) { return front::MatrixRotationX(radians); }

Matrix4 RotationY(float radians) { return front::MatrixRotationY(radians); }

// Expects a unit quaternion, since nothing here divides by its length. A quarter turn about z, (0,
// 0, 0.7071, 0.7071), gives m[0][1] = 1 and m[1][0] = -1, so +x turns to +y.
Matrix4 RotationQuaternion(const Quaternion& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4 m(1.0f);
    m[0][0] = 1.0f - 2.0f * (yy + zz);
    m[0][1] = 2.0f * (xy + wz);
    m[0][2] = 2.0f * (xz - wy);
    m[1][0] = 2.0f * (xy - wz);
    m[1][1] = 1.0f - 2.0f * (xx + zz);
    m[1][2] = 2.0f * (yz + wx);
    m[2][0] = 2.0f * (xz + wy);
    m[2][1] = 2.0f * (yz - wx);
    m[2][2] = 1.0f - 2.0f * (xx + yy);
    return m;
}

// Scaling row r of the rotation by the scale's component r equals scale × rotation without a full
// product. Scaling columns instead would apply the scale after the turn.
Matrix4 ComposePose(const LocalPose& pose) {
    Matrix4 m = RotationQuaternion(pose.rotation);
    for (int c = 0; c < 3; ++c) {
        m[0][c] *= pose.scale.x;
        m[1][c] *= pose.scale.y;
        m[2][c] *= pose.scale.z;
    }
    m[3][0] = pose.translation.x;
    m[3][1] = pose.translation.y;
    m[3][2] = pose.translation.z;
    return m;
}

Vec3 TransformCoord(const Vec3& v, const Matrix4& m) {
    const float x = v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0];
    const float y = v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1];
    const float z = v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + m[3][2];
    const float w = v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + m[3][3];
    // A w of 0 has no finite point, so the undivided sums are returned; a w of 1 needs no
    // division.
    if (w == 0.0f || w == 1.0f) return {x, y, z};
    return {x / w, y / w, z / w};
}

Vec3 TransformNormal(const Vec3& v, const Matrix4& m) {
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quaternion Normalize(const Quaternion& q) {
    const float length = std::sqrt(Dot(q, q));
    // A zero quaternion has no direction and becomes the identity turn instead of dividing by 0.
    if (length == 0.0f) return Quaternion{};
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

Quaternion Slerp(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    float cosine = Dot(a, b);
    if (cosine < 0.0f) {  // q and -q are the same turn: take the shorter way
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float wa = 1.0f - t, wb = t;
    // Near a cosine of 1 the sine nears 0 and the division loses its precision, so the plain
    // linear weights stay. This also keeps a cosine rounded above 1 away from acos.
    if (cosine < 0.9995f) {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    return Normalize({wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

}  // namespace astar::front::anim
