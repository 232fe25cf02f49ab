#pragma once
// The button panel: nine buttons with their ids, captions, hotkeys and
// places, and where the panel sits in the window. The platform layer draws
// the buttons from this table and hands a pressed button's id to
// Shell::OnGuiEvent.

#include <array>

namespace astar::front {

enum ControlId {
    IDC_NEXT_MAP = 13,
    IDC_TOGGLE_CAMERA = 14,
    IDC_TOGGLE_WEIGHT = 15,
    IDC_TOGGLE_HEURISTIC = 16,
    IDC_TOGGLE_SMOOTHING = 17,
    IDC_TOGGLE_RUBBERBANDING = 18,
    IDC_TOGGLE_AGENT_SPEED = 19,
    IDC_TOGGLE_SINGLE_STEP = 20,
    IDC_FLOYD_WARSHALL = 21,
};

struct ButtonSpec {
    int id;               // ControlId
    const char* caption;  // exactly as shown
    int hotkey;           // virtual-key code of the letter in parentheses; 0 none
    int x, y;             // top-left corner within the panel, pixels
    int width, height;    // pixels
};

// Ids 13 .. 21 in order, rows 26 pixels apart from y 10.
const std::array<ButtonSpec, 9>& ButtonTable();

// The button whose hotkey is this virtual-key code, or null.
const ButtonSpec* FindButtonByHotkey(int keyCode);

struct PanelRect {
    int x, y;           // top-left corner in the window, pixels (y down)
    int width, height;  // pixels

    bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// The panel, 170 x 220, against the back buffer's right edge at the top;
// in portrait, below the grid in rows of three (portrait_layout.h).
// Placed again at every device reset (window resize).
PanelRect PanelPlacement(int backBufferWidth, int backBufferHeight);

// The button's place within the panel for a back buffer of this size: the
// table's, or in portrait its place in the rows of three.
ButtonSpec PlacedButton(const ButtonSpec& button, int backBufferWidth, int backBufferHeight);

}  // namespace astar::front
