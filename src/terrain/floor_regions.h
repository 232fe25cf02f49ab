#pragma once
// The regions of connected floor of a map: which floor cells the hero can
// walk between. The hero's moves go to the eight neighbours but never cut a
// corner (a diagonal step needs both cells beside it open), so every
// diagonal step can be made as two straight ones: the regions under those
// moves are exactly the regions of floor joined side to side.
//
// Used to put a hero that stands on a wall or off the grid of a new map into
// the largest region rather than into a sealed pocket, and to say why a
// search found no route (start and goal in different regions).
//
// The grid is any type with GetRows, GetColumns and IsWall(row, col).

#include <cstdint>
#include <vector>

#include "path/grid_search.h"

namespace astar {

class FloorRegions {
public:
    static constexpr int kNoRegion = -1;

    FloorRegions() = default;

    // Labels every floor cell of the grid with its region, numbered from 0
    // in the row-major order of each region's first cell.
    template <class Grid>
    explicit FloorRegions(const Grid& grid);

    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    int GetRegionCount() const { return static_cast<int>(m_sizes.size()); }
    // The region of a cell; kNoRegion for a wall or a cell outside the grid.
    int GetRegion(GridCoord cell) const;
    // Floor cells in a region (0 for kNoRegion or an unknown number).
    long GetSize(int region) const;
    // The region with the most cells, the first among equals; kNoRegion on
    // a map without floor.
    int GetLargestRegion() const;
    bool AreConnected(GridCoord a, GridCoord b) const {
        const int region = GetRegion(a);
        return region != kNoRegion && region == GetRegion(b);
    }
    // The cell of `region` nearest to `from` (which may lie outside the
    // grid) by the distance between cell centres; the first in row-major
    // order among equals. kNoCell when the region has no cell.
    GridCoord NearestCellOf(int region, GridCoord from) const;

private:
    int m_rows = 0;
    int m_columns = 0;
    std::vector<int32_t> m_labels;  // [row * columns + col]: region or kNoRegion
    std::vector<long> m_sizes;      // cells per region
};

// The cell of the largest region nearest to `from`: where a hero that stands
// on a wall or off the grid belongs. kNoCell on a map without floor.
template <class Grid>
GridCoord NearestCellOfLargestRegion(const Grid& grid, GridCoord from) {
    const FloorRegions regions(grid);
    return regions.NearestCellOf(regions.GetLargestRegion(), from);
}

template <class Grid>
FloorRegions::FloorRegions(const Grid& grid)
    : m_rows(grid.GetRows()),
      m_columns(grid.GetColumns()),
      m_labels(static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns), kNoRegion) {
    // A flood fill from each unlabelled floor cell, with an explicit stack
    // (a region of a million cells would overflow a recursive one).
    std::vector<int32_t> stack;
    const auto index = [this](int row, int col) {
        return static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(col);
    };
    for (int row = 0; row < m_rows; ++row) {
        for (int col = 0; col < m_columns; ++col) {
            if (m_labels[index(row, col)] != kNoRegion || grid.IsWall(row, col)) continue;
            const int32_t region = static_cast<int32_t>(m_sizes.size());
            long size = 0;
            m_labels[index(row, col)] = region;
            stack.push_back(static_cast<int32_t>(index(row, col)));
            while (!stack.empty()) {
                const int32_t at = stack.back();
                stack.pop_back();
                ++size;
                const int r = at / m_columns, c = at % m_columns;
                const int nr[4] = {r - 1, r + 1, r, r};
                const int nc[4] = {c, c, c - 1, c + 1};
                for (int k = 0; k < 4; ++k) {
                    if (nr[k] < 0 || nr[k] >= m_rows || nc[k] < 0 || nc[k] >= m_columns) continue;
                    const size_t next = index(nr[k], nc[k]);
                    if (m_labels[next] != kNoRegion || grid.IsWall(nr[k], nc[k])) continue;
                    m_labels[next] = region;
                    stack.push_back(static_cast<int32_t>(next));
                }
            }
            m_sizes.push_back(size);
        }
    }
}

}  // namespace astar
