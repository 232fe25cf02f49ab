#pragma once
// The few row-vector, left-handed matrix functions the renderer needs until
// the shell's matrix library is available to this layer. Same convention as
// everywhere in the front end: a point is a row vector multiplied on the
// left, m[r][c] is row r, column c, translation sits in the last row.
// Private to the renderer and its tests; nothing else includes it.

#include <cmath>

#include "core/vector.h"
#include "world/render_context.h"

namespace astar::render::stopgap {

inline Matrix4 MatrixIdentity() { return Matrix4(1.0f); }

// a then b: the row-vector product a x b.
inline Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 out(0.0f);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[r][k] * b[k][c];
            out[r][c] = sum;
        }
    return out;
}

inline Matrix4 MatrixTranslation(float x, float y, float z) {
    Matrix4 m(1.0f);
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
    return m;
}

inline Matrix4 MatrixScaling(float x, float y, float z) {
    Matrix4 m(1.0f);
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
    return m;
}

// Rotation about x: +y turns towards +z.
inline Matrix4 MatrixRotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix4 m(1.0f);
    m[1][1] = c;
    m[1][2] = s;
    m[2][1] = -s;
    m[2][2] = c;
    return m;
}

// Rotation about y: +z turns towards +x.
inline Matrix4 MatrixRotationY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix4 m(1.0f);
    m[0][0] = c;
    m[0][2] = -s;
    m[2][0] = s;
    m[2][2] = c;
    return m;
}

inline Matrix4 MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
    const Vector3 zAxis = glm::normalize(at - eye);
    const Vector3 xAxis = glm::normalize(glm::cross(up, zAxis));
    const Vector3 yAxis = glm::cross(zAxis, xAxis);
    Matrix4 m(1.0f);
    for (int r = 0; r < 3; ++r) {
        m[r][0] = xAxis[r];
        m[r][1] = yAxis[r];
        m[r][2] = zAxis[r];
        m[r][3] = 0.0f;
    }
    m[3][0] = -glm::dot(xAxis, eye);
    m[3][1] = -glm::dot(yAxis, eye);
    m[3][2] = -glm::dot(zAxis, eye);
    m[3][3] = 1.0f;
    return m;
}

// Depth 0 at the near plane, 1 at the far plane.
inline Matrix4 MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    Matrix4 m(0.0f);
    m[0][0] = xScale;
    m[1][1] = yScale;
    m[2][2] = zFar / (zFar - zNear);
    m[2][3] = 1.0f;
    m[3][2] = -zNear * zFar / (zFar - zNear);
    return m;
}

// Row vector (v, 1) times m, divided by w.
inline Vector3 Vec3TransformCoord(const Vector3& v, const Matrix4& m) {
    float out[4];
    for (int c = 0; c < 4; ++c) out[c] = v.x * m[0][c] + v.y * m[1][c] + v.z * m[2][c] + m[3][c];
    return Vector3(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
}

// Maps clip depth 0..w to GL's -w..w; applied last to a view-projection.
inline Matrix4 ClipToGl() {
    Matrix4 m(1.0f);
    m[2][2] = 2.0f;
    m[3][2] = -1.0f;
    return m;
}

}  // namespace astar::render::stopgap
