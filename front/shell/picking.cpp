/*
 * Finds where the view ray under a window point meets the plane y = 0. PickFloor reports a miss as
 * an empty optional, which PickGoal turns into the previous goal put on the floor.
 */
#include "shell/picking.h"

namespace astar::front {

std::optional<Vector3> PickFloor(float x, float y, const Viewport& viewport, const Matrix4& view,
                                 const Matrix4& projection) {
    const Matrix4 world = MatrixIdentity();
    const Vector3 nearPoint = Vec3Unproject(Vector3(x, y, viewport.minZ), viewport, projection, view, world);
    const Vector3 farPoint = Vec3Unproject(Vector3(x, y, viewport.maxZ), viewport, projection, view, world);
    if (!IsFinite(nearPoint) || !IsFinite(farPoint)) return std::nullopt;
    const Vector3 d = farPoint - nearPoint;
    if (d.y == 0.0f) return std::nullopt;
    // A ray from y = 10 to y = -30 gives t = -10 / -40 = 0.25. There is no upper limit, so floor
    // beyond the far plane can still be picked.
    const float t = -nearPoint.y / d.y;
    // A crossing behind the near point is not on the ray the user clicked.
    if (t < 0.0f) return std::nullopt;
    const Vector3 crossing = nearPoint + d * t;
    // A nearly level ray can push t or the crossing past the float range.
    if (!IsFinite(crossing)) return std::nullopt;
    return Vector3(crossing.x, 0.0f, crossing.z);
}

Vector3 PickGoal(float x, float y, const Viewport& viewport, const Matrix4& view, const Matrix4& projection,
                 const Vector3& previousGoal) {
    return PickFloor(x, y, viewport, view, projection).value_or(Vector3(previousGoal.x, 0.0f, previousGoal.z));
}

}  // namespace astar::front
