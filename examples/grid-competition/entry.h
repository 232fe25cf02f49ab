// The four functions a grid path planning competition's harness calls of an
// entry. One build of entry.cpp is one entry: ENTRY_PLANNER names the
// planner it runs (astar, jps, jps+, sg, ...).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A cell: x the column, y the row (from the top), as in Moving AI files.
struct xyLoc {
    int16_t x;
    int16_t y;
};

// Works on the map once, before any query, and writes what it found to
// `filename`. bits[y * width + x] is true where the cell is passable.
void PreprocessMap(const std::vector<bool>& bits, int width, int height, const std::string& filename);

// Reads `filename` (written by PreprocessMap for the same map) and returns
// the handle that GetPath takes. A file that does not fit (missing, damaged,
// cut short, of another map or planner) is refused with a message on stderr
// and the tables are worked out from the map instead. Null only when the
// map itself is not one (its size and bits disagree).
void* PrepareForSearch(const std::vector<bool>& bits, int width, int height, const std::string& filename);

// A path from s to g: true when the search is done (this entry always is,
// in one call); `path` then holds the path's corner cells in order, s first
// and g last, or nothing when no path exists.
bool GetPath(void* data, xyLoc s, xyLoc g, std::vector<xyLoc>& path);

// The entry's name.
std::string GetName();

// Frees a handle of PrepareForSearch.
void ReleaseSearch(void* data);
