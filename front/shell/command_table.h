#pragma once
// Every command of the demo in one table: its key and modifiers, the button
// caption where it has a button, its group, a one-line description, and (at
// run time) its action. The button panel, the keys, the script's key names,
// the help overlay, the workbench window and the browser page's touch
// toolbar all read this table; no key is bound anywhere else.
//
// The data (Commands()) is fixed at build time and needs no window: the
// help, README's check and the page read it as it is. The actions are bound
// by the application (CommandActions::Bind), each to the part that does it.
//
// Plain data interface, for anyone who shows or presses commands:
//   for (const Command& c : Commands()) ...        every entry, in help order
//   FindCommand(CommandId::NextMap)                 one entry by id
//   FindCommandByKey(KeyEvent)                      the entry a key press means
//   FindCommandByName("next-map")                   by its stable name
//   FindCommandByButton(IDC_NEXT_MAP)               by its button's control id
//   actions.Invoke(CommandId::NextMap)              does it, as its key would
//   actions.Invoke(CommandId::Brush, {.value = 5})  a ranged command: brush 5
//
// Inputs:
//   Key      a press of key (or of one of key .. lastKey) with exactly mods;
//            the press does the action (a keyboard repeat too when repeats).
//   HeldKey  acts while held: the action is told of the press and of the
//            release (down), whatever modifiers are held with it.
//   Pointer  a mouse gesture (keyText says which); the input path's tools
//            carry it out. Listed for the help; Invoke does nothing.
//   Drop     a file dropped on the window; likewise listed only.
//   Button   only a button (no key); Invoke presses it.

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "shell/input_events.h"
#include "shell/keys.h"

namespace astar::front {

enum class CommandGroup { Map, Search, Route, Edit, View, Run };
// "map", "search", "route", "edit", "view", "run".
std::string_view CommandGroupName(CommandGroup group);
// "Map", "Search", ... as the help heads its groups.
std::string_view CommandGroupTitle(CommandGroup group);

enum class CommandInput { Key, HeldKey, Pointer, Drop, Button };

enum class CommandId : int {
    // map
    NextMap, SaveMap, ClearMap, DropMap,
    // search
    ToggleWeight, ToggleHeuristic, ToggleSingleStep, FloydWarshall, NextPlanner, PaceUp, PaceDown, RunOrPause,
    // route
    SetGoal, DragHero, DragGoal, PlaceHero, ResetHero, ToggleSmoothing, ToggleRubberbanding, ToggleAgentSpeed,
    // edit
    WallBrush, CostBrush, Brush, Undo, Redo, RedoShift,
    // view
    ToggleCamera, CameraForward, CameraBack, CameraLeft, CameraRight, CameraUp, CameraDown, CameraTurn,
    CameraWheel, Help, WorkbenchWindow, Inspector,
    // run
    Screenshot, ShareLink, Quit,
    Count
};

struct Command {
    CommandId id;
    const char* name;  // stable, lower case with dashes: "next-map"
    CommandGroup group;
    CommandInput input;
    Key key = Key::None;      // Key, HeldKey: the key (the first of a range)
    Key lastKey = Key::None;  // a range's last key (1 .. 9); None: just key
    Modifiers mods = kModNone;
    bool repeats = false;     // a keyboard repeat of a held key acts again
    bool whileTyping = false; // acts even while a text field takes the keyboard
    int buttonId = 0;         // ControlId of its button; 0: none
    const char* caption = nullptr;  // its button's caption, exactly as shown; null: none
    const char* keyText = "";       // the input as the help and README show it: "Ctrl+Z"; empty: a button only
    const char* description = "";   // one line

    bool HasKey() const { return input == CommandInput::Key || input == CommandInput::HeldKey; }
    // Whether the key (any of a range) is this command's, modifiers aside.
    bool UsesKey(Key k) const;
};

// Every command, grouped (map, search, route, edit, view, run), in the
// order the help lists them.
std::span<const Command> Commands();
const Command* FindCommand(CommandId id);
const Command* FindCommandByName(std::string_view name);
const Command* FindCommandByButton(int controlId);
// The command a key event means: its key with exactly its modifiers (any
// modifiers for a held key); null when the key is no command's.
const Command* FindCommandByKey(Key key, Modifiers mods);

// How one invocation of a command came: a key's press or release, a
// keyboard repeat, the digit of a range.
struct CommandCall {
    bool down = true;     // HeldKey: pressed (true) or let go
    bool repeat = false;  // a keyboard repeat
    int value = 0;        // a range (Brush): the digit; 0 otherwise
    Modifiers mods = kModNone;  // held with the key
};
using CommandAction = std::function<void(const CommandCall& call)>;

// The actions behind the table, bound by the application.
class CommandActions {
public:
    CommandActions();
    void Bind(CommandId id, CommandAction action);
    bool IsBound(CommandId id) const;
    // Does the command as its key would (a range's first key unless
    // call.value names another); false when nothing is bound to it.
    bool Invoke(CommandId id, const CommandCall& call = {}) const;
    // Called after every invocation of any command (the help's card closes).
    void SetObserver(std::function<void(CommandId)> observer) { m_observer = std::move(observer); }

private:
    std::vector<CommandAction> m_actions;  // by CommandId
    std::function<void(CommandId)> m_observer;
};

// The keys of the table on the input path: a key event that is a command's
// is taken and does its action. A keyboard repeat of a command that does
// not repeat, a release (but a held key's) and the key of a command with no
// action go on unused. The keys of commands marked whileTyping are
// taken with any modifiers, and act only with their own. While `keyboardTaken` answers true (a text
// field is being typed in) the presses are the field's and only commands
// marked whileTyping act; releases still reach held keys, so that none
// stays held.
class CommandKeys : public InputConsumer {
public:
    explicit CommandKeys(const CommandActions& actions) : m_actions(actions) {}
    void SetKeyboardTaken(std::function<bool()> taken) { m_keyboardTaken = std::move(taken); }
    bool OnKey(const KeyEvent& event) override;

private:
    const CommandActions& m_actions;
    std::function<bool()> m_keyboardTaken;
};

}  // namespace astar::front
