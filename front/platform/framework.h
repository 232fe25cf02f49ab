#pragma once
// The windowed framework: one SDL2 window with an OpenGL 3.3 core context,
// the device callbacks in the order of the original framework, and a plain
// main loop.
//
// Life cycle:
//   Start():   window and context; isDeviceAcceptable; onDeviceCreated;
//              onDeviceReset(width, height)
//   Frame():   one frame: beforeEvents(frame) (scripted input is pushed
//              here, so it takes the path of real input), every pending
//              event to onMessage (then onKeyboard for keys it leaves),
//              a resize as onDeviceLost + onDeviceReset(new size),
//              onFrameMove, onFrameRender, afterRender(frame), swap (or
//              the copy of a kept back buffer); false once the loop ends
//   Run():     Frame() until it returns false, then onRunEnd. In a browser
//              the page's loop calls Frame() once a displayed frame instead
//              (Run() then never returns), and onRunEnd runs when it ends.
//   Shutdown(): onDeviceLost, onDeviceDestroyed, window closed
// The window's close button and the Escape key end the loop after the
// frame in progress.
// A failed created/reset callback ends the run with its code.
//
// Without a display (neither DISPLAY nor WAYLAND_DISPLAY set, or no server
// answering there) Start fails with a message naming the cause, followed by
// the settings' noDisplayAdvice; SDL is never left to fall back on its
// offscreen driver unasked. With `offscreen` that driver is asked for: the
// frames are drawn through EGL into a surface of the window's size that no
// display shows, and the loop, the callbacks and frame grabs work as with a
// window.
// In a browser there is no display check, no offscreen driver, no swap
// interval (the page sets the pace) and no kept back buffer.

#include <SDL.h>

#include <functional>
#include <string>

#include "platform/result.h"
#include "platform/timer.h"

namespace astar::front {

struct FrameworkCallbacks {
    std::function<bool(std::string& whyNot)> isDeviceAcceptable;
    std::function<Result()> onDeviceCreated;
    std::function<Result(int width, int height)> onDeviceReset;
    std::function<void()> onDeviceLost;
    std::function<void()> onDeviceDestroyed;
    std::function<bool(const SDL_Event& event)> onMessage;  // true: handled, goes no further
    std::function<void(SDL_Keycode key, bool keyDown)> onKeyboard;
    std::function<void(double time, double elapsed)> onFrameRender;
    std::function<void(double time, double elapsed)> onFrameMove;

    // Hooks of the loop (not device callbacks): input injection before the
    // frame's events are read, and work on the finished back buffer (frame
    // grabs) before it is shown.
    std::function<void(long frame)> beforeEvents;
    std::function<void(long frame, bool lastFrame)> afterRender;
};

struct FrameworkSettings {
    std::string title;
    int width = 640;
    int height = 480;
    bool vsync = true;
    double fixedStep = 0.0;  // > 0: the clock advances exactly this much a frame
    long maxFrames = 0;      // > 0: quit after this many frames
    // Present by copying the back buffer to the window where the platform can
    // (kept_back_buffer.h), so that it still holds the last frame. Only
    // without vsync: the copy does not wait for the display.
    bool keepBackBuffer = false;
    // Draw without a window on any display, through SDL's offscreen video
    // driver (EGL pbuffers, one of the window's size, made again at a
    // resize). Frame grabs read it as they read a window's back buffer.
    bool offscreen = false;
    // Lines that tell the user what to do when there is no display (how to
    // reach one, what works without); shown after the cause.
    std::string noDisplayAdvice;
};

// Time of one frame's parts, in seconds.
struct FrameTiming {
    double move = 0.0;        // onFrameMove: the thread's CPU time
    double render = 0.0;      // onFrameRender: the thread's CPU time (its work, not waits for the GL driver)
    double renderWall = 0.0;  // onFrameRender: wall-clock time, waits included
    double whole = 0.0;       // the whole loop iteration, swap included, wall clock
};

class Framework {
public:
    Framework(FrameworkSettings settings, FrameworkCallbacks callbacks);
    ~Framework();
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;

    // Opens the window and runs the created and reset callbacks. A failure
    // has been reported (error trace) when this returns a failure code.
    Result Start();
    // One iteration of the main loop; false when the loop has ended (the
    // window closed, a quit was asked for, maxFrames have run or a device
    // reset failed), and from then on. The clock starts at the first call.
    bool Frame();
    // The main loop; returns when Frame() returns false (on the desktop).
    void Run();
    // Lost and destroyed callbacks (when a device exists), then the window
    // closes. Safe to call more than once.
    void Shutdown();

    void RequestQuit() { m_quit = true; }
    // The code of a device reset that failed during Run (which then ended),
    // kResultOk otherwise.
    Result RunFailure() const { return m_runFailure; }
    long FrameCount() const { return m_frame; }
    double GetTime() const { return m_timer.Time(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    SDL_Window* Window() const { return m_window; }
    // Whether the back buffer holds the last frame when a frame starts
    // (keepBackBuffer was asked for, the platform can, and the last frame
    // was presented by the copy, not by a swap).
    bool BackBufferKept() const { return m_presentByCopy && m_keptFrameValid; }
    const FrameworkSettings& Settings() const { return m_settings; }

    // Why frames are swapped though keepBackBuffer was asked for (empty
    // when they are copied, or when it was not asked for).
    const std::string& BackBufferNotKeptReason() const { return m_backBufferNotKept; }

    // Every finished frame's timing goes here (for --stats).
    std::function<void(const FrameTiming&)> onFrameTimed;
    // Runs once when Run()'s loop has ended (in a browser, the code after
    // Run() would never run: put it here).
    std::function<void()> onRunEnd;

#ifdef __EMSCRIPTEN__
    // The browser loop's callback: one Frame(), and the loop's end after the last.
    void BrowserLoopIteration();
#endif

private:
    void Dispatch(const SDL_Event& event);
    bool EndLoop();  // marks the loop ended; returns false
    Result ResetDevice();
    // The window's size in the program's pixels (in a browser the page's,
    // and the backing store's ratio to them noted for GL).
    void WindowSize(int& width, int& height) const;
    // The no-display message: the cause, then the settings' advice.
    std::string NoDisplayText(const std::string& cause) const;
    // An offscreen surface of the current size in place of the last one.
    Result ResizeOffscreenSurface();
    void ReleaseOffscreenSurface();

    FrameworkSettings m_settings;
    FrameworkCallbacks m_callbacks;
    FrameTimer m_timer;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    bool m_sdlStarted = false;
    bool m_deviceCreated = false;
    bool m_deviceReset = false;
    bool m_quit = false;
    bool m_resizePending = false;
    bool m_presentByCopy = false;   // frames are presented by the copy (kept_back_buffer.h)
    bool m_keptFrameValid = false;  // the last frame was copied to the window, not swapped
    bool m_swapOnce = false;        // present the next frame by a swap (after a resize)
#ifndef __EMSCRIPTEN__
    void* m_offscreenSurface = nullptr;  // EGL, after an offscreen resize (SDL owns the first one)
    void* m_offscreenDisplay = nullptr;
#endif
    bool m_loopStarted = false;
    bool m_loopEnded = false;
    std::string m_backBufferNotKept;
    Result m_runFailure = kResultOk;
    long m_frame = 0;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace astar::front
