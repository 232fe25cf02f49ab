#pragma once
// Seeded maps in the styles of the grid benchmarks, for the tests, the
// benchmarks and tools: random walls, rooms with doors, mazes and a
// game-like map of open caverns. The same seed gives the same map on every
// machine (std::mt19937 and integer draws only).

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "path/wall_grid.h"

namespace astar {

namespace generated_maps_detail {
// A uniform integer in [0, n) from the raw generator (the standard
// distributions may differ between libraries).
inline int Draw(std::mt19937& rng, int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); }

// A random spanning tree of an n x n grid of cells, grown depth first from
// cell (0, 0): `link(i, j, ni, nj)` is called for each tree edge, from a
// cell already reached to a new one, in the order the walk takes them (the
// callback may draw from `rng` too; the draws interleave as called).
template <class Link>
void RandomSpanningTree(int n, std::mt19937& rng, Link&& link) {
    std::vector<char> seen(static_cast<size_t>(n) * n, 0);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0] = 1;
    while (!stack.empty()) {
        const auto [i, j] = stack.back();
        std::pair<int, int> options[4];
        int count = 0;
        const int di[] = {-1, 1, 0, 0}, dj[] = {0, 0, -1, 1};
        for (int k = 0; k < 4; ++k) {
            const int ni = i + di[k], nj = j + dj[k];
            if (ni < 0 || nj < 0 || ni >= n || nj >= n || seen[static_cast<size_t>(ni) * n + nj]) continue;
            options[count++] = {ni, nj};
        }
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const auto [ni, nj] = options[Draw(rng, count)];
        seen[static_cast<size_t>(ni) * n + nj] = 1;
        link(i, j, ni, nj);
        stack.push_back({ni, nj});
    }
}
}  // namespace generated_maps_detail

// Every cell a wall with probability wallPercent / 100.
inline WallGrid MakeRandomMap(int rows, int columns, int wallPercent, uint32_t seed) {
    std::mt19937 rng(seed);
    WallGrid grid(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) grid.SetWall(r, c, generated_maps_detail::Draw(rng, 100) < wallPercent);
    return grid;
}

// Square rooms of `roomSize` floor cells behind one-cell walls, every room
// reachable: each wall between two neighbouring rooms has a door (1 to
// roomSize / 4 cells wide) on a spanning tree of the rooms, and half of the
// other walls have one too.
inline WallGrid MakeRoomsMap(int size, int roomSize, uint32_t seed) {
    using generated_maps_detail::Draw;
    std::mt19937 rng(seed);
    WallGrid grid(size, size);
    const int pitch = roomSize + 1;
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) grid.SetWall(r, c, r % pitch == roomSize || c % pitch == roomSize);
    const int rooms = (size + roomSize) / pitch;  // rooms per side, the last one possibly cut by the edge
    const auto door = [&](int wallLine, int roomIndex, bool vertical) {
        const int first = roomIndex * pitch;
        const int span = std::min(roomSize, size - first);
        if (span <= 0 || wallLine >= size) return;
        const int width = std::min(span, 1 + Draw(rng, std::max(1, roomSize / 4)));
        const int at = first + Draw(rng, span - width + 1);
        for (int k = at; k < at + width; ++k) {
            if (vertical)
                grid.SetWall(k, wallLine, false);
            else
                grid.SetWall(wallLine, k, false);
        }
    };
    // A spanning tree by a random walk over the rooms (depth first), then
    // extra doors.
    generated_maps_detail::RandomSpanningTree(rooms, rng, [&](int i, int j, int ni, int nj) {
        if (ni != i)
            door(std::min(i, ni) * pitch + roomSize, j, false);
        else
            door(std::min(j, nj) * pitch + roomSize, i, true);
    });
    for (int i = 0; i < rooms; ++i) {
        for (int j = 0; j < rooms; ++j) {
            if (i + 1 < rooms && Draw(rng, 2) == 0) door(i * pitch + roomSize, j, false);
            if (j + 1 < rooms && Draw(rng, 2) == 0) door(j * pitch + roomSize, i, true);
        }
    }
    return grid;
}

// A perfect maze (one route between any two of its cells) with corridors
// and walls `corridor` cells wide, carved depth first.
inline WallGrid MakeMazeMap(int size, int corridor, uint32_t seed) {
    using generated_maps_detail::Draw;
    std::mt19937 rng(seed);
    WallGrid grid(size, size);
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) grid.SetWall(r, c, true);
    const int pitch = 2 * corridor;
    const int cells = (size + corridor) / pitch;
    const auto carve = [&](int row, int col) {
        for (int r = row; r < row + corridor && r < size; ++r)
            for (int c = col; c < col + corridor && c < size; ++c) grid.SetWall(r, c, false);
    };
    carve(0, 0);
    generated_maps_detail::RandomSpanningTree(cells, rng, [&](int i, int j, int ni, int nj) {
        carve((i + ni) * corridor, (j + nj) * corridor);  // the passage between the two cells
        carve(ni * pitch, nj * pitch);
    });
    return grid;
}

// Open caverns joined by passages, in blocks of `scale` cells, like the
// upscaled maps of role-playing games: a cellular automaton smooths random
// walls (45 %) on a coarse grid, which is then scaled up.
inline WallGrid MakeGameLikeMap(int size, int scale, uint32_t seed) {
    using generated_maps_detail::Draw;
    std::mt19937 rng(seed);
    const int coarse = (size + scale - 1) / scale;
    std::vector<char> walls(static_cast<size_t>(coarse) * coarse);
    for (char& wall : walls) wall = Draw(rng, 100) < 45;
    const auto at = [&](const std::vector<char>& w, int r, int c) -> int {
        if (r < 0 || c < 0 || r >= coarse || c >= coarse) return 1;
        return w[static_cast<size_t>(r) * coarse + c];
    };
    for (int round = 0; round < 5; ++round) {
        std::vector<char> next(walls.size());
        for (int r = 0; r < coarse; ++r) {
            for (int c = 0; c < coarse; ++c) {
                int around = 0;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc)
                        if (dr != 0 || dc != 0) around += at(walls, r + dr, c + dc);
                next[static_cast<size_t>(r) * coarse + c] = around >= 5 || (around == 4 && at(walls, r, c));
            }
        }
        walls.swap(next);
    }
    WallGrid grid(size, size);
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) grid.SetWall(r, c, at(walls, r / scale, c / scale) != 0);
    return grid;
}

}  // namespace astar
