#include "monitor_layout.h"

#include <algorithm>
#include <cmath>

namespace astar::front::inspector {

const char* WindowTitle(Window window) {
    switch (window) {
        case Window::kMachines: return "Machines";
        case Window::kMessages: return "Messages";
        case Window::kDebugLog: return "Debug log";
        case Window::kSearch: return "Search";
        case Window::kSelfTests: return "Self-tests";
    }
    return "?";
}

Rect PanelRect(float displayWidth, float) { return {displayWidth - 170.0f, 0.0f, 170.0f, 220.0f}; }

namespace {

Rect InsideDisplay(Rect r, float width, float height) {
    r.width = std::min(r.width, width);
    r.height = std::min(r.height, height);
    r.x = std::clamp(r.x, 0.0f, std::max(0.0f, width - r.width));
    r.y = std::clamp(r.y, 0.0f, std::max(0.0f, height - r.height));
    return r;
}

}  // namespace

Rect KeepClear(const Rect& window, const Rect& panel, float displayWidth, float displayHeight) {
    Rect r = InsideDisplay(window, displayWidth, displayHeight);
    if (!r.Overlaps(panel)) return r;

    // Moved left of the panel, or below it.
    Rect left = r;
    left.x = panel.x - r.width;
    Rect below = r;
    below.y = panel.Bottom();
    const bool leftFits = left.x >= 0.0f;
    const bool belowFits = below.Bottom() <= displayHeight;
    if (leftFits && belowFits)
        return std::fabs(left.x - r.x) <= std::fabs(below.y - r.y) ? left : below;
    if (leftFits) return left;
    if (belowFits) return below;

    // Neither fits whole: shrink into the larger of the two free areas.
    Rect shrunkLeft = r;
    shrunkLeft.x = 0.0f;
    shrunkLeft.width = std::max(0.0f, panel.x);
    Rect shrunkBelow = r;
    shrunkBelow.y = panel.Bottom();
    shrunkBelow.height = std::max(0.0f, displayHeight - panel.Bottom());
    return shrunkLeft.width * shrunkLeft.height >= shrunkBelow.width * shrunkBelow.height ? shrunkLeft : shrunkBelow;
}

Rect DefaultWindowRect(Window window, float displayWidth, float displayHeight, const Rect& panel) {
    // A left column (machines, messages) below the text panel's lines, a
    // right column under the button panel (search), the log along the
    // bottom and the self-tests between them. On narrow displays (640 x 480)
    // the self-tests go under the search, down to the bottom, and the log
    // fills the bottom left of them, under the machines and messages.
    // No window covers another.
    const float w = displayWidth, h = displayHeight, gap = 4.0f;
    const float leftWidth = std::clamp(0.36f * w, 250.0f, 460.0f);
    const float rightWidth = std::clamp(0.34f * w, 250.0f, 440.0f);
    const float rightX = w - rightWidth;
    const float underPanel = panel.Bottom() + gap;
    const float top = 0.28f * h;  // below the text panel's lines
    const float logY = 0.62f * h;
    const float middleX = leftWidth + gap;
    const float middleWidth = rightX - middleX - gap;
    const bool roomInTheMiddle = middleWidth >= 250.0f;
    Rect r;
    if (roomInTheMiddle) {
        switch (window) {
            case Window::kMachines: r = {0.0f, top, leftWidth, 0.42f * h - gap}; break;
            case Window::kMessages: r = {0.0f, 0.70f * h, leftWidth, 0.30f * h}; break;
            case Window::kSearch: r = {rightX, underPanel, rightWidth, logY - gap - underPanel}; break;
            case Window::kSelfTests: r = {middleX, top, middleWidth, logY - gap - top}; break;
            case Window::kDebugLog: r = {middleX, logY, w - middleX, h - logY}; break;
        }
    } else {
        const float narrowLogY = 0.78f * h;
        const float leftHeight = narrowLogY - gap - top;  // machines and messages share it
        const float machinesHeight = std::max(0.0f, 0.55f * leftHeight - gap / 2.0f);
        const float searchHeight = std::max(80.0f, 0.5f * (h - underPanel) - gap / 2.0f);
        switch (window) {
            case Window::kMachines: r = {0.0f, top, leftWidth, machinesHeight}; break;
            case Window::kMessages:
                r = {0.0f, top + machinesHeight + gap, leftWidth, narrowLogY - gap - (top + machinesHeight + gap)};
                break;
            case Window::kSearch: r = {rightX, underPanel, rightWidth, searchHeight}; break;
            case Window::kSelfTests:
                r = {rightX, underPanel + searchHeight + gap, rightWidth, h - (underPanel + searchHeight + gap)};
                break;
            case Window::kDebugLog: r = {0.0f, narrowLogY, rightX - gap, h - narrowLogY}; break;
        }
    }
    r.height = std::max(r.height, 80.0f);
    return KeepClear(r, panel, displayWidth, displayHeight);
}

}  // namespace astar::front::inspector
