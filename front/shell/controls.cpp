/*
 * Holds the fixed table of panel buttons, finds the button a key belongs to, and places the panel
 * for a given window width. The table is built at compile time. Lookups return pointers into it,
 * so they stay valid for the whole run.
 */
#include "shell/controls.h"

namespace astar::front {
namespace {

constexpr int kButtonX = 45;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 24;
constexpr int kFirstButtonY = 10;
constexpr int kButtonPitch = 26;
constexpr int kPanelWidth = 170;
constexpr int kPanelHeight = 220;

// The row comes from the id: 15 gives 10 + 26 * 2 = 62. Ids must stay consecutive from
// IDC_NEXT_MAP, or the column gets gaps.
constexpr ButtonSpec Button(int id, const char* caption, int hotkey) {
    return ButtonSpec{id, caption, hotkey, kButtonX, kFirstButtonY + kButtonPitch * (id - IDC_NEXT_MAP), kButtonWidth,
                      kButtonHeight};
}

// The caption of 15 really ends in a second parenthesis.
constexpr std::array<ButtonSpec, 9> kButtons = {
    Button(IDC_NEXT_MAP, "(N)ext Map", 'N'),
    Button(IDC_TOGGLE_CAMERA, "Toggle (C)amera", 'C'),
    Button(IDC_TOGGLE_WEIGHT, "Toggle (W)eight)", 'W'),
    Button(IDC_TOGGLE_HEURISTIC, "Toggle (H)euristic", 'H'),
    Button(IDC_TOGGLE_SMOOTHING, "Toggle (S)moothing", 'S'),
    Button(IDC_TOGGLE_RUBBERBANDING, "Toggle (R)ubberbanding", 'R'),
    Button(IDC_TOGGLE_AGENT_SPEED, "Toggle (A)gent Speed", 'A'),
    Button(IDC_TOGGLE_SINGLE_STEP, "Toggle Single Ste(p)", 'P'),
    Button(IDC_FLOYD_WARSHALL, "Floyd-Warshall", 0),
};

}  // namespace

const std::array<ButtonSpec, 9>& ButtonTable() { return kButtons; }

const ButtonSpec* FindButtonByHotkey(int keyCode) {
    // Zero marks a button without a hotkey; without this test a search for it would find
    // Floyd-Warshall.
    if (keyCode == 0) return nullptr;
    for (const ButtonSpec& button : kButtons)
        if (button.hotkey == keyCode) return &button;
    return nullptr;
}

PanelRect PanelPlacement(int backBufferWidth, int /*backBufferHeight*/) {
    // A width of 640 puts the left edge at 640 - 170 = 470.
    return PanelRect{backBufferWidth - kPanelWidth, 0, kPanelWidth, kPanelHeight};
}

}  // namespace astar::front
