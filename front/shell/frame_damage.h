#pragma once
// The part of the window a frame must draw again when the window still shows
// the frame before it (the back buffer is kept between frames). Everything a
// frame draws is described here by where it can land on screen: the grid's
// tiles and the drawing lists' lines (their world coordinates), a big map's
// grid picture (its place and the cells that changed), the models
// (a world box around each), and the GUI (its draw lists as bytes, each with
// the screen rectangle it covers). A thing that appears, disappears or
// changes damages the rectangle it covered and the one it covers now;
// everything outside the damage is drawn by the same things, in the same
// order, as last time, so redrawing only the damage (a scissored clear and
// the whole frame's drawing) gives exactly the picture of drawing it all.
// The models are taken as changed every frame (an idle character breathes).
// A change of view, light or window size, the first frame and Invalidate()
// damage the whole window.

#include <cstdint>
#include <vector>

#include "world/render_context.h"
#include "core/vector.h"
#include "draw/debug_drawing.h"

namespace astar::front {

// Pixels, y down from the window's top: [x0, x1) x [y0, y1). Empty when
// x0 >= x1 or y0 >= y1.
struct ScreenRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    long Area() const { return Empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
    void Add(const ScreenRect& r);
    // The part inside both, {} when they do not meet.
    ScreenRect Intersect(const ScreenRect& r) const;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct WorldBox {
    Vector3 low, high;
};

// One GUI draw list: what it draws, byte for byte, and where.
struct GuiLayer {
    std::vector<std::uint8_t> bytes;
    ScreenRect rect;
};

// A big map's grid picture as far as damage goes: where it lies and which
// cells its last recording changed (DebugGrid::changed).
struct FrameGrid {
    bool present = false;
    int rows = 0, columns = 0;
    Vector3 corner{0.0f};
    float cellSize = 0.0f;
    std::uint64_t shapeRevision = 0;
    CellRect changed;

    // Absent for null (a frame without a grid picture).
    static FrameGrid Of(const DebugGrid* grid);
};

struct FrameContent {
    Matrix4 viewProjection{1.0f};  // row-vector, the shell's clip convention (z 0..w)
    Vector3 light{0.0f};
    int width = 0, height = 0;  // the viewport, pixels
    std::vector<DebugTile> tiles;
    std::vector<DebugPolyline> lines;
    FrameGrid grid;
    std::vector<WorldBox> models;
    std::vector<GuiLayer> gui;
};

// Pixels a projected box or line may touch beyond its exact outline
// (rasterisation rounding, one-pixel lines).
inline constexpr int kDamageMarginPixels = 2;

// The screen rectangle around the box's eight corners projected with
// viewProjection onto a width x height window, widened by the margin and cut
// to the window. The whole window when a corner is not in front of the eye.
ScreenRect ProjectBox(const WorldBox& box, const Matrix4& viewProjection, int width, int height);

class FrameDamage {
public:
    // The damage of drawing `content` over the frame last passed here; the
    // content is kept for the next call.
    ScreenRect Update(FrameContent content);
    // The next Update damages the whole window (the kept picture is lost:
    // a new device, a failed draw, a frame drawn without the tracker).
    void Invalidate() { m_valid = false; }

private:
    bool m_valid = false;
    FrameContent m_last;
};

}  // namespace astar::front
