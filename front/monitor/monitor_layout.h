#pragma once
// Where the inspector's windows go: a default arrangement for a display
// size, and the rule that keeps every window inside the display and off the
// button panel (170 x 220 at the top-right corner). Plain arithmetic, no ImGui.

#include <array>

namespace astar::front::inspector {

struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
    bool Contains(float px, float py) const { return px >= x && px < Right() && py >= y && py < Bottom(); }
    // Shares some area (touching edges do not count).
    bool Overlaps(const Rect& other) const {
        return x < other.Right() && other.x < Right() && y < other.Bottom() && other.y < Bottom();
    }
};

enum class Window { kMachines, kMessages, kDebugLog, kSearch, kSelfTests };
constexpr int kWindowCount = 5;
constexpr std::array<Window, kWindowCount> kWindows = {Window::kMachines, Window::kMessages, Window::kDebugLog,
                                                       Window::kSearch, Window::kSelfTests};

// The window's title as shown in its title bar ("Machines", "Debug log", ...).
const char* WindowTitle(Window window);

// The button panel of a display: {W - 170, 0, 170, 220}.
Rect PanelRect(float displayWidth, float displayHeight);

// The default place of a window on a display with that panel, already kept clear.
Rect DefaultWindowRect(Window window, float displayWidth, float displayHeight, const Rect& panel);

// The nearest place to `window` that lies inside the display and does not
// overlap the panel: moved left of it or below it, whichever moves less,
// and shrunk only when neither fits.
Rect KeepClear(const Rect& window, const Rect& panel, float displayWidth, float displayHeight);

}  // namespace astar::front::inspector
