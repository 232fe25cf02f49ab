/*
 * Builds row-vector matrices and carries points from world to window and back. The builders lay
 * out their elements through Rows, products are spelled out as row-by-column sums, and glm
 * supplies only determinants, inverses and vector helpers. Projection runs in float through
 * Vec3TransformCoord, while unprojection repeats the same chain in double. Failure takes two
 * forms: MatrixInverse returns false, and the point functions return a vector of NaN that a caller
 * detects with IsFinite. No state is kept between calls.
 */
#include "shell/lh_math.h"

#include <cmath>
#include <limits>

#include <glm/matrix.hpp>

namespace astar::front {
namespace {

// Marks a point that has no answer. NaN compares unequal even to itself, so a result has to be
// tested with IsFinite, not with ==.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// glm's m[i] is the i-th stored vector. Each one is filled with a row here, so the arguments stand
// in the same order as the floats in memory.
Matrix4 Rows(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
             float m21, float m22, float m23, float m30, float m31, float m32, float m33) {
    Matrix4 m;
    m[0] = glm::vec4(m00, m01, m02, m03);
    m[1] = glm::vec4(m10, m11, m12, m13);
    m[2] = glm::vec4(m20, m21, m22, m23);
    m[3] = glm::vec4(m30, m31, m32, m33);
    return m;
}

// Takes operands already widened to double. Widening a finished float product instead would keep
// the rounding error of the float sums.
glm::dmat4 MultiplyInDouble(const glm::dmat4& a, const glm::dmat4& b) {
    glm::dmat4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c] + a[r][3] * b[3][c];
    return m;
}

}  // namespace

Matrix4 MatrixIdentity() { return Rows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1); }

// The sums go into a local matrix, so a caller may assign the result over either operand.
Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c] + a[r][3] * b[3][c];
    return m;
}

Matrix4 MatrixTranslation(float x, float y, float z) { return Rows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1); }

Matrix4 MatrixScaling(float x, float y, float z) { return Rows(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1); }

// A unit axis times the matrix picks out one row, which shows the direction of turn: (0, 1, 0)
// gives (0, c, s), and at 90 degrees that is +z.
Matrix4 MatrixRotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Rows(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

// The minus sign sits in the first row here, unlike in the other two rotations: (0, 0, 1) picks
// (s, 0, c), which is +x at 90 degrees.
Matrix4 MatrixRotationY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Rows(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}

Matrix4 MatrixRotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Rows(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// `at` must differ from `eye`, and `up` must not be zero or parallel to the line of sight.
// Otherwise a zero-length vector is normalized and NaN spreads through the matrix.
Matrix4 MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
    const Vector3 zAxis = glm::normalize(at - eye);
    const Vector3 xAxis = glm::normalize(glm::cross(up, zAxis));
    // Needs no normalizing, because zAxis and xAxis are already unit vectors at right angles.
    const Vector3 yAxis = glm::cross(zAxis, xAxis);
    // The axes are the columns: a point's view coordinates are its
    // projections on them, measured from the eye.
    return Rows(xAxis.x, yAxis.x, zAxis.x, 0,  //
                xAxis.y, yAxis.y, zAxis.y, 0,  //
                xAxis.z, yAxis.z, zAxis.z, 0,  //
                -glm::dot(xAxis, eye), -glm::dot(yAxis, eye), -glm::dot(zAxis, eye), 1);
}

Matrix4 MatrixPerspectiveFovLH(float fovy, float aspect, float zn, float zf) {
    const float yScale = 1.0f / std::tan(fovy / 2.0f);
    const float xScale = yScale / aspect;
    // The 1 in the third row copies view z into w, so depth comes out as (z * depth - zn * depth)
    // / z. With zn = 1 and zf = 5, depth is 1.25: z = 1 gives 0 and z = 5 gives (6.25 - 1.25) / 5
    // = 1. zn and zf must differ.
    const float depth = zf / (zf - zn);
    return Rows(xScale, 0, 0, 0,  //
                0, yScale, 0, 0,  //
                0, 0, depth, 1,   //
                0, 0, -zn * depth, 0);
}

bool MatrixInverse(const Matrix4& m, Matrix4* inverse) {
    // Inversion commutes with transposition, so glm's inverse of the same
    // storage is the inverse in either reading.
    const float determinant = glm::determinant(m);
    // Only an exact zero counts as singular. The finite test is needed as well, since a NaN
    // determinant passes the comparison with zero.
    if (determinant == 0.0f || !std::isfinite(determinant)) return false;
    *inverse = glm::inverse(m);
    return true;
}

// After the divide by w, depth 0 becomes -1, 0.25 becomes -0.5 and 1 stays 1.
Matrix4 ClipToGl() {
    // z' = 2 z - w, everything else kept.
    return Rows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1);
}

glm::vec4 Vec3Transform(const Vector3& v, const Matrix4& m) {
    glm::vec4 out;
    // The point's own w is taken as 1, so the last row, the translation, is added unscaled.
    for (int c = 0; c < 4; ++c) out[c] = v.x * m[0][c] + v.y * m[1][c] + v.z * m[2][c] + m[3][c];
    return out;
}

Vector3 Vec3TransformCoord(const Vector3& v, const Matrix4& m) {
    const glm::vec4 h = Vec3Transform(v, m);
    // Under a perspective projection w is the view depth, so 0 means a point level with the eye. A
    // point behind the eye has a negative w and still gives finite, mirrored coordinates.
    if (h.w == 0.0f) return Vector3(kNaN);
    return Vector3(h.x / h.w, h.y / h.w, h.z / h.w);
}

Vector3 Vec3Project(const Vector3& v, const Viewport& viewport, const Matrix4& projection, const Matrix4& view,
                    const Matrix4& world) {
    const Matrix4 transform = MatrixMultiply(MatrixMultiply(world, view), projection);
    const Vector3 clip = Vec3TransformCoord(v, transform);
    // Clip -1..1 is spread over the viewport, with y flipped because window y runs down. In an 800
    // x 600 viewport at the origin, clip (0.5, 0.5) lands on x = 1.5 * 800 / 2 = 600 and y = 0.5 *
    // 600 / 2 = 150.
    return Vector3(static_cast<float>(viewport.x) + (1.0f + clip.x) * static_cast<float>(viewport.width) / 2.0f,
                   static_cast<float>(viewport.y) + (1.0f - clip.y) * static_cast<float>(viewport.height) / 2.0f,
                   viewport.minZ + clip.z * (viewport.maxZ - viewport.minZ));
}

Vector3 Vec3Unproject(const Vector3& v, const Viewport& viewport, const Matrix4& projection, const Matrix4& view,
                      const Matrix4& world) {
    // Width, height and the depth range are all divisors further down.
    if (viewport.width <= 0 || viewport.height <= 0 || viewport.maxZ == viewport.minZ) return Vector3(kNaN);
    // In double precision: with the near plane at 0.001 and the far plane
    // at 100 the inverse is badly conditioned, and a pick unprojects at both.
    const glm::dmat4 transform = MultiplyInDouble(MultiplyInDouble(glm::dmat4(world), glm::dmat4(view)),
                                                  glm::dmat4(projection));
    const double determinant = glm::determinant(transform);
    if (determinant == 0.0 || !std::isfinite(determinant)) return Vector3(kNaN);
    const glm::dmat4 inverse = glm::inverse(transform);
    // Undoes the viewport step of Vec3Project: x = 600 in a viewport 800 wide gives 600 * 2 / 800
    // - 1 = 0.5.
    const double clip[3] = {
        (static_cast<double>(v.x) - viewport.x) * 2.0 / viewport.width - 1.0,
        1.0 - (static_cast<double>(v.y) - viewport.y) * 2.0 / viewport.height,
        (static_cast<double>(v.z) - viewport.minZ) / (static_cast<double>(viewport.maxZ) - viewport.minZ),
    };
    double h[4];
    // The clip point enters with w = 1 because its true w was lost in the projection's divide.
    // Dividing by h[3] afterwards restores the scale.
    for (int c = 0; c < 4; ++c) h[c] = clip[0] * inverse[0][c] + clip[1] * inverse[1][c] + clip[2] * inverse[2][c] + inverse[3][c];
    if (h[3] == 0.0) return Vector3(kNaN);
    return Vector3(static_cast<float>(h[0] / h[3]), static_cast<float>(h[1] / h[3]), static_cast<float>(h[2] / h[3]));
}

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace astar::front
