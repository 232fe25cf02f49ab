/*
 * Tells whether a frame can be shown by copying the back buffer to the window, and makes that
 * copy. Browser builds always answer no and copy nothing. Elsewhere both functions use the calling
 * thread's current GLX context, so the copy requires that the check succeeded with that context.
 */
#include "platform/kept_back_buffer.h"

#include <SDL.h>

#ifndef __EMSCRIPTEN__
#include <epoxy/glx.h>

#include <cstring>
#endif

namespace astar::front {
namespace {

bool NotKept(std::string* whyNot, const char* reason) {
    if (whyNot) *whyNot = reason;
    return false;
}

}  // namespace

#ifdef __EMSCRIPTEN__

bool CanKeepBackBuffer(std::string* whyNot) {
    return NotKept(whyNot, "a browser's canvas keeps no back buffer: every frame is drawn whole");
}

void PresentKeptBackBuffer(int, int) {}

#else

bool CanKeepBackBuffer(std::string* whyNot) {
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver is checked first because the GLX queries below make sense only on X11; a null
    // name means SDL's video is not initialised.
    if (driver == nullptr || std::strcmp(driver, "x11") != 0)
        return NotKept(whyNot, "the back buffer is kept only on X11 (GLX)");
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr || glXGetCurrentDrawable() == 0) return NotKept(whyNot, "no current GLX context");
    if (!epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer"))
        return NotKept(whyNot, "the GLX driver lacks GLX_MESA_copy_sub_buffer");
    return true;
}

void PresentKeptBackBuffer(int width, int height) {
    // The copy ends with an implicit flush, as a swap does.
    glXCopySubBufferMESA(glXGetCurrentDisplay(), glXGetCurrentDrawable(), 0, 0, width, height);
}

#endif

}  // namespace astar::front
