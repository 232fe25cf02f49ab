#include "platform/kept_back_buffer.h"

#include <SDL.h>
#include <epoxy/glx.h>

#include <cstring>

namespace astar::front {

bool CanKeepBackBuffer() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return false;
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr || glXGetCurrentDrawable() == 0) return false;
    return epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer");
}

void PresentKeptBackBuffer(int width, int height) {
    // The copy ends with an implicit flush, as a swap does.
    glXCopySubBufferMESA(glXGetCurrentDisplay(), glXGetCurrentDrawable(), 0, 0, width, height);
}

}  // namespace astar::front
