#pragma once
// The bounding sphere of a set of points, the one definition shared by the
// character code (which scales the mesh by its radius) and the media tool
// (which sizes the strides of the walk and the jog by it). Standard library
// only, so that any tool may include it.
//
// Centre: the midpoint of the axis-aligned box of the points.
// Radius: the largest distance of a point from that centre.
// No points: centre (0, 0, 0), radius 0.

#include <cmath>
#include <cstddef>

namespace astar::front::anim {

struct BoundingSphere {
    float center[3] = {0.0f, 0.0f, 0.0f};  // mesh units
    float radius = 0.0f;                   // mesh units
};

// `points` holds `count` points, each starting `stride` floats after the last
// (3 for tightly packed x, y, z).
inline BoundingSphere ComputeBoundingSphere(const float* points, std::size_t count, std::size_t stride = 3) {
    BoundingSphere sphere;
    if (points == nullptr || count == 0) return sphere;
    float low[3] = {points[0], points[1], points[2]};
    float high[3] = {points[0], points[1], points[2]};
    for (std::size_t i = 1; i < count; ++i) {
        const float* p = points + i * stride;
        for (int k = 0; k < 3; ++k) {
            if (p[k] < low[k]) low[k] = p[k];
            if (p[k] > high[k]) high[k] = p[k];
        }
    }
    for (int k = 0; k < 3; ++k) sphere.center[k] = 0.5f * (low[k] + high[k]);
    float largest = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const float* p = points + i * stride;
        const float dx = p[0] - sphere.center[0], dy = p[1] - sphere.center[1], dz = p[2] - sphere.center[2];
        const float squared = dx * dx + dy * dy + dz * dz;
        if (squared > largest) largest = squared;
    }
    sphere.radius = std::sqrt(largest);
    return sphere;
}

}  // namespace astar::front::anim
