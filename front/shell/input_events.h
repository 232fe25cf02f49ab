#pragma once
// The shell's own input events, and the path they take.
//
// The platform turns every window-system event once into one of these: a
// pointer event (pixel, button, phase, modifiers) or a key event (key,
// modifiers, down). Live input and scripted input arrive the same way. An
// InputRouter hands each event to its consumers in order (the inspector,
// the button panel, the active tool, the camera); the first that takes it
// ends its way.
//
// Modifiers are Shift, Ctrl and Alt; a key or click with any of them held
// is not the bare key or click (Ctrl+S is not the smoothing hotkey S).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/vector.h"
#include "shell/edit_canvas.h"
#include "shell/keys.h"

namespace astar::front {

// A set of held modifiers, as bits.
using Modifiers = unsigned;
constexpr Modifiers kModNone = 0;
constexpr Modifiers kModShift = 1u << 0;
constexpr Modifiers kModCtrl = 1u << 1;
constexpr Modifiers kModAlt = 1u << 2;
constexpr Modifiers kModAll = kModShift | kModCtrl | kModAlt;

// "shift", "ctrl", "alt" joined by '+' in that order ("ctrl+shift" is
// written "shift+ctrl"); empty for none.
std::string ModifiersName(Modifiers mods);
// Modifier names joined by '+' in any order and case; none for an empty,
// unknown or repeated name.
std::optional<Modifiers> ModifiersFromName(std::string_view text);

enum class PointerButton { None, Left, Right, Middle };
// "left", "right", "middle"; empty for None.
std::string_view PointerButtonName(PointerButton button);
std::optional<PointerButton> PointerButtonFromName(std::string_view name);

enum class PointerPhase {
    Press,    // a button went down at (x, y)
    Drag,     // motion with a button held (button: the held one, left first)
    Release,  // a button went up at (x, y)
    Move,     // motion with no button held
    Wheel,    // the wheel turned by wheel notches (forward positive)
};

struct PointerEvent {
    int x = 0, y = 0;    // window pixel
    int dx = 0, dy = 0;  // Drag and Move: pixels moved since the last motion
    PointerButton button = PointerButton::None;
    PointerPhase phase = PointerPhase::Move;
    Modifiers mods = kModNone;
    float wheel = 0.0f;  // Wheel: notches, forward positive
    // What lies under (x, y), picked once by the input path before the
    // event goes to its consumers (picked false: not picked, ask again):
    // the floor point (none: the pixel shows no floor), and the cell there
    // (none off the floor; beyond the grid it goes on outward).
    bool picked = false;
    std::optional<Vector3> floor;
    std::optional<GridCell> cell;
};

struct KeyEvent {
    Key key = Key::None;
    Modifiers mods = kModNone;
    bool down = true;
    bool repeat = false;  // a press repeated by the keyboard while held
};

// A key event is the given bare key pressed (no modifier, not a repeat).
inline bool IsBarePress(const KeyEvent& e, Key key) {
    return e.down && !e.repeat && e.key == key && e.mods == kModNone;
}

// One consumer of input: true when it takes the event, which then goes no
// further.
class InputConsumer {
public:
    virtual ~InputConsumer() = default;
    virtual bool OnPointer(const PointerEvent& /*event*/) { return false; }
    virtual bool OnKey(const KeyEvent& /*event*/) { return false; }
    // The window lost the keyboard: whatever was held was let go unseen.
    virtual void OnFocusLost() {}
};

// Hands events to its consumers in the order they were added. The router
// owns none of them.
class InputRouter {
public:
    void Add(InputConsumer* consumer) { m_consumers.push_back(consumer); }
    // True when one of the consumers took the event.
    bool Dispatch(const PointerEvent& event);
    bool Dispatch(const KeyEvent& event);
    void FocusLost();

private:
    std::vector<InputConsumer*> m_consumers;
};

}  // namespace astar::front
