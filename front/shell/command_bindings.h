#pragma once
// The command table's actions for the shell's parts: the buttons' and the
// shell's own commands (Shell), and the workbench's (Workbench). The
// application binds these and its own (map cycle, saves, windows, quit);
// tests bind the same to drive a part through its keys.

#include "shell/command_table.h"

namespace astar::front {

class Shell;
class Workbench;

// The buttons but (N)ext Map (the map cycle's), F10 and G.
void BindShellCommands(CommandActions& actions, Shell& shell);
// The brush cost, T, undo, redo, clear and the pace.
void BindWorkbenchCommands(CommandActions& actions, Workbench& workbench);

}  // namespace astar::front
