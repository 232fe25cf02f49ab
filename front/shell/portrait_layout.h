#pragma once
// A window taller than it is wide (a phone held upright). At the start view
// the grid would lose its sides to the narrow width, and the button panel at
// the right edge would lie over it. In portrait instead:
// - the vertical field of view widens until the grid, seen from the start
//   view, fills the width (a little margin each side);
// - the nine buttons fold into rows of three below the grid, where a
//   portrait window has room to spare (nine captions never fit one row of a
//   phone's width);
// - the text panel stays at the top left, above the grid.
// A landscape or square window keeps the fixed field of view and the panel
// against the right edge.

#include <numbers>

namespace astar::front {

struct PanelRect;

// The vertical field of view of a landscape window (radians).
inline constexpr float kLandscapeFieldOfView = std::numbers::pi_v<float> / 3.0f;

// Taller than wide.
bool IsPortrait(int width, int height);

// The vertical field of view (radians) for a window of this size: the
// landscape one, or in portrait the one that fits the grid to the width at
// the start view, or with `angled` at the angled view (whose near corners
// need more), never narrower than the start view's.
float FieldOfViewFor(int width, int height, bool angled = false);

// In portrait, the window row just below the grid's lowest corner at the
// start view; -1 for a landscape window.
int PortraitGridBottom(int width, int height);

// In portrait, the panel below the grid: rows of three buttons, centred.
PanelRect PortraitPanelPlacement(int width, int height);

// In portrait, the place and size of the button in `slot` (0 .. 8, the
// table's order) within the portrait panel.
struct PortraitButtonPlace {
    int x, y, width, height;
};
PortraitButtonPlace PortraitButton(int slot, int width);

}  // namespace astar::front
