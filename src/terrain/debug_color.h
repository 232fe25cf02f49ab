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

}  // namespace astar
