#pragma once
// The cells a straight segment passes through, and what walking it costs
// under the step rule. Positions are in cell units: x along the columns,
// y along the rows, cell (row, col) covering x in [col, col + 1) and
// y in [row, row + 1); a cell centre is (col + 0.5, row + 0.5).
//
// The cost of a segment charges each piece of it at the cost of the cell it
// lies in, except the piece inside the segment's first cell, which is
// charged at the cost of the next cell entered. So a straight unit step
// between two centres costs exactly 1 x c and a diagonal one sqrt(2) x c,
// c being the cost of the cell entered: a polyline through the centres of a
// cell route costs what the route does. (A longer segment is not the sum of
// its steps: between centres k cells apart in a row it costs 1.5 c1 + c2 +
// ... + c(k-1) + 0.5 ck; on uniform ground it costs its length times c.)

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "path/grid_search.h"

namespace astar {

// Calls visit(cell, from, to) for each cell the segment a -> b passes
// through, in order, with the piece inside it as fractions of the segment
// (0 <= from <= to <= 1). Where the segment passes exactly through a corner
// of cells, the two cells beside the corner are visited too, with an empty
// piece (from == to), so that a caller looking for every cell touched sees
// them. Cells may lie outside any grid.
template <class Visit>
void ForEachCellOnSegment(double ax, double ay, double bx, double by, Visit&& visit) {
    int col = static_cast<int>(std::floor(ax));
    int row = static_cast<int>(std::floor(ay));
    const int lastCol = static_cast<int>(std::floor(bx));
    const int lastRow = static_cast<int>(std::floor(by));
    const double dx = bx - ax;
    const double dy = by - ay;
    const int stepCol = dx > 0.0 ? 1 : dx < 0.0 ? -1 : 0;
    const int stepRow = dy > 0.0 ? 1 : dy < 0.0 ? -1 : 0;
    constexpr double kNever = std::numeric_limits<double>::infinity();
    // The fraction at which the segment crosses the next column and row boundary.
    double nextColumnAt = stepCol == 0 ? kNever : ((stepCol > 0 ? col + 1 - ax : ax - col) / std::abs(dx));
    double nextRowAt = stepRow == 0 ? kNever : ((stepRow > 0 ? row + 1 - ay : ay - row) / std::abs(dy));
    const double columnDelta = stepCol == 0 ? kNever : 1.0 / std::abs(dx);
    const double rowDelta = stepRow == 0 ? kNever : 1.0 / std::abs(dy);
    // Rounding can never make the walk longer than this many cells.
    int budget = std::abs(lastCol - col) + std::abs(lastRow - row) + 2;
    double at = 0.0;
    for (;;) {
        // The last cell holds the rest of the segment, whatever rounding says.
        const bool last = (row == lastRow && col == lastCol) || --budget < 0;
        const double until = last ? 1.0 : std::min({nextColumnAt, nextRowAt, 1.0});
        visit(GridCoord{row, col}, at, until);
        if (until >= 1.0) return;
        at = until;
        if (nextColumnAt < nextRowAt) {
            col += stepCol;
            nextColumnAt += columnDelta;
        } else if (nextRowAt < nextColumnAt) {
            row += stepRow;
            nextRowAt += rowDelta;
        } else {
            visit(GridCoord{row, col + stepCol}, at, at);
            visit(GridCoord{row + stepRow, col}, at, at);
            col += stepCol;
            row += stepRow;
            nextColumnAt += columnDelta;
            nextRowAt += rowDelta;
        }
    }
}

// The cost of walking the segment a -> b (cell units) on the grid, as the
// header describes; cells outside the grid, and walls, count 1.
//
// A piece shorter than kCornerPiece cells is where a segment meant to pass
// through a corner misses it by rounding: it is charged at its own cell's
// cost, and the first cell's piece waits for the next cell really entered.
constexpr double kCornerPiece = 1e-4;

template <class Grid>
double SegmentCost(const Grid& grid, double ax, double ay, double bx, double by) {
    const double length = std::hypot(bx - ax, by - ay);
    double cost = 0.0;
    double firstPiece = -1.0;  // the first cell's piece (cells) while the next cell entered is not known
    double firstCost = 1.0;    // the first cell's own cost
    ForEachCellOnSegment(ax, ay, bx, by, [&](GridCoord cell, double from, double to) {
        const double piece = (to - from) * length;
        const double cellCost = IsInside(grid, cell) ? CellCost(grid, cell.row, cell.col) : 1;
        if (firstPiece < 0.0) {
            firstPiece = piece;
            firstCost = cellCost;
            return;
        }
        if (firstPiece > 0.0 && piece >= kCornerPiece) {
            cost += firstPiece * cellCost;
            firstPiece = 0.0;
        }
        cost += piece * cellCost;
    });
    // A segment that never really leaves its first cell pays that cell's cost.
    if (firstPiece > 0.0) cost += firstPiece * firstCost;
    return cost;
}

}  // namespace astar
