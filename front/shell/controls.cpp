/*
 * Joins each button's caption and key from the command table with a place computed from its
 * control id, and finds a button by key code. Layout has two cases: normally the panel sits at the
 * right edge and buttons keep the table's places, while in portrait both come from the portrait
 * layout. PanelPlacement and PlacedButton each test for portrait themselves, so they agree only
 * when given the same back buffer size.
 */
#include "shell/controls.h"

#include "shell/command_table.h"
#include "shell/portrait_layout.h"

namespace astar::front {
namespace {

constexpr int kButtonX = 45;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 24;
constexpr int kFirstButtonY = 10;
constexpr int kButtonPitch = 26;
constexpr int kPanelWidth = 170;
constexpr int kPanelHeight = 220;

// A button's caption and hotkey are its command's (command_table.h); its
// place follows from its id.
ButtonSpec Button(int id) {
    const Command* command = FindCommandByButton(id);
    // The id picks the row: IDC_TOGGLE_WEIGHT is 15, two past IDC_NEXT_MAP, so its y is 10 + 26 *
    // 2 = 62.
    return ButtonSpec{id, command->caption, KeyCode(command->key), kButtonX,
                      kFirstButtonY + kButtonPitch * (id - IDC_NEXT_MAP), kButtonWidth, kButtonHeight};
}

}  // namespace

const std::array<ButtonSpec, 9>& ButtonTable() {
    static const std::array<ButtonSpec, 9> buttons = {
        Button(IDC_NEXT_MAP),           Button(IDC_TOGGLE_CAMERA),      Button(IDC_TOGGLE_WEIGHT),
        Button(IDC_TOGGLE_HEURISTIC),   Button(IDC_TOGGLE_SMOOTHING),   Button(IDC_TOGGLE_RUBBERBANDING),
        Button(IDC_TOGGLE_AGENT_SPEED), Button(IDC_TOGGLE_SINGLE_STEP), Button(IDC_FLOYD_WARSHALL),
    };
    return buttons;
}

const ButtonSpec* FindButtonByHotkey(int keyCode) {
    // Zero marks a button without a hotkey, so it must not be looked up as a key.
    if (keyCode == 0) return nullptr;
    for (const ButtonSpec& button : ButtonTable())
        if (button.hotkey == keyCode) return &button;
    return nullptr;
}

PanelRect PanelPlacement(int backBufferWidth, int backBufferHeight) {
    if (IsPortrait(backBufferWidth, backBufferHeight)) return PortraitPanelPlacement(backBufferWidth, backBufferHeight);
    return PanelRect{backBufferWidth - kPanelWidth, 0, kPanelWidth, kPanelHeight};
}

ButtonSpec PlacedButton(const ButtonSpec& button, int backBufferWidth, int backBufferHeight) {
    if (!IsPortrait(backBufferWidth, backBufferHeight)) return button;
    const PortraitButtonPlace place = PortraitButton(button.id - IDC_NEXT_MAP, backBufferWidth);
    ButtonSpec placed = button;
    placed.x = place.x;
    placed.y = place.y;
    placed.width = place.width;
    placed.height = place.height;
    return placed;
}

}  // namespace astar::front
