#pragma once
// The browser page's touch toolbar reaches the demo's commands here: it
// reads the command table (names, captions, keys, descriptions) as JSON,
// invokes a command by its name as its key would, and holds the modifiers
// that turn a finger's drag into a brush's (Shift: walls, Ctrl: dear
// ground). Browser build only; the desktop has none of it.

namespace astar::front {

class CommandActions;

// The actions the page's toolbar invokes; null when the demo is gone.
void SetPageCommandActions(const CommandActions* actions);
// The brush cost in force (the digits' and the workbench's), which the
// toolbar's cost follows; null when the demo is gone.
void SetPageBrushCost(int (*cost)(void* context), void* context);

}  // namespace astar::front

extern "C" {
// [{"name": ..., "caption": ..., "key": ..., "group": ..., "description": ...}, ...]
const char* astar_web_commands();
// 1 when the command was invoked, 0 for a name that is none of the table's.
int astar_web_command(const char* name);
// A ranged command (brush) with one of its values (the digit's: 1 .. 9); 0
// for a name that is no ranged command's or a value out of its range.
int astar_web_command_value(const char* name, int value);
// Holds (bits 1 Shift, 2 Ctrl) or lets go of the modifiers, as key events.
void astar_web_hold_modifiers(int mods);
// The brush cost in force, 1 .. 9; 0 while there is no demo.
int astar_web_brush_cost();
}
