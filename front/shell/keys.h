#pragma once
// Keys by name, for the shell, scripts and recordings. The values are the
// virtual-key codes the button table's hotkeys use: a letter is the code of
// its capital ('N' = 78), F1 .. F12 are 112 .. 123.

#include <optional>
#include <string_view>

namespace astar::front {

enum class Key : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Enter = 13,
    Escape = 27,
    Space = 32,
    PageUp = 33,
    PageDown = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Insert = 45,
    Delete = 46,
    Digit0 = 48, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    A = 65, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    F1 = 112, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Slash = 191,         // '/' (VK_OEM_2); with Shift it is '?'
    BracketLeft = 219,   // '[' (VK_OEM_4)
    BracketRight = 221,  // ']' (VK_OEM_6)
};

inline int KeyCode(Key key) { return static_cast<int>(key); }

// "A" .. "Z", "0" .. "9", "F1" .. "F12", "Left", "Right", "Up", "Down",
// "PageUp", "PageDown", "Home", "End", "Insert", "Delete", "Escape",
// "Enter", "Space", "Tab", "Backspace", "[", "]", "/"; empty for Key::None.
std::string_view KeyName(Key key);

// The key of a name (letters and names in any case); none for an unknown one.
std::optional<Key> KeyFromName(std::string_view name);

// Whether two names are the same letters, ignoring case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace astar::front
