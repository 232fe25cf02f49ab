/*
 * Answers queries from the labels and sizes that the constructor filled in, changing neither.
 * GetRegion and GetSize check their ranges, so NearestCellOf needs no test of its own.
 */
#include "terrain/floor_regions.h"

#include "terrain/nearest_cell.h"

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
    // The strict comparison keeps the lower number on a tie: sizes 5, 9, 9 give region 1.
    for (int region = 0; region < GetRegionCount(); ++region)
        if (largest == kNoRegion || m_sizes[static_cast<size_t>(region)] > m_sizes[static_cast<size_t>(largest)])
            largest = region;
    return largest;
}

GridCoord FloorRegions::NearestCellOf(int region, GridCoord from) const {
    // Catches kNoRegion too, which would otherwise match wall cells.
    if (GetSize(region) == 0) return kNoCell;
    return NearestCellWhere(m_rows, m_columns, from,
                            [&](int row, int col) { return GetRegion(GridCoord{row, col}) == region; });
}

}  // namespace astar
