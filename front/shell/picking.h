#pragma once
// Picking a goal on the floor: the exact inverse of the drawing transform.
//
// The window point is unprojected at the viewport's nearest and farthest
// depth into N and F; the goal is where the ray from N through F crosses the
// floor plane y = 0. When the ray never reaches the floor (it runs parallel
// to it, or the crossing lies behind the viewer, as for a click on the sky)
// the previous goal's x and z are kept. The result's y is always 0. Whether
// the point is a usable cell is for the agent to decide.

#include <optional>

#include "core/vector.h"
#include "shell/lh_math.h"

namespace astar::front {

// x, y: window coordinates in pixels (y down), continuous; the centre of
// pixel (px, py) is (px + 0.5, py + 0.5). World = identity.
// The floor point under (x, y); none when the ray never reaches the floor.
std::optional<Vector3> PickFloor(float x, float y, const Viewport& viewport, const Matrix4& view,
                                 const Matrix4& projection);

Vector3 PickGoal(float x, float y, const Viewport& viewport, const Matrix4& view, const Matrix4& projection,
                 const Vector3& previousGoal);

}  // namespace astar::front
