#include "platform/framework.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <epoxy/egl.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/error_trace.h"
#include "platform/gl_api.h"
#include "platform/kept_back_buffer.h"
#include "platform/page_pixels.h"

namespace astar::front {
namespace {

#ifdef __EMSCRIPTEN__
constexpr const char* kNoContext = "WebGL 2 (OpenGL ES 3.0) is not available: ";
constexpr bool kInBrowser = true;
#else
constexpr const char* kNoContext = "OpenGL 3.3 core profile is not available: ";
constexpr bool kInBrowser = false;
#endif

#ifndef __EMSCRIPTEN__
// An environment variable's value; empty when unset.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// SDL's drivers that draw without showing anything.
bool IsWindowlessDriver(const char* driver) {
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Why no window can be opened, as the environment tells before SDL starts:
// empty when a display may be there, or when the user named SDL's video
// driver (whose own failure SDL then reports).
std::string MissingDisplayBeforeStart() {
    if (!Environment("SDL_VIDEODRIVER").empty()) return {};
    if (Environment("DISPLAY").empty() && Environment("WAYLAND_DISPLAY").empty())
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return {};
}

// Why SDL started with a driver that shows no window.
std::string WindowlessDriverCause(const char* driver) {
    const std::string asked = Environment("SDL_VIDEODRIVER");
    if (!asked.empty())
        return "SDL_VIDEODRIVER=" + asked + " gives SDL's " + driver + " video driver, which shows no window";
    std::string where;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const std::string value = Environment(name);
        if (value.empty()) continue;
        if (!where.empty()) where += ", ";
        where += std::string(name) + "=" + value;
    }
    return "no display server answers at " + where;
}
#else
// The browser's main loop calls this once a frame (emscripten_set_main_loop_arg).
void BrowserFrame(void* framework) { static_cast<Framework*>(framework)->BrowserLoopIteration(); }
#endif

}  // namespace

Framework::Framework(FrameworkSettings settings, FrameworkCallbacks callbacks)
    : m_settings(std::move(settings)), m_callbacks(std::move(callbacks)), m_timer(m_settings.fixedStep) {}

Framework::~Framework() { Shutdown(); }

std::string Framework::NoDisplayText(const std::string& cause) const {
    std::string text = "No display to open the window on: " + cause + ".";
    if (!m_settings.noDisplayAdvice.empty()) text += "\n" + m_settings.noDisplayAdvice;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

Result Framework::Start() {
#ifdef __EMSCRIPTEN__
    // The page's canvas is the window; the browser has nothing offscreen.
    if (m_settings.offscreen)
        return ASTAR_TRACE(kResultNotAvailable, "Framework::Start()", "Offscreen drawing is not available in a browser");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0)
        return ASTAR_TRACE(kResultNotAvailable, "SDL_Init( SDL_INIT_VIDEO | SDL_INIT_TIMER )", SDL_GetError());
    m_sdlStarted = true;
    // WebGL 2: OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    if (m_settings.offscreen) {
        // Asked for: above any SDL_VIDEODRIVER in the environment.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else if (const std::string cause = MissingDisplayBeforeStart(); !cause.empty()) {
        ShowFatalMessage(m_settings.title, NoDisplayText(cause));
        return kResultNotAvailable;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        if (m_settings.offscreen)
            return ASTAR_TRACE(kResultNotAvailable, "SDL_Init( SDL_INIT_VIDEO | SDL_INIT_TIMER )",
                               std::string("SDL's offscreen video driver is not available: ") + SDL_GetError());
        return ASTAR_TRACE(kResultNotAvailable, "SDL_Init( SDL_INIT_VIDEO | SDL_INIT_TIMER )",
                           NoDisplayText(SDL_GetError()));
    }
    m_sdlStarted = true;
    // Where no display answers, SDL goes on with a driver that shows
    // nothing; a window that no one can see is never what was asked for.
    if (const char* driver = SDL_GetCurrentVideoDriver(); !m_settings.offscreen && IsWindowlessDriver(driver)) {
        ShowFatalMessage(m_settings.title, NoDisplayText(WindowlessDriverCause(driver)));
        return kResultNotAvailable;
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // In a browser the canvas's backing store follows devicePixelRatio
    // (platform/page_pixels.h).
    const Uint32 highDensity = kInBrowser ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
    m_window = SDL_CreateWindow(m_settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                m_settings.width, m_settings.height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | highDensity);
    if (!m_window) {
        return ASTAR_TRACE(kResultNotAvailable, "SDL_CreateWindow( title, ..., SDL_WINDOW_OPENGL )",
                           std::string(m_settings.offscreen ? "Cannot make an offscreen OpenGL surface (EGL): "
                                                            : "Cannot open a window with OpenGL: ") +
                               SDL_GetError());
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        return ASTAR_TRACE(kResultNotAvailable, "SDL_GL_CreateContext( window )",
                           std::string(kNoContext) + SDL_GetError());
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    std::string whyNot;
#ifdef __EMSCRIPTEN__
    // The browser paces the frames (requestAnimationFrame): no swap interval.
    if (m_callbacks.isDeviceAcceptable && !m_callbacks.isDeviceAcceptable(whyNot)) {
#else
    SDL_GL_SetSwapInterval(m_settings.vsync ? 1 : 0);
    if (epoxy_gl_version() < 33) {
        whyNot = "OpenGL 3.3 is required; this context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                 std::to_string(epoxy_gl_version() % 10);
    } else if (m_callbacks.isDeviceAcceptable && !m_callbacks.isDeviceAcceptable(whyNot)) {
#endif
        if (whyNot.empty()) whyNot = "The OpenGL device lacks a required feature";
    }
    if (!whyNot.empty()) return ASTAR_TRACE(kResultNotAvailable, "IsDeviceAcceptable( device )", whyNot);
    // (In a browser the canvas's own reason comes first: it has no vsync to turn off.)
    if (m_settings.keepBackBuffer && m_settings.vsync && !kInBrowser)
        m_backBufferNotKept = "frames are copied only without vsync";
    else
        m_presentByCopy = m_settings.keepBackBuffer && CanKeepBackBuffer(&m_backBufferNotKept);

    WindowSize(m_width, m_height);
    if (m_callbacks.onDeviceCreated) {
        const Result r = m_callbacks.onDeviceCreated();
        m_deviceCreated = true;  // destroyed runs even after a failed create, to release what was made
        if (Failed(r)) return r;
    }
    m_deviceCreated = true;
    return ResetDevice();
}

#ifdef __EMSCRIPTEN__
Result Framework::ResizeOffscreenSurface() { return kResultNotAvailable; }
void Framework::ReleaseOffscreenSurface() {}
#else
Result Framework::ResizeOffscreenSurface() {
    // SDL's offscreen driver makes an EGL pbuffer of the window's size once;
    // at another size a pbuffer of that size takes its place under the same
    // context. (A framebuffer object would do as well, but it is rasterised
    // upside down against a window's surface and so differs from the
    // window's picture in a few edge and texture pixels.)
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLContext context = eglGetCurrentContext();
    EGLint wanted[] = {EGL_CONFIG_ID, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglQueryContext(display, context, EGL_CONFIG_ID, &wanted[1]) ||
        !eglChooseConfig(display, wanted, &config, 1, &count) || count != 1) {
        return ASTAR_TRACE(kResultNotAvailable, "eglChooseConfig( display, { EGL_CONFIG_ID, id }, ... )",
                           "The offscreen context's EGL configuration cannot be found again");
    }
    const EGLint size[] = {EGL_WIDTH, m_width, EGL_HEIGHT, m_height, EGL_NONE};
    const EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    if (surface == EGL_NO_SURFACE) {
        return ASTAR_TRACE(kResultNotAvailable, "eglCreatePbufferSurface( display, config, size )",
                           "No offscreen surface of " + std::to_string(m_width) + " x " + std::to_string(m_height));
    }
    if (!eglMakeCurrent(display, surface, surface, context)) {
        eglDestroySurface(display, surface);
        return ASTAR_TRACE(kResultNotAvailable, "eglMakeCurrent( display, surface, surface, context )");
    }
    if (m_offscreenSurface != nullptr) eglDestroySurface(display, m_offscreenSurface);
    m_offscreenSurface = surface;
    m_offscreenDisplay = display;
    return kResultOk;
}

void Framework::ReleaseOffscreenSurface() {
    if (m_offscreenSurface == nullptr) return;
    // SDL still counts its context current and releases it at deletion.
    eglMakeCurrent(m_offscreenDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(m_offscreenDisplay, m_offscreenSurface);
    m_offscreenSurface = nullptr;
    m_offscreenDisplay = nullptr;
}
#endif

void Framework::WindowSize(int& width, int& height) const {
#ifdef __EMSCRIPTEN__
    // The page's pixels; the backing store has PagePixelScale() as many.
    SDL_GetWindowSize(m_window, &width, &height);
    int backingWidth = 0;
    int backingHeight = 0;
    SDL_GL_GetDrawableSize(m_window, &backingWidth, &backingHeight);
    if (width > 0 && backingWidth > 0) g_pagePixelScale = static_cast<float>(backingWidth) / static_cast<float>(width);
#else
    SDL_GL_GetDrawableSize(m_window, &width, &height);
#endif
}

Result Framework::ResetDevice() {
    m_deviceReset = true;
    if (!m_callbacks.onDeviceReset) return kResultOk;
    return m_callbacks.onDeviceReset(m_width, m_height);
}

void Framework::Dispatch(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        m_quit = true;
        return;
    }
    if (event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)) {
        m_resizePending = true;
    }
    const bool handled = m_callbacks.onMessage && m_callbacks.onMessage(event);
    if (handled) return;
    if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && m_callbacks.onKeyboard) {
        m_callbacks.onKeyboard(event.key.keysym.sym, event.type == SDL_KEYDOWN);
    }
    // Escape closes a desktop window; a page's
    // Escape is the page's (it closes overlays) and never ends the program.
    if (!kInBrowser && event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) m_quit = true;
}

bool Framework::EndLoop() {
    m_loopEnded = true;
    return false;
}

bool Framework::Frame() {
    if (m_loopEnded) return false;
    if (!m_loopStarted) {
        if (!m_deviceReset) return EndLoop();
        m_timer.Start();
        m_loopStarted = true;
    }
    if (m_quit) return EndLoop();
    const double frameStart = FrameTimer::Now();
    if (m_callbacks.beforeEvents) m_callbacks.beforeEvents(m_frame);

    SDL_Event event;
    while (SDL_PollEvent(&event)) Dispatch(event);

    if (m_resizePending) {
        m_resizePending = false;
        int width = 0;
        int height = 0;
        WindowSize(width, height);
        if ((width != m_width || height != m_height) && width > 0 && height > 0) {
            if (m_callbacks.onDeviceLost) m_callbacks.onDeviceLost();
            m_deviceReset = false;
            m_width = width;
            m_height = height;
            // The GL driver learns the window's new size at a swap, so
            // this frame is swapped and the next one finds nothing kept.
            m_swapOnce = true;
            if (m_settings.offscreen) m_runFailure = ResizeOffscreenSurface();
            if (Failed(m_runFailure)) return EndLoop();
            m_runFailure = ResetDevice();
            if (Failed(m_runFailure)) return EndLoop();
        }
    }

    const double elapsed = m_timer.Advance();
    const double time = m_timer.Time();
    FrameTiming timing;
    const double c0 = FrameTimer::ThreadCpuNow();
    if (m_callbacks.onFrameMove) m_callbacks.onFrameMove(time, elapsed);
    const double c1 = FrameTimer::ThreadCpuNow();
    const double w1 = FrameTimer::Now();
    if (m_callbacks.onFrameRender) m_callbacks.onFrameRender(time, elapsed);
    const double c2 = FrameTimer::ThreadCpuNow();
    timing.move = c1 - c0;
    timing.render = c2 - c1;
    timing.renderWall = FrameTimer::Now() - w1;

    ++m_frame;
    const bool last = m_quit || (m_settings.maxFrames > 0 && m_frame >= m_settings.maxFrames);
    if (m_callbacks.afterRender) m_callbacks.afterRender(m_frame - 1, last);
    if (m_presentByCopy && !m_swapOnce) {
        PresentKeptBackBuffer(m_width, m_height);
        m_keptFrameValid = true;
    } else {
#ifndef __EMSCRIPTEN__
        if (m_settings.offscreen)
            glFlush();  // nothing to show: the frame stays on the offscreen surface
        else
#endif
            SDL_GL_SwapWindow(m_window);
        m_keptFrameValid = false;
        m_swapOnce = false;
    }
    timing.whole = FrameTimer::Now() - frameStart;
    if (onFrameTimed) onFrameTimed(timing);
    if (last) return EndLoop();
    return true;
}

void Framework::Run() {
#ifdef __EMSCRIPTEN__
    // The browser's loop: the page calls BrowserFrame once a displayed frame.
    // Simulating an infinite loop, this call does not return.
    emscripten_set_main_loop_arg(&BrowserFrame, this, 0, 1);
#else
    while (Frame()) {
    }
    if (onRunEnd) onRunEnd();
#endif
}

#ifdef __EMSCRIPTEN__
void Framework::BrowserLoopIteration() {
    if (Frame()) return;
    emscripten_cancel_main_loop();
    if (onRunEnd) onRunEnd();
}
#endif

void Framework::Shutdown() {
    if (m_deviceReset && m_callbacks.onDeviceLost) m_callbacks.onDeviceLost();
    m_deviceReset = false;
    if (m_deviceCreated && m_callbacks.onDeviceDestroyed) m_callbacks.onDeviceDestroyed();
    m_deviceCreated = false;
    ReleaseOffscreenSurface();
    if (m_context) {
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_sdlStarted) {
        SDL_Quit();
        m_sdlStarted = false;
    }
}

}  // namespace astar::front
