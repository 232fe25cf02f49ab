#pragma once
// A browser's canvas has devicePixelRatio backing pixels for each of the
// page's pixels. The program lays out, picks and scripts in the page's
// pixels (those of mouse events, of the panel and of the ImGui windows, so
// that everything keeps its size on the screen), and draws with all the
// backing pixels: only GL's viewport, scissor and pixel reads count in
// backing pixels. On the desktop, and in a browser at ratio 1, the two are
// one.

#include <cmath>

namespace astar::front {

// Set by the framework when it makes or resizes the window.
inline float g_pagePixelScale = 1.0f;

inline float PagePixelScale() { return g_pagePixelScale; }

// Page pixels as backing pixels, for GL calls.
inline int BackingPixels(int pagePixels) {
    return static_cast<int>(std::lround(static_cast<double>(pagePixels) * g_pagePixelScale));
}

}  // namespace astar::front
