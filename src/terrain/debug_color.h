#pragma once

namespace astar {

// Colours of cells and debug lines.
enum DebugDrawingColor {
    DEBUG_COLOR_NULL = 0,  // invalid
    DEBUG_COLOR_WHITE,
    DEBUG_COLOR_BLACK,
    DEBUG_COLOR_RED,
    DEBUG_COLOR_GREEN,
    DEBUG_COLOR_BLUE,
    DEBUG_COLOR_YELLOW,
    DEBUG_COLOR_MAGENTA,
    DEBUG_COLOR_CYAN,
    DEBUG_COLOR_PALE_YELLOW,  // cells a jump point search passed over: lighter than the expanded yellow
};

// The last colour of the table: whatever walks or stores every colour
// (a palette, a cell code) goes up to here. A colour added to the table
// comes before this line's update.
constexpr int kLastDebugColor = DEBUG_COLOR_PALE_YELLOW;

}  // namespace astar
