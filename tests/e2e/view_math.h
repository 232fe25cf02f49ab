#pragma once
// Where a world point shows in the window, worked out here on its own (not
// with the program's matrix library), from the camera's eye and look-at, a
// left-handed look-at with up = +y and a left-handed perspective of field of
// view pi/3. Window pixels, y down from the top.

#include <cmath>

namespace astar::e2e {

struct Vec3 {
    double x, y, z;
};

inline Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline Vec3 Normalize(Vec3 a) {
    const double n = std::sqrt(Dot(a, a));
    return {a.x / n, a.y / n, a.z / n};
}

struct Pixel {
    int x, y;
};

struct View {
    Vec3 eye, at;
    int width, height;

    Pixel Project(Vec3 p) const {
        const Vec3 zAxis = Normalize(Sub(at, eye));
        const Vec3 xAxis = Normalize(Cross({0, 1, 0}, zAxis));
        const Vec3 yAxis = Cross(zAxis, xAxis);
        const Vec3 d = Sub(p, eye);
        const double yScale = 1.0 / std::tan(3.14159265358979 / 6.0);
        const double xScale = yScale / (static_cast<double>(width) / height);
        const double xn = xScale * Dot(xAxis, d) / Dot(zAxis, d);
        const double yn = yScale * Dot(yAxis, d) / Dot(zAxis, d);
        return {static_cast<int>(std::floor((xn + 1.0) * 0.5 * width)),
                static_cast<int>(std::floor((1.0 - yn) * 0.5 * height))};
    }
    // Centre of grid cell (row, column) on the tiles (y 0.005).
    Pixel Cell(int row, int column) const { return Project({column / 20.0 + 0.025, 0.005, row / 20.0 + 0.025}); }
};

inline View StartView(int width = 640, int height = 480) { return {{0.5, 1.0, 0.4}, {0.5, -0.1, 0.5}, width, height}; }
inline View AngledView(int width = 640, int height = 480) {
    return {{0.5, 0.55, -0.4}, {0.5, -0.125, 0.5}, width, height};
}

}  // namespace astar::e2e
