#pragma once
// Small vector, quaternion and rigid-transform math for the character tool.
//
// Internally everything is column-vector math: a rotation R turns a point p
// into R p, and a rigid transform (R, t) maps p to R p + t. Compose(a, b)
// applies b first, then a (a is the parent). The .x writer converts to the
// file's row-vector matrices at the very end (see ToRowMatrix).
//
// The character's authoring frame: x is the character's right, y points
// backwards (the character faces -y), z is up; the origin is on the floor
// between the feet. The helper rotations below are named by what they do to
// a body part in that frame, so the pose code never depends on the sign
// conventions of a particular rotation formula.

#include <array>
#include <cmath>

namespace astar::media {

constexpr double kPi = 3.14159265358979323846;

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(double s, Vec3 a) { return a * s; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Normalize(Vec3 a) {
    const double l = Length(a);
    return l > 0 ? a * (1.0 / l) : Vec3{};
}
inline Vec3 Lerp(Vec3 a, Vec3 b, double t) { return a + (b - a) * t; }

// Unit quaternion (w, x, y, z), Hamilton product, rotating column vectors:
// v' = q v q*.
struct Quat {
    double w = 1, x = 0, y = 0, z = 0;
};

inline Quat operator*(Quat a, Quat b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
            a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}
inline Quat Conjugate(Quat q) { return {q.w, -q.x, -q.y, -q.z}; }
inline double Dot(Quat a, Quat b) { return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z; }
inline Quat Normalize(Quat q) {
    const double l = std::sqrt(Dot(q, q));
    return {q.w / l, q.x / l, q.y / l, q.z / l};
}
inline Quat Negate(Quat q) { return {-q.w, -q.x, -q.y, -q.z}; }

inline Quat AxisAngle(Vec3 axis, double angle) {
    const Vec3 a = Normalize(axis);
    const double s = std::sin(angle * 0.5);
    return {std::cos(angle * 0.5), a.x * s, a.y * s, a.z * s};
}

inline Vec3 Rotate(Quat q, Vec3 v) {
    // v + 2 w (u x v) + 2 u x (u x v), u = vector part.
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 c = Cross(u, v);
    return v + c * (2.0 * q.w) + Cross(u, c) * 2.0;
}

// 3 x 3 rotation matrix, m[row][col], acting on column vectors.
using Mat3 = std::array<std::array<double, 3>, 3>;

inline Mat3 ToMatrix(Quat q) {
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
             {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
             {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}}};
}

// The rotation whose matrix has the given columns (images of x, y, z).
// The columns must be orthonormal and right-handed (c2 = c0 x c1).
inline Quat FromColumns(Vec3 c0, Vec3 c1, Vec3 c2) {
    const double m00 = c0.x, m10 = c0.y, m20 = c0.z;
    const double m01 = c1.x, m11 = c1.y, m21 = c1.z;
    const double m02 = c2.x, m12 = c2.y, m22 = c2.z;
    const double trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2;
        q = {0.25 * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2;
        q = {(m21 - m12) / s, 0.25 * s, (m01 + m10) / s, (m02 + m20) / s};
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2;
        q = {(m02 - m20) / s, (m01 + m10) / s, 0.25 * s, (m12 + m21) / s};
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2;
        q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25 * s};
    }
    return Normalize(q);
}

inline Quat Slerp(Quat a, Quat b, double t) {
    double d = Dot(a, b);
    if (d < 0) {
        b = Negate(b);
        d = -d;
    }
    if (d > 0.9995) {
        return Normalize({a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                          a.z + (b.z - a.z) * t});
    }
    const double theta = std::acos(d);
    const double sa = std::sin((1 - t) * theta) / std::sin(theta);
    const double sb = std::sin(t * theta) / std::sin(theta);
    return {a.w * sa + b.w * sb, a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb};
}

// Directions of the authoring frame.
constexpr Vec3 kRightward{1, 0, 0};
constexpr Vec3 kForward{0, -1, 0};
constexpr Vec3 kUp{0, 0, 1};

// Swings a part that hangs down towards the front (positive angle): a thigh
// or arm moves forward, a foot lifts its toes, a trunk leans back. Negative
// angles swing backwards (a forearm bent at the elbow uses positive angles).
inline Quat PitchForward(double angle) { return AxisAngle(kRightward, -angle); }
// Turns the front towards the character's left (positive angle).
inline Quat YawLeft(double angle) { return AxisAngle(kUp, -angle); }
// Tilts the top towards the character's right (positive angle): a hanging
// part swings towards its left.
inline Quat RollRight(double angle) { return AxisAngle(kForward, -angle); }

// A rigid transform: rotation then translation (column vectors).
struct Rigid {
    Quat rotation;
    Vec3 translation;
};

inline Vec3 Apply(const Rigid& t, Vec3 p) { return Rotate(t.rotation, p) + t.translation; }
inline Rigid Compose(const Rigid& parent, const Rigid& child) {
    return {Normalize(parent.rotation * child.rotation), Apply(parent, child.translation)};
}
inline Rigid Inverse(const Rigid& t) {
    const Quat r = Conjugate(t.rotation);
    return {r, -Rotate(r, t.translation)};
}

// Row-vector 4 x 4 matrix as the .x format stores it: a point is the row
// vector (x, y, z, 1) multiplied on the left, translation in the last row.
using RowMatrix = std::array<double, 16>;

inline RowMatrix ToRowMatrix(const Rigid& t) {
    const Mat3 m = ToMatrix(t.rotation);
    // Row i of the row-vector matrix is column i of the column-vector one.
    return {m[0][0], m[1][0], m[2][0], 0,
            m[0][1], m[1][1], m[2][1], 0,
            m[0][2], m[1][2], m[2][2], 0,
            t.translation.x, t.translation.y, t.translation.z, 1};
}

inline double Smoothstep(double edge0, double edge1, double x) {
    double t = (x - edge0) / (edge1 - edge0);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return t * t * (3 - 2 * t);
}
inline double Clamp(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }

}  // namespace astar::media
