#pragma once
// The cell nearest to a point of the grid's plane (row, column, perhaps off
// the grid) among the cells a test accepts: least squared distance, ties to
// the lower row, then the lower column; kNoCell when the test accepts none.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "path/grid_search.h"

namespace astar {

template <class Accepts>
GridCoord NearestCellWhere(int rows, int columns, GridCoord from, Accepts accepts) {
    if (rows <= 0 || columns <= 0) return kNoCell;
    // Rings of growing Chebyshev radius around the cell of the grid nearest
    // to `from`; a cell of ring r is at least r - offset from `from`, so the
    // rings stop once they lie farther than the best cell found.
    const GridCoord start{std::clamp(from.row, 0, rows - 1), std::clamp(from.col, 0, columns - 1)};
    const int64_t offset = std::max(std::abs(from.row - start.row), std::abs(from.col - start.col));
    GridCoord best = kNoCell;
    int64_t bestDistance = INT64_MAX;
    const auto consider = [&](int row, int col) {
        if (row < 0 || row >= rows || col < 0 || col >= columns || !accepts(row, col)) return;
        const int64_t dr = row - from.row, dc = col - from.col;
        const int64_t distance = dr * dr + dc * dc;
        if (distance < bestDistance ||
            (distance == bestDistance && (row < best.row || (row == best.row && col < best.col)))) {
            bestDistance = distance;
            best = GridCoord{row, col};
        }
    };
    const int maxRadius = std::max(rows, columns);
    for (int r = 0; r <= maxRadius; ++r) {
        if (best != kNoCell && (r - offset) * (r - offset) > bestDistance) break;
        for (int col = start.col - r; col <= start.col + r; ++col) {
            consider(start.row - r, col);
            if (r > 0) consider(start.row + r, col);
        }
        for (int row = start.row - r + 1; row <= start.row + r - 1; ++row) {
            consider(row, start.col - r);
            consider(row, start.col + r);
        }
    }
    return best;
}

}  // namespace astar
