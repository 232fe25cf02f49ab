#pragma once
// The text panel at the window's top left: the current settings in black,
// then one shadowed line per game object with a state machine on queue 0,
// naming its state (and substate). Rebuilt from the shell's options and the
// Database every frame; the platform's text writer draws the lines in order.
//
// Layout, in pixels from the window's top left (y down, a line's y is the
// top of its 15-pixel text cell):
//   settings: x 5; the first line at y 5, each further line shown 10 lower.
//             With Floyd-Warshall on, the weight and heuristic lines are not
//             shown and the later lines sit 20 higher.
//   states:   from the last settings line's y + 20, entries 12 apart; each
//             drawn first in black one pixel higher, then in white.
//   extras:   from the last entry's y + 20 (the last settings line's + 20
//             without entries), 10 apart, in black: the planner's line for
//             a planner other than A* (G), then the workbench's lines, so
//             that no other line moves.

#include <string>
#include <vector>

#include "draw/debug_drawing.h"
#include "shell/shell_options.h"

namespace astar::front {

struct TextLine {
    std::string text;
    int x;  // pixels from the window's left
    int y;  // pixels from the window's top to the top of the text cell
    Rgba color;
};

constexpr int kPanelTextLeft = 5;
constexpr int kPanelTextTop = 5;
// Closer than the 15-pixel text cell: the capitals of a line begin right
// under the previous line's baseline, and descenders may touch them. This is
// the panel's look, and the Floyd-Warshall layout moves by two of these steps.
constexpr int kSettingsLineStep = 10;
constexpr int kStateListGap = 20;  // from the last settings line to the first entry
constexpr int kStateLineStep = 12;

// The panel's lines in drawing order, shadows included. mapIndex is
// Terrain::GetMapIndex(). Without a Database the state list is empty.
// `extraSettings` come after the state list, in the settings' style, so
// that no other line moves when they appear (the workbench's lines, shown
// only when they say something). A map loaded from
// a file is named by `mapFile` on the first line instead of the index.
std::vector<TextLine> BuildPanelText(const ShellOptions& options, int mapIndex,
                                     const std::vector<std::string>& extraSettings = {},
                                     const std::string& mapFile = {});

// "Planner:                 JPS", or for JPS and Theta* on a map with
// dearer cells "Planner:                 JPS needs uniform costs: A* plans".
std::string PlannerLine(const ShellOptions& options);
// What follows a preprocessing planner's title while its build runs, from
// the build's percent (-1: none under way, and nothing to say):
// " preprocessing the map (42 %): JPS plans".
std::string PreprocessingNote(int percent);

}  // namespace astar::front
