#pragma once
// Where the editing tools' hints are drawn: the outline of a cell on the
// floor, lifted just above what the cell shows, a floor tile or a wall
// block's top, so that the depth test never hides it under the grid.

#include <array>

#include "core/vector.h"
#include "shell/edit_canvas.h"

namespace astar::front {

// Heights of the grid as the terrain draws it: tiles lie kTileHeight above
// the ground, a wall block stands kBlockHeightInCells cells tall on them.
constexpr float kTileHeight = 0.005f;
constexpr float kBlockHeightInCells = 0.2f;
// How far a hint lies above the surface it outlines.
constexpr float kHintLift = 0.001f;

// The closed outline (the first corner again at the end) of `cell` of a
// rows x columns grid, above its tile, or above its block when `wall`.
std::array<Vector3, 5> HintOutline(int rows, int columns, GridCell cell, bool wall);

}  // namespace astar::front
