#include "terrain/floor_regions.h"

#include <algorithm>
#include <cstdlib>

namespace astar {

int FloorRegions::GetRegion(GridCoord cell) const {
    if (cell.row < 0 || cell.row >= m_rows || cell.col < 0 || cell.col >= m_columns) return kNoRegion;
    return m_labels[static_cast<size_t>(cell.row) * static_cast<size_t>(m_columns) + static_cast<size_t>(cell.col)];
}

long FloorRegions::GetSize(int region) const {
    if (region < 0 || region >= GetRegionCount()) return 0;
    return m_sizes[static_cast<size_t>(region)];
}

int FloorRegions::GetLargestRegion() const {
    int largest = kNoRegion;
    for (int region = 0; region < GetRegionCount(); ++region)
        if (largest == kNoRegion || m_sizes[static_cast<size_t>(region)] > m_sizes[static_cast<size_t>(largest)])
            largest = region;
    return largest;
}

GridCoord FloorRegions::NearestCellOf(int region, GridCoord from) const {
    if (GetSize(region) == 0) return kNoCell;
    // Rings of growing Chebyshev radius around the cell of the grid nearest
    // to `from`; a cell of ring r is at least r - offset from `from`, so the
    // rings stop once they lie farther than the best cell found.
    const GridCoord start{std::clamp(from.row, 0, m_rows - 1), std::clamp(from.col, 0, m_columns - 1)};
    const int64_t offset = std::max(std::abs(from.row - start.row), std::abs(from.col - start.col));
    GridCoord best = kNoCell;
    int64_t bestDistance = INT64_MAX;
    const auto consider = [&](int row, int col) {
        if (GetRegion(GridCoord{row, col}) != region) return;
        const int64_t dr = row - from.row, dc = col - from.col;
        const int64_t distance = dr * dr + dc * dc;
        if (distance < bestDistance ||
            (distance == bestDistance && (row < best.row || (row == best.row && col < best.col)))) {
            bestDistance = distance;
            best = GridCoord{row, col};
        }
    };
    const int maxRadius = std::max(m_rows, m_columns);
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
