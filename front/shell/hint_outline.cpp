/*
 * Builds the closed outline of one cell, all five points at one height.
 */
#include "shell/hint_outline.h"

#include "shell/edit_tools.h"

namespace astar::front {

std::array<Vector3, 5> HintOutline(int rows, int columns, GridCell cell, bool wall) {
    const CellSquare s = CellSquareOnFloor(rows, columns, cell);
    // For a wall cell 0.05 wide: 0.005 + 0.2 * 0.05 = 0.015, and the lift makes 0.016.
    const float top = kTileHeight + (wall ? kBlockHeightInCells * (s.x1 - s.x0) : 0.0f);
    const float y = top + kHintLift;
    return {Vector3{s.x0, y, s.z0}, Vector3{s.x1, y, s.z0}, Vector3{s.x1, y, s.z1}, Vector3{s.x0, y, s.z1},
            Vector3{s.x0, y, s.z0}};
}

}  // namespace astar::front
