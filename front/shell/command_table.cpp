/*
 * Holds the constant table of commands and turns key events into the actions bound to them. Small
 * constexpr builders fill the rows, and a compile-time check keeps each row at the index of its
 * id, so that lookups by id and the action list in CommandActions can share that index. A key
 * event enters at CommandKeys::OnKey, which finds the row by key and modifiers, applies the rules
 * for typing and repeats, and calls CommandActions::Invoke. Invoke runs the bound action, then
 * tells the observer.
 */
#include "shell/command_table.h"

#include <array>

#include "shell/controls.h"

namespace astar::front {
namespace {

using G = CommandGroup;
using I = CommandInput;
using C = CommandId;

// lastKey starts equal to key, which marks a single-key command. Range widens it afterwards, and
// both Invoke and OnKey compare the two to decide whether the call carries a digit.
constexpr Command Pressed(C id, const char* name, G group, Key key, Modifiers mods, const char* keyText,
                          const char* description, bool repeats = false) {
    Command c{id, name, group, I::Key};
    c.key = key;
    c.lastKey = key;
    c.mods = mods;
    c.repeats = repeats;
    c.keyText = keyText;
    c.description = description;
    return c;
}

// A button's command: its letter (held, the keyboard's repeat presses the
// button again, as the panel always did), caption and control id.
constexpr Command Button(C id, const char* name, G group, Key key, int buttonId, const char* caption,
                         const char* keyText, const char* description) {
    Command c = Pressed(id, name, group, key, kModNone, keyText, description, true);
    // A row with no letter, such as Floyd-Warshall, cannot be reached from the keyboard, since
    // UsesKey refuses Key::None.
    if (key == Key::None) c.input = I::Button;
    c.buttonId = buttonId;
    c.caption = caption;
    return c;
}

// Built as a press, then switched to HeldKey. That input kind makes FindCommandByKey ignore the
// modifiers, so Shift+Up still moves the camera, and makes OnKey invoke the action on release as
// well as on press.
constexpr Command Held(C id, const char* name, Key key, const char* keyText, const char* description) {
    Command c = Pressed(id, name, G::View, key, kModNone, keyText, description);
    c.input = I::HeldKey;
    return c;
}

// Sets no key, so the key lookup passes these rows by; keyText is only wording to show, and
// nothing here parses it.
constexpr Command Gesture(C id, const char* name, G group, I input, const char* keyText, const char* description) {
    Command c{id, name, group, input};
    c.keyText = keyText;
    c.description = description;
    return c;
}

// Lets the command run while a text field has the keyboard. OnKey also takes every press of its
// key, even with modifiers that match no command.
constexpr Command Typing(Command c) {
    c.whileTyping = true;
    return c;
}

// Makes one row answer to a run of keys, from its key to lastKey inclusive. Both ends should be
// digits, because the value passed on is counted from Digit0.
constexpr Command Range(Command c, Key lastKey) {
    c.lastKey = lastKey;
    return c;
}

// Grouped, in the help's order. The descriptions are short enough for the
// help's columns.
constexpr std::array<Command, static_cast<size_t>(CommandId::Count)> kCommands = {{
    // map
    Button(C::NextMap, "next-map", G::Map, Key::N, IDC_NEXT_MAP, "(N)ext Map", "N", "next map of the cycle"),
    Pressed(C::SaveMap, "save-map", G::Map, Key::S, kModCtrl, "Ctrl+S", "save as a dated .map"),
    Pressed(C::ClearMap, "clear-map", G::Map, Key::Delete, kModNone, "Delete", "clear walls and costs"),
    Gesture(C::DropMap, "drop-map", G::Map, I::Drop, "drop a .map", "open it, add it to N"),
    // search
    Button(C::ToggleWeight, "toggle-weight", G::Search, Key::W, IDC_TOGGLE_WEIGHT, "Toggle (W)eight)", "W",
           "weight 0 ... 2"),
    Button(C::ToggleHeuristic, "toggle-heuristic", G::Search, Key::H, IDC_TOGGLE_HEURISTIC, "Toggle (H)euristic",
           "H", "Euclidean or octile"),
    Button(C::ToggleSingleStep, "toggle-single-step", G::Search, Key::P, IDC_TOGGLE_SINGLE_STEP,
           "Toggle Single Ste(p)", "P", "step by step or at once"),
    Button(C::FloydWarshall, "floyd-warshall", G::Search, Key::None, IDC_FLOYD_WARSHALL, "Floyd-Warshall",
           "", "routes from a table"),
    Pressed(C::NextPlanner, "next-planner", G::Search, Key::G, kModNone, "G", "next planner (A*, JPS..)"),
    Pressed(C::PaceUp, "pace-up", G::Search, Key::BracketRight, kModNone, "]", "twice the nodes a frame", true),
    Pressed(C::PaceDown, "pace-down", G::Search, Key::BracketLeft, kModNone, "[", "half the nodes a frame", true),
    Pressed(C::RunOrPause, "run-pause", G::Search, Key::Space, kModNone, "Space", "pause the hero, or run"),
    // route
    Gesture(C::SetGoal, "set-goal", G::Route, I::Pointer, "left click", "the hero's goal"),
    Gesture(C::DragHero, "drag-hero", G::Route, I::Pointer, "drag the hero", "it follows the pointer"),
    Gesture(C::DragGoal, "drag-goal", G::Route, I::Pointer, "drag the goal ring", "the route follows it"),
    Pressed(C::PlaceHero, "place-hero", G::Route, Key::T, kModNone, "T", "hero onto pointed cell"),
    Pressed(C::ResetHero, "reset-hero", G::Route, Key::F10, kModNone, "F10", "hero stops and waits", true),
    Button(C::ToggleSmoothing, "toggle-smoothing", G::Route, Key::S, IDC_TOGGLE_SMOOTHING, "Toggle (S)moothing",
           "S", "smooth the route"),
    Button(C::ToggleRubberbanding, "toggle-rubberbanding", G::Route, Key::R, IDC_TOGGLE_RUBBERBANDING,
           "Toggle (R)ubberbanding", "R", "rubberband the route"),
    Button(C::ToggleAgentSpeed, "toggle-agent-speed", G::Route, Key::A, IDC_TOGGLE_AGENT_SPEED,
           "Toggle (A)gent Speed", "A", "walk or jog"),
    // edit
    Gesture(C::WallBrush, "wall-brush", G::Edit, I::Pointer, "Shift+drag", "walls drawn or wiped"),
    Gesture(C::CostBrush, "cost-brush", G::Edit, I::Pointer, "Ctrl+drag", "dear ground, brush cost"),
    Range(Pressed(C::Brush, "brush", G::Edit, Key::Digit1, kModNone, "1 ... 9", "brush cost (1: plain)"),
          Key::Digit9),
    Pressed(C::Undo, "undo", G::Edit, Key::Z, kModCtrl, "Ctrl+Z", "undo the last stroke", true),
    Pressed(C::Redo, "redo", G::Edit, Key::Y, kModCtrl, "Ctrl+Y", "redo", true),
    Pressed(C::RedoShift, "redo-shift", G::Edit, Key::Z, kModCtrl | kModShift, "Ctrl+Shift+Z",
            "redo", true),
    // view
    Button(C::ToggleCamera, "toggle-camera", G::View, Key::C, IDC_TOGGLE_CAMERA, "Toggle (C)amera", "C",
           "start or angled view"),
    Held(C::CameraForward, "camera-forward", Key::Up, "Up", "camera forward"),
    Held(C::CameraBack, "camera-back", Key::Down, "Down", "camera back"),
    Held(C::CameraLeft, "camera-left", Key::Left, "Left", "camera left"),
    Held(C::CameraRight, "camera-right", Key::Right, "Right", "camera right"),
    Held(C::CameraUp, "camera-up", Key::PageUp, "Page Up", "camera up"),
    Held(C::CameraDown, "camera-down", Key::PageDown, "Page Down", "camera down"),
    Gesture(C::CameraTurn, "camera-turn", G::View, I::Pointer, "right drag", "turn the camera"),
    Gesture(C::CameraWheel, "camera-wheel", G::View, I::Pointer, "wheel", "camera forward / back"),
    Pressed(C::Help, "help", G::View, Key::Slash, kModShift, "?", "this help"),
    Pressed(C::WorkbenchWindow, "workbench", G::View, Key::Tab, kModNone, "Tab", "the workbench window"),
    Typing(Pressed(C::Inspector, "inspector", G::View, Key::F1, kModNone, "F1", "the inspector")),
    // run
    Typing(Pressed(C::Screenshot, "screenshot", G::Run, Key::F12, kModNone, "F12", "a dated screenshot")),
    Pressed(C::ShareLink, "share-link", G::Run, Key::L, kModNone, "L", "a link to this view"),
    Pressed(C::Quit, "quit", G::Run, Key::Escape, kModNone, "Escape", "close help, or quit"),
}};

// FindCommand and Invoke index the table by id without searching, so a row out of place would give
// the wrong command. Leaving out a row in the middle shifts the ones after it and fails here too.
constexpr bool InIdOrder() {
    for (size_t i = 0; i < kCommands.size(); ++i)
        if (static_cast<size_t>(kCommands[i].id) != i) return false;
    return true;
}
static_assert(InIdOrder(), "the table lists every command once, in the order of CommandId");

}  // namespace

std::string_view CommandGroupName(CommandGroup group) {
    switch (group) {
        case G::Map: return "map";
        case G::Search: return "search";
        case G::Route: return "route";
        case G::Edit: return "edit";
        case G::View: return "view";
        case G::Run: return "run";
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so
    // compilers can warn when a new group is not handled.
    return "";
}

std::string_view CommandGroupTitle(CommandGroup group) {
    switch (group) {
        case G::Map: return "Map";
        case G::Search: return "Search";
        case G::Route: return "Route";
        case G::Edit: return "Edit";
        case G::View: return "View";
        case G::Run: return "Run";
    }
    return "";
}

// The test for Key::None keeps a row without a key from matching an event that carries no known
// key.
bool Command::UsesKey(Key k) const {
    if (!HasKey() || key == Key::None) return false;
    // Compares codes, so it relies on the keys of a range having consecutive codes. For a
    // single-key command both bounds are the same and this is plain equality.
    return KeyCode(k) >= KeyCode(key) && KeyCode(k) <= KeyCode(lastKey);
}

std::span<const Command> Commands() { return kCommands; }

// Null for CommandId::Count or anything past it. Otherwise the pointer is into the constant table
// and stays valid for the whole run.
const Command* FindCommand(CommandId id) {
    const auto i = static_cast<size_t>(id);
    return i < kCommands.size() ? &kCommands[i] : nullptr;
}

const Command* FindCommandByName(std::string_view name) {
    for (const Command& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

const Command* FindCommandByButton(int controlId) {
    // 0 stands for "no button" in the table, so without this test the search would return the
    // first row that has none.
    if (controlId == 0) return nullptr;
    for (const Command& c : kCommands)
        if (c.buttonId == controlId) return &c;
    return nullptr;
}

// Modifiers must match exactly, which is how S toggles smoothing while Ctrl+S saves, and Ctrl+Z
// undoes while Ctrl+Shift+Z redoes. The first match in table order wins, so two rows with the same
// key and modifiers would leave the later one unreachable.
const Command* FindCommandByKey(Key key, Modifiers mods) {
    for (const Command& c : kCommands)
        if (c.UsesKey(key) && (c.input == CommandInput::HeldKey || c.mods == mods)) return &c;
    return nullptr;
}

// One empty slot for each row; a command counts as unbound until Bind fills its slot.
CommandActions::CommandActions() : m_actions(kCommands.size()) {}

// Binding an id again replaces its earlier action, and binding an empty action unbinds it. An id
// outside the table is ignored.
void CommandActions::Bind(CommandId id, CommandAction action) {
    const auto i = static_cast<size_t>(id);
    if (i < m_actions.size()) m_actions[i] = std::move(action);
}

bool CommandActions::IsBound(CommandId id) const {
    const auto i = static_cast<size_t>(id);
    return i < m_actions.size() && static_cast<bool>(m_actions[i]);
}

// True means that an action was bound and has run, not that it changed anything. IsBound also
// checks the range, so the indexing below it stays inside the table.
bool CommandActions::Invoke(CommandId id, const CommandCall& call) const {
    if (!IsBound(id)) return false;
    CommandCall c = call;
    const Command& command = kCommands[static_cast<size_t>(id)];
    // A caller that names a range command without a value gets its first key's digit: for the
    // brush, Digit1 - Digit0 = 1. A value of 0 therefore cannot reach such an action.
    if (command.lastKey != command.key && c.value == 0) c.value = KeyCode(command.key) - KeyCode(Key::Digit0);
    m_actions[static_cast<size_t>(id)](c);
    // Told after the action has returned, and not at all for an unbound command.
    if (m_observer) m_observer(id);
    return true;
}

// Returns true when the event is taken and should go no further, false when others may still use
// it.
bool CommandKeys::OnKey(const KeyEvent& event) {
    const bool typing = m_keyboardTaken && m_keyboardTaken();
    const Command* command = FindCommandByKey(event.key, event.mods);
    // Releases are handled before any of the typing rules, and matched by key alone. Otherwise a
    // camera key pressed before a text field took the keyboard, or let go with other modifiers
    // down, would never report its release.
    if (!event.down) {
        // A held key is let go whatever else happened; the releases of the
        // other keys go on.
        for (const Command& c : kCommands)
            if (c.input == CommandInput::HeldKey && c.UsesKey(event.key))
                return m_actions.Invoke(c.id, CommandCall{false, false, 0, event.mods});
        return false;
    }
    if (!command) {
        // Ctrl+F1, for example, matches no row, yet it is taken here because F1 belongs to a
        // command that works while typing.
        for (const Command& c : kCommands)
            if (c.whileTyping && c.UsesKey(event.key)) return true;  // with other modifiers: no command, taken
        return typing;  // while typing, every press is the text field's
    }
    // The press is taken but runs nothing, so typing an "n" into a field does not change the map.
    if (typing && !command->whileTyping) return true;
    // The keyboard's repeats run only commands marked for it, such as undo or the pace. A held F1
    // is taken without running again, while a held Tab is left to others. Held-key commands pass
    // this test and receive their repeats, with call.repeat set.
    if (event.repeat && !command->repeats && command->input == CommandInput::Key) return command->whileTyping;
    CommandCall call;
    call.repeat = event.repeat;
    call.mods = event.mods;
    // Uses the key actually pressed, not the first of the range: the 7 key gives Digit7 - Digit0 =
    // 7.
    if (command->lastKey != command->key) call.value = KeyCode(event.key) - KeyCode(Key::Digit0);
    // A command without an action (a part not wired in) leaves its key to the others.
    return m_actions.Invoke(command->id, call) || command->whileTyping;
}

}  // namespace astar::front
