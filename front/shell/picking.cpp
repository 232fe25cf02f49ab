#include "shell/picking.h"

namespace astar::front {

Vector3 PickGoal(float x, float y, const Viewport& viewport, const Matrix4& view, const Matrix4& projection,
                 const Vector3& previousGoal) {
    const Matrix4 world = MatrixIdentity();
    const Vector3 nearPoint = Vec3Unproject(Vector3(x, y, viewport.minZ), viewport, projection, view, world);
    const Vector3 farPoint = Vec3Unproject(Vector3(x, y, viewport.maxZ), viewport, projection, view, world);
    Vector3 goal(previousGoal.x, 0.0f, previousGoal.z);
    if (!IsFinite(nearPoint) || !IsFinite(farPoint)) return goal;
    const Vector3 d = farPoint - nearPoint;
    if (d.y == 0.0f) return goal;
    const float t = -nearPoint.y / d.y;
    // A crossing behind the near point is not on the ray the user clicked.
    if (t < 0.0f) return goal;
    const Vector3 crossing = nearPoint + d * t;
    if (!IsFinite(crossing)) return goal;
    goal.x = crossing.x;
    goal.z = crossing.z;
    return goal;
}

}  // namespace astar::front
