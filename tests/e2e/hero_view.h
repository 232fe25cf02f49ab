#pragma once
// Where the hero's character shows in a screenshot: the window rectangle
// that a box around a standing person covers, and which pixels belong to
// the character rather than to the grid, the floor or the sky.

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>

#include "png_image.h"
#include "view_math.h"

namespace astar::e2e {

// The hero starts on the middle of cell (2, 2).
inline constexpr Vec3 kHeroStart{0.1, 0.0, 0.1};

struct PixelRect {
    int x0, y0, x1, y1;  // x1, y1 excluded
    bool Contains(Pixel p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
};

// The window rectangle of a box of 0.15 x 0.3 x 0.15 world units (a person
// of about five cells with arms out) standing at the point, padded.
inline PixelRect CharacterBox(const View& view, Vec3 at = kHeroStart, int pad = 4) {
    PixelRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (double dx : {-0.075, 0.075})
        for (double dz : {-0.075, 0.075})
            for (double y : {0.0, 0.3}) {
                const Pixel p = view.Project({at.x + dx, at.y + y, at.z + dz});
                box.x0 = std::min(box.x0, p.x - pad);
                box.y0 = std::min(box.y0, p.y - pad);
                box.x1 = std::max(box.x1, p.x + pad + 1);
                box.y1 = std::max(box.y1, p.y + pad + 1);
            }
    return box;
}

// A pixel of the character: none of the grid's colours (white tiles,
// yellow and blue search cells, red route, grey walls), the sky or the
// floor's wood.
inline bool IsCharacterPixel(const Rgb& c) {
    for (const Rgb& other : {Rgb{255, 255, 255}, Rgb{255, 255, 0}, Rgb{0, 0, 255}, Rgb{255, 0, 0}, Rgb{51, 51, 51},
                             Rgb{63, 175, 255}})
        if (Near(c, other, 40)) return false;
    // Anti-aliased route lines: red blended with a tile colour.
    if (c.r > 200 && c.g < 150 && c.b < 150 && std::abs(c.g - c.b) < 24) return false;
    if (c.r > 200 && c.g > 200 && c.b < 150) return false;  // yellow blends
    return true;
}

// True when the pixel's ray from the eye meets the floor (y = 0) inside the
// 1 x 1 grid, away from its edges: there the picture without the character
// is tiles (the edges show the tiles' sides and the floor beyond).
inline bool OverTheGrid(const View& view, int x, int y) {
    const Vec3 zAxis = Normalize(Sub(view.at, view.eye));
    const Vec3 xAxis = Normalize(Cross({0, 1, 0}, zAxis));
    const Vec3 yAxis = Cross(zAxis, xAxis);
    const double yScale = 1.0 / std::tan(3.14159265358979 / 6.0);
    const double xScale = yScale / (static_cast<double>(view.width) / view.height);
    const double xn = (x + 0.5) / view.width * 2.0 - 1.0;
    const double yn = 1.0 - (y + 0.5) / view.height * 2.0;
    const Vec3 d{zAxis.x + xAxis.x * xn / xScale + yAxis.x * yn / yScale,
                 zAxis.y + xAxis.y * xn / xScale + yAxis.y * yn / yScale,
                 zAxis.z + xAxis.z * xn / xScale + yAxis.z * yn / yScale};
    if (d.y >= 0.0) return false;
    const double t = -view.eye.y / d.y;
    const double px = view.eye.x + d.x * t, pz = view.eye.z + d.z * t;
    return px >= 0.01 && px <= 0.99 && pz >= 0.01 && pz <= 0.99;
}

struct Blob {
    int pixels = 0;
    double x = 0.0, y = 0.0;  // mean place
};

// The character's pixels inside a rectangle, over the grid only (the floor's
// wood around the grid is not told apart from the character's colours).
inline Blob FindCharacter(const PngImage& image, const View& view, const PixelRect& area) {
    Blob blob;
    for (int y = std::max(area.y0, 0); y < std::min(area.y1, image.Height()); ++y)
        for (int x = std::max(area.x0, 0); x < std::min(area.x1, image.Width()); ++x)
            if (IsCharacterPixel(image.At(x, y)) && OverTheGrid(view, x, y)) {
                ++blob.pixels;
                blob.x += x;
                blob.y += y;
            }
    if (blob.pixels > 0) {
        blob.x /= blob.pixels;
        blob.y /= blob.pixels;
    }
    return blob;
}

}  // namespace astar::e2e
