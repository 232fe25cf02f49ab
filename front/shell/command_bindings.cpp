/*
 * Connects command ids to the Shell and the Workbench by storing small closures in CommandActions;
 * these hold the two objects by reference, so each object must outlive the actions bound to it.
 */
#include "shell/command_bindings.h"

#include "shell/edit_tools.h"
#include "shell/shell.h"

namespace astar::front {

void BindShellCommands(CommandActions& actions, Shell& shell) {
    // Replays the button's control id through OnGuiEvent. NextMap has a button too but is skipped,
    // so its action must be bound elsewhere.
    for (const Command& command : Commands())
        if (command.buttonId != 0 && command.id != CommandId::NextMap)
            actions.Bind(command.id, [&shell, id = command.buttonId](const CommandCall&) { shell.OnGuiEvent(id); });
    actions.Bind(CommandId::ResetHero, [&shell](const CommandCall&) { shell.ResetHero(); });
    actions.Bind(CommandId::NextPlanner, [&shell](const CommandCall&) { shell.NextPlanner(); });
}

void BindWorkbenchCommands(CommandActions& actions, Workbench& workbench) {
    Workbench& w = workbench;
    // For a digit key c.value is the digit itself; a call that leaves it 0 arrives here as 1,
    // filled in by Invoke.
    actions.Bind(CommandId::Brush, [&w](const CommandCall& c) { w.SetBrush(c.value, c.mods); });
    actions.Bind(CommandId::PlaceHero, [&w](const CommandCall& c) { w.PlaceHeroAtPointer(c.mods); });
    actions.Bind(CommandId::PaceUp, [&w](const CommandCall& c) { w.ChangePace(true, c.mods); });
    actions.Bind(CommandId::PaceDown, [&w](const CommandCall& c) { w.ChangePace(false, c.mods); });
    actions.Bind(CommandId::Undo, [&w](const CommandCall& c) { w.Undo(c.mods); });
    actions.Bind(CommandId::Redo, [&w](const CommandCall& c) { w.Redo(c.mods); });
    actions.Bind(CommandId::RedoShift, [&w](const CommandCall& c) { w.Redo(c.mods); });
    actions.Bind(CommandId::ClearMap, [&w](const CommandCall& c) { w.ClearMap(c.mods); });
}

}  // namespace astar::front
