#pragma once
// The jump distances of every floor cell in each of the eight directions,
// worked out once per map for jump point search (the offline part of JPS+,
// after Harabor and Grastien, "Improving Jump Point Search", 2014), under
// the hero's moves: a diagonal step needs both orthogonal neighbours open.
//
// A distance d > 0 says that the jump from the cell in that direction stops
// at a jump point d steps away; d <= 0 says that it meets a wall after -d
// steps and finds nothing. Straight, a cell x is a jump point when a wall
// beside the path ends there: moving east along row r, (r-1, x) is open and
// (r-1, x-1) a wall, or the same one row below. Diagonally, a cell is a jump
// point when a straight jump along one of the diagonal's two components
// finds a jump point from it.
//
// Distances are stored as one byte each, eight bytes a cell, so that more
// of the table stays in the cache. A distance too long for a byte is kept
// as kFar: "more than kFarStep steps, read again kFarStep steps on",
// where the rest of it is stored. Distance() follows these for the caller.
// Grids of at most 32767 cells a side (the lab reads at most 16384, the
// demo shows at most 1024).
//
//   JumpTable table;
//   table.Build(grid);                  // any grid with GetRows, GetColumns, IsWall
//   int16_t d = table.Distance(index, direction);

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "path/preprocess_progress.h"

namespace astar {

class JumpTable {
public:
    // Works the distances out for a grid (blocked: walls and outside).
    // With `progress`, says how far it has got as it goes (reading the grid
    // is the first tenth); Done is left to the caller.
    template <class Grid>
    void Build(const Grid& grid, PreprocessProgress* progress = nullptr) {
        const ProgressStage reading(progress, 0.0, kReadShare);
        std::vector<uint8_t> blocked(static_cast<size_t>(grid.GetRows()) * static_cast<size_t>(grid.GetColumns()));
        for (int row = 0; row < grid.GetRows(); ++row) {
            reading.Set(static_cast<double>(row) / grid.GetRows());
            for (int col = 0; col < grid.GetColumns(); ++col)
                blocked[static_cast<size_t>(row) * static_cast<size_t>(grid.GetColumns()) + static_cast<size_t>(col)] =
                    grid.IsWall(row, col) ? 1 : 0;
        }
        Build(grid.GetRows(), grid.GetColumns(), blocked, ProgressStage(progress, kReadShare, 1.0));
    }
    // The same from a row-major array of blocked flags (1 = wall).
    void Build(int rows, int columns, const std::vector<uint8_t>& blocked, PreprocessProgress* progress = nullptr) {
        Build(rows, columns, blocked, ProgressStage(progress, 0.0, 1.0));
    }

    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    // The distance from a cell (row-major index) in direction 0..7 (the
    // directions of GridCoord::Neighbor).
    int Distance(size_t index, int direction) const {
        int along = 0;
        for (;;) {
            const int stored = m_distances[index * 8 + static_cast<size_t>(direction)];
            if (stored != kFar) return stored > 0 ? along + stored : stored - along;
            along += kFarStep;
            index = static_cast<size_t>(static_cast<ptrdiff_t>(index) + kFarStep * m_offsets[direction]);
        }
    }
    // The eight stored bytes of a cell, one per direction, some maybe kFar.
    const int8_t* StoredOf(size_t index) const { return m_distances.data() + index * 8; }
    static constexpr int kFar = -128;
    static constexpr int kFarStep = 127;
    bool IsOpen(int row, int col) const {
        return static_cast<unsigned>(row) < static_cast<unsigned>(m_rows) &&
               static_cast<unsigned>(col) < static_cast<unsigned>(m_columns) &&
               m_blocked[static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(col)] == 0;
    }
    // The stored bytes, eight a cell in the directions' order (some maybe
    // kFar), to keep the table in a file.
    const std::vector<int8_t>& GetStored() const { return m_distances; }
    // Takes stored bytes kept from a build for a grid of these blocked
    // flags (row-major, 1 = wall), after checking that they fit it: eight
    // bytes a cell, none for a wall, and every jump they describe (a whole
    // one, or a kFar part of one) ending inside the grid, so that a search
    // never reads outside it. False, with the reason, when not (the table
    // is then left as it was).
    bool Adopt(int rows, int columns, const std::vector<uint8_t>& blocked, std::vector<int8_t> stored,
               std::string& error);

    // The memory the table holds, in bytes.
    size_t GetBytes() const { return m_distances.capacity() + m_blocked.capacity(); }

private:
    static constexpr double kReadShare = 0.1;
    void Build(int rows, int columns, const std::vector<uint8_t>& blocked, const ProgressStage& progress);
    void SetOffsets();

    int m_rows = 0;
    int m_columns = 0;
    std::vector<uint8_t> m_blocked;    // row-major
    std::vector<int8_t> m_distances;   // eight per cell, row-major
    ptrdiff_t m_offsets[8] = {};       // one step in each direction, in cells
};

}  // namespace astar
