#pragma once
// The shapes of the grid's cells in a unit cell (x and z 0..1): the flat
// tile and the wall block's four quads, each as four corners in strip order
// with the grey the block face is drawn in. The block is 0.2 of the cell
// high and has no side at z = 1: sides x = 1 and x = 0 grey 0.4, side
// z = 0 grey 0.6, top grey 0.2.

#include "draw/debug_drawing.h"

namespace astar::render {

struct UnitQuad {
    float corners[4][3];
    float grey;  // blocks only
};

inline constexpr UnitQuad kUnitTile = {{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}}, 1.0f};

inline constexpr UnitQuad kUnitBlock[4] = {
    {{{1, 0, 0}, {1, 0, 1}, {1, 0.2f, 0}, {1, 0.2f, 1}}, 0.4f},
    {{{0, 0, 0}, {0, 0, 1}, {0, 0.2f, 0}, {0, 0.2f, 1}}, 0.4f},
    {{{0, 0, 0}, {1, 0, 0}, {0, 0.2f, 0}, {1, 0.2f, 0}}, 0.6f},
    {{{0, 0.2f, 0}, {0, 0.2f, 1}, {1, 0.2f, 0}, {1, 0.2f, 1}}, DebugDrawing::kWallTopGrey},
};

// The strip (a, b, c, d) as the triangles (a, b, c) and (c, b, d).
inline constexpr int kStripAsTriangles[6] = {0, 1, 2, 2, 1, 3};

}  // namespace astar::render
