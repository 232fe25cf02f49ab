// An entry for the competition's harness on Tarnwick's planners: astar,
// dijkstra, jps, jps+ and sg, whose paths are optimal chains of the
// hero's moves (eight directions, no corner cut).
//
// PreprocessMap works the planner's tables out and writes the file
// (entry_file.h): the planner and the map in its first line, then what the
// planner keeps, one section each (jps+: its jump table, "jps+"; the others
// keep nothing yet and work their tables out again in PrepareForSearch).
// PrepareForSearch reads the file back; a file that is missing, damaged,
// cut short or written for another map or planner is refused with a message
// on stderr, and the tables are worked out from the map instead.

#include "entry.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

#include <tarnwick/path/jps_plus.h>
#include <tarnwick/path/planners.h>
#include <tarnwick/path/wall_grid.h>

#include "entry_file.h"

#ifndef ENTRY_PLANNER
#define ENTRY_PLANNER "sg"
#endif

namespace {

using astar::GridCoord;
using astar::PlannerKind;

struct Search {
    astar::WallGrid grid;
    astar::Planners<astar::WallGrid> planners;
    PlannerKind kind;
    std::unique_ptr<astar::JpsPlusSearch> jpsPlus;  // jps+ runs on its own table, kept in the file
    Search(astar::WallGrid walls, PlannerKind planner) : grid(std::move(walls)), planners(grid), kind(planner) {}
};

std::optional<PlannerKind> Planner() { return astar::PlannerFromName(ENTRY_PLANNER); }

bool FitsMap(const std::vector<bool>& bits, int width, int height) {
    return width > 0 && height > 0 && bits.size() == static_cast<size_t>(width) * static_cast<size_t>(height);
}

astar::WallGrid GridOf(const std::vector<bool>& bits, int width, int height) {
    astar::WallGrid grid(height, width);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) grid.SetWall(y, x, !bits[static_cast<size_t>(y) * width + x]);
    return grid;
}

std::vector<uint8_t> BlockedOf(const std::vector<bool>& bits) {
    std::vector<uint8_t> blocked(bits.size());
    for (size_t i = 0; i < bits.size(); ++i) blocked[i] = bits[i] ? 0 : 1;
    return blocked;
}

// jps+'s section: the rows and columns (4 bytes each, little-endian), then
// the table's stored bytes.
EntrySection JumpTableSection(const astar::JumpTable& table) {
    EntrySection section{"jps+", {}};
    for (uint32_t value : {static_cast<uint32_t>(table.GetRows()), static_cast<uint32_t>(table.GetColumns())})
        for (int i = 0; i < 4; ++i) section.bytes.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xFFu));
    const std::vector<int8_t>& stored = table.GetStored();
    section.bytes.insert(section.bytes.end(), stored.begin(), stored.end());
    return section;
}

bool ReadJumpTable(const EntrySection& section, const std::vector<bool>& bits, int width, int height,
                   astar::JumpTable& table, std::string& error) {
    if (section.bytes.size() < 8) {
        error = "its jps+ section is too short";
        return false;
    }
    uint32_t size[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
        for (int i = 3; i >= 0; --i) size[k] = (size[k] << 8) | section.bytes[static_cast<size_t>(4 * k + i)];
    if (size[0] != static_cast<uint32_t>(height) || size[1] != static_cast<uint32_t>(width)) {
        error = "its jump table is for another size of map";
        return false;
    }
    std::vector<int8_t> stored(section.bytes.begin() + 8, section.bytes.end());
    if (!table.Adopt(height, width, BlockedOf(bits), std::move(stored), error)) {
        error = "its jump table does not fit the map: " + error;
        return false;
    }
    return true;
}

// The planner's tables from what the file kept; false (and why) when the
// file does not hold what the planner needs.
bool UseSections(Search& search, const std::vector<EntrySection>& sections, const std::vector<bool>& bits, int width,
                 int height, std::string& error) {
    if (search.kind == PlannerKind::kJpsPlus) {
        const EntrySection* section = FindSection(sections, "jps+");
        if (section == nullptr) {
            error = "it has no jps+ section";
            return false;
        }
        astar::JumpTable table;
        if (!ReadJumpTable(*section, bits, width, height, table, error)) return false;
        search.jpsPlus = std::make_unique<astar::JpsPlusSearch>();
        search.jpsPlus->UseTable(std::move(table));
        return true;
    }
    search.planners.Preprocess(search.kind);  // kept nothing: worked out again
    return true;
}

// The planner's tables from the map alone.
void WorkOut(Search& search) {
    if (search.kind == PlannerKind::kJpsPlus) {
        search.jpsPlus = std::make_unique<astar::JpsPlusSearch>();
        search.jpsPlus->Preprocess(search.grid);
    } else {
        search.planners.Preprocess(search.kind);
    }
}

}  // namespace

void PreprocessMap(const std::vector<bool>& bits, int width, int height, const std::string& filename) {
    if (!Planner() || !FitsMap(bits, width, height)) return;
    // The planner's own work, so that its time counts as preprocessing.
    const astar::WallGrid grid = GridOf(bits, width, height);
    std::vector<EntrySection> sections;
    if (*Planner() == PlannerKind::kJpsPlus) {
        astar::JpsPlusSearch search;
        search.Preprocess(grid);
        sections.push_back(JumpTableSection(search.GetTable()));
    } else {
        astar::Planners<astar::WallGrid> planners(grid);
        planners.Preprocess(*Planner());
    }
    std::string error;
    if (!WriteEntryFile(filename, EntryFileHeader(ENTRY_PLANNER, bits, width, height), sections, error))
        std::fprintf(stderr, "%s: %s\n", GetName().c_str(), error.c_str());
}

void* PrepareForSearch(const std::vector<bool>& bits, int width, int height, const std::string& filename) {
    if (!Planner() || !FitsMap(bits, width, height)) return nullptr;
    auto search = std::make_unique<Search>(GridOf(bits, width, height), *Planner());
    std::vector<EntrySection> sections;
    std::string error;
    if (!ReadEntryFile(filename, EntryFileHeader(ENTRY_PLANNER, bits, width, height), sections, error) ||
        !UseSections(*search, sections, bits, width, height, error)) {
        std::fprintf(stderr, "%s: refused the preprocessing file %s: %s; working the tables out from the map\n",
                     GetName().c_str(), filename.c_str(), error.c_str());
        WorkOut(*search);
    }
    return search.release();
}

bool GetPath(void* data, xyLoc s, xyLoc g, std::vector<xyLoc>& path) {
    path.clear();
    if (data == nullptr) return true;
    Search& search = *static_cast<Search*>(data);
    const GridCoord start{s.y, s.x}, goal{g.y, g.x};
    const astar::PlanResult result =
        search.jpsPlus ? search.jpsPlus->Run(start, goal) : search.planners.Plan(search.kind, start, goal);
    // The corners: the ends and every cell where the route turns.
    for (const GridCoord& corner : astar::RouteCorners(result.cells))
        path.push_back(xyLoc{static_cast<int16_t>(corner.col), static_cast<int16_t>(corner.row)});
    return true;
}

std::string GetName() { return std::string("tarnwick-") + ENTRY_PLANNER; }

void ReleaseSearch(void* data) { delete static_cast<Search*>(data); }
