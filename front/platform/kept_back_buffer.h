#pragma once
// Presenting a frame without giving up the back buffer: on X11 with GLX and
// GLX_MESA_copy_sub_buffer, the back buffer is copied to the window instead
// of swapped, so it still holds the frame afterwards and the next frame may
// redraw only what changed. Kept apart from the framework: the X11 headers
// that GLX brings define names (None, Bool, Status) that clash elsewhere.
// In a browser it is never available: the page composites the canvas after
// each frame and hands the next one a cleared drawing buffer.

#include <string>

namespace astar::front {

// True when the current context can present by copying (needs a current
// GLX context on X11 and the extension). When not, *whyNot (if given) says
// why.
bool CanKeepBackBuffer(std::string* whyNot = nullptr);
// Copies the back buffer's width x height pixels to the window.
void PresentKeptBackBuffer(int width, int height);

}  // namespace astar::front
