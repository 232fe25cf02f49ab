#include "platform/framework.h"

#include <epoxy/gl.h>

#include <string>

#include "platform/error_trace.h"
#include "platform/kept_back_buffer.h"

namespace astar::front {

Framework::Framework(FrameworkSettings settings, FrameworkCallbacks callbacks)
    : m_settings(std::move(settings)), m_callbacks(std::move(callbacks)), m_timer(m_settings.fixedStep) {}

Framework::~Framework() { Shutdown(); }

Result Framework::Start() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        return ASTAR_TRACE(kResultNotAvailable, "SDL_Init( SDL_INIT_VIDEO | SDL_INIT_TIMER )",
                           std::string("No display to open a window on: ") + SDL_GetError());
    }
    m_sdlStarted = true;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    m_window = SDL_CreateWindow(m_settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                m_settings.width, m_settings.height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!m_window) {
        return ASTAR_TRACE(kResultNotAvailable, "SDL_CreateWindow( title, ..., SDL_WINDOW_OPENGL )",
                           std::string("Cannot open a window with OpenGL: ") + SDL_GetError());
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        return ASTAR_TRACE(kResultNotAvailable, "SDL_GL_CreateContext( window )",
                           std::string("OpenGL 3.3 core profile is not available: ") + SDL_GetError());
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    SDL_GL_SetSwapInterval(m_settings.vsync ? 1 : 0);
    m_presentByCopy = m_settings.keepBackBuffer && !m_settings.vsync && CanKeepBackBuffer();

    std::string whyNot;
    if (epoxy_gl_version() < 33) {
        whyNot = "OpenGL 3.3 is required; this context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                 std::to_string(epoxy_gl_version() % 10);
    } else if (m_callbacks.isDeviceAcceptable && !m_callbacks.isDeviceAcceptable(whyNot)) {
        if (whyNot.empty()) whyNot = "The OpenGL device lacks a required feature";
    }
    if (!whyNot.empty()) return ASTAR_TRACE(kResultNotAvailable, "IsDeviceAcceptable( device )", whyNot);

    SDL_GL_GetDrawableSize(m_window, &m_width, &m_height);
    if (m_callbacks.onDeviceCreated) {
        const Result r = m_callbacks.onDeviceCreated();
        m_deviceCreated = true;  // destroyed runs even after a failed create, to release what was made
        if (Failed(r)) return r;
    }
    m_deviceCreated = true;
    return ResetDevice();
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
    // Escape closes the window, as in the original framework.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) m_quit = true;
}

void Framework::Run() {
    if (!m_deviceReset) return;
    m_timer.Start();
    while (!m_quit) {
        const double frameStart = FrameTimer::Now();
        if (m_callbacks.beforeEvents) m_callbacks.beforeEvents(m_frame);

        SDL_Event event;
        while (SDL_PollEvent(&event)) Dispatch(event);

        if (m_resizePending) {
            m_resizePending = false;
            int width = 0;
            int height = 0;
            SDL_GL_GetDrawableSize(m_window, &width, &height);
            if ((width != m_width || height != m_height) && width > 0 && height > 0) {
                if (m_callbacks.onDeviceLost) m_callbacks.onDeviceLost();
                m_deviceReset = false;
                m_width = width;
                m_height = height;
                // The GL driver learns the window's new size at a swap, so
                // this frame is swapped and the next one finds nothing kept.
                m_swapOnce = true;
                m_runFailure = ResetDevice();
                if (Failed(m_runFailure)) break;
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
            SDL_GL_SwapWindow(m_window);
            m_keptFrameValid = false;
            m_swapOnce = false;
        }
        timing.whole = FrameTimer::Now() - frameStart;
        if (onFrameTimed) onFrameTimed(timing);
        if (last) break;
    }
}

void Framework::Shutdown() {
    if (m_deviceReset && m_callbacks.onDeviceLost) m_callbacks.onDeviceLost();
    m_deviceReset = false;
    if (m_deviceCreated && m_callbacks.onDeviceDestroyed) m_callbacks.onDeviceDestroyed();
    m_deviceCreated = false;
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
