#include "path/path_smoothing.h"

namespace astar {

Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float w0 = -0.5f * t3 + t2 - 0.5f * t;
    const float w1 = 1.5f * t3 - 2.5f * t2 + 1.0f;
    const float w2 = -1.5f * t3 + 2.0f * t2 + 0.5f * t;
    const float w3 = 0.5f * t3 - 0.5f * t2;
    return p0 * w0 + p1 * w1 + p2 * w2 + p3 * w3;
}

bool GetThreeAfter(WaypointList& path, WaypointList::iterator position, WaypointList::iterator& a,
                   WaypointList::iterator& b, WaypointList::iterator& c) {
    a = position;
    if (a == path.end()) return false;
    b = std::next(a);
    if (b == path.end()) return false;
    c = std::next(b);
    return c != path.end();
}

void Smooth(WaypointList& path) {
    if (path.size() < 2) return;

    // Subdivide until no segment is longer than kSubdivideLength.
    for (auto a = path.begin(), b = std::next(a); b != path.end();) {
        if (glm::length(*b - *a) > kSubdivideLength) {
            b = path.insert(b, *a + (*b - *a) * 0.5f);
        } else {
            a = b;
            ++b;
        }
    }

    // Duplicated ends serve as the outer control points of the end segments.
    path.push_front(path.front());
    path.push_back(path.back());

    // Three spline points between every two waypoints of the subdivided list.
    auto p0 = path.begin();
    auto p1 = std::next(p0);
    auto p2 = std::next(p1);
    auto p3 = std::next(p2);
    while (p3 != path.end()) {
        for (float t : {0.25f, 0.5f, 0.75f}) path.insert(p2, CatmullRom(*p0, *p1, *p2, *p3, t));
        p0 = p1;
        p1 = p2;
        p2 = p3;
        ++p3;
    }

    // Thin out nearly straight runs. A zero-length difference has no
    // direction and never counts as straight, so the duplicates survive.
    WaypointList::iterator p = path.begin(), q, r;
    while (GetThreeAfter(path, p, p, q, r)) {
        const float dot = glm::dot(Normalize(*q - *p), Normalize(*r - *q));
        if (dot > kStraightDot)
            path.erase(q);
        else
            p = q;
    }

    path.pop_front();
    path.pop_back();
}

}  // namespace astar
