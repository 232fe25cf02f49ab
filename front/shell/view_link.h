#pragma once
// The view as a link's fragment: the map, the planner, the pace, the
// button options and the camera, as text that the browser page puts after
// '#' and reads back on opening. A link is outside input: ParseViewLink
// takes only what it can name, within bounds, and says what is wrong
// otherwise.
//
//   v1;m=b3;p=astar;n=1;o=w1h0s0r0a0p1f0c0;e=0.5,1,0.4;y=0,-1.46
//
//   m=bN       built-in map N (0 .. 13)
//   m=sNAME    a sample map of the page (maze64, rooms256, ...: the style,
//              then 64, 256 or 512)
//   m=cWxH:RLE a map's cells, up to 128 x 128: row by row, runs of '.'
//              (passable) and '@' (blocked), each an optional count and
//              the cell ("12.3@.": twelve passable, three blocked, one
//              passable)
//   f=NAME     the cells' file name, as the panel shows it (1 to 64 of
//              A-Z a-z 0-9 . _ -, ending in .map, not starting with '.')
//   p=NAME     the planner (PlannerName)
//   n=N        the search's pace: nodes a frame (1 .. 1048576)
//   o=...      the options in the buttons' letters: w the weight's place in
//              the cycle 0, 1, 1.01, 1.2, 1.5, 2 (0 .. 5), h heuristic,
//              s smoothing, r rubberbanding, a agent speed, p single step,
//              f Floyd-Warshall, c the angled camera (each 0 or 1)
//   e=X,Y,Z    the camera's eye; y=YAW,PITCH its turn (radians)
// Every field is optional but v1; each at most once.

#include <optional>
#include <string>
#include <string_view>

#include "core/vector.h"
#include "path/planner_result.h"

namespace astar::front {

constexpr int kMaxLinkMapSide = 128;  // a map carried in a link, cells a side
constexpr size_t kMaxLinkLength = 8192;

struct ViewLink {
    enum class Map { None, BuiltIn, Sample, Cells };
    Map map = Map::None;
    int builtInIndex = 0;
    std::string sample;           // "maze64"
    int width = 0, height = 0;    // Cells: the size
    std::string cells;            // Cells: width * height of '.' and '@', row by row
    std::string fileName;         // Cells: the file's name ("rooms40.map"); empty: none given
    std::optional<PlannerKind> planner;
    std::optional<int> pace;      // nodes a frame
    struct Options {
        int weightIndex = 1;
        bool heuristic = false, smoothing = false, rubberbanding = false, jog = false, singleStep = true,
             floydWarshall = false, angled = false;
        bool operator==(const Options&) const = default;
    };
    std::optional<Options> options;
    std::optional<Vector3> eye;
    std::optional<float> yaw, pitch;  // set together
};

// The link of `text` (the fragment without '#'), or nothing with `error`
// saying what is wrong.
std::optional<ViewLink> ParseViewLink(std::string_view text, std::string* error);
// The fragment text of a view; ParseViewLink gives the same view back.
std::string FormatViewLink(const ViewLink& link);

// Whether `name` is one of the page's sample maps ("maze64", ...).
bool IsSampleMapName(std::string_view name);
// Whether `name` may name a link's map file (f=).
bool IsLinkFileName(std::string_view name);

// The weight's place in the buttons' cycle (0, 1, 1.01, 1.2, 1.5, 2), or -1.
int WeightIndex(float weight);
float WeightAt(int index);

}  // namespace astar::front
