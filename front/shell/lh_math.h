#pragma once
// Matrix and vector math of the front end, in one convention everywhere.
//
// Row vectors: a point is a row vector multiplied on the left, p' = p x M, so
// MatrixMultiply(A, B) applies A first and the translation sits in the last
// row. The element of row r, column c is m[r][c]; the 16 floats in memory are
// therefore the rows one after another. Handed to GL as they are (transpose
// GL_FALSE), a GLSL `M * v` computes exactly the row-vector `v x M`.
//
// Never use glm's own lookAt, perspective or operator* on these matrices:
// glm reads the same storage as column vectors. The functions below are the
// only ones to build and combine them.
//
// Views are left-handed (x right, y up, z into the screen) and projections
// map depth to 0 (near) .. 1 (far). ClipToGl() is the one conversion to GL's
// -1 .. 1 depth, applied last to the view-projection where it meets GL.
//
// Window coordinates (Viewport, Vec3Project, Vec3Unproject) are pixels with
// y running down from the window's top; a pixel (px, py) covers [px, px + 1)
// x [py, py + 1), so its centre is (px + 0.5, py + 0.5).

#include <glm/vec4.hpp>

#include "core/vector.h"
#include "world/render_context.h"

namespace astar::front {

// The part of the window that the projection fills.
struct Viewport {
    int x = 0;          // left edge, pixels from the window's left
    int y = 0;          // top edge, pixels from the window's top
    int width = 0;      // pixels
    int height = 0;     // pixels
    float minZ = 0.0f;  // depth written for the near plane
    float maxZ = 1.0f;  // depth written for the far plane
};

Matrix4 MatrixIdentity();
// a applied first, then b: (p x a) x b.
Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b);
Matrix4 MatrixTranslation(float x, float y, float z);
Matrix4 MatrixScaling(float x, float y, float z);
// Rotations by `angle` radians. Positive angles turn
//   about x: +y towards +z;  about y: +z towards +x;  about z: +x towards +y.
Matrix4 MatrixRotationX(float angle);
Matrix4 MatrixRotationY(float angle);
Matrix4 MatrixRotationZ(float angle);
// Left-handed view: the eye at the origin looking along +z, `up` towards +y.
Matrix4 MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);
// Left-handed perspective; fovy is the vertical field of view in radians,
// aspect = width / height; depth 0 at zn and 1 at zf.
Matrix4 MatrixPerspectiveFovLH(float fovy, float aspect, float zn, float zf);
// False (and *inverse untouched) when m has no inverse.
bool MatrixInverse(const Matrix4& m, Matrix4* inverse);
// Multiplied last onto a view-projection: depth 0..1 becomes GL's -1..1.
Matrix4 ClipToGl();

// (v, 1) x m.
glm::vec4 Vec3Transform(const Vector3& v, const Matrix4& m);
// (v, 1) x m divided by its w; NaN components when w is 0.
Vector3 Vec3TransformCoord(const Vector3& v, const Matrix4& m);

// World point -> window point (x, y in pixels, z the depth within
// minZ..maxZ) through world x view x projection.
Vector3 Vec3Project(const Vector3& v, const Viewport& viewport, const Matrix4& projection, const Matrix4& view,
                    const Matrix4& world);
// The exact inverse of Vec3Project. A viewport without area or depth range,
// or a transform without inverse, gives NaN components.
Vector3 Vec3Unproject(const Vector3& v, const Viewport& viewport, const Matrix4& projection, const Matrix4& view,
                      const Matrix4& world);

bool IsFinite(const Vector3& v);

}  // namespace astar::front
