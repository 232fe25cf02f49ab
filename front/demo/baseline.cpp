/*
 * Opens a framework window, clears it every frame until the loop ends, and returns an exit code: 2
 * when the offscreen check objects, 1 when the framework fails to start, otherwise 0. The size
 * passes from the reset callback to the render callback through two locals.
 */
#include "demo/baseline.h"

#include "platform/gl_api.h"

#include <cstdio>

#include "platform/framework.h"
#include "demo/run_stats.h"

namespace astar::front {

int RunBaseline(const DemoCommandLine& options) {
    FrameworkSettings settings;
    settings.title = "Tarnwick Project 2: A* Pathfinding (baseline)";
    settings.width = options.width;
    settings.height = options.height;
    settings.vsync = !options.noVsync;
    settings.fixedStep = options.fixedDt.value_or(0.0);
    settings.maxFrames = options.frames.value_or(0);
    settings.offscreen = options.offscreen;
    settings.noDisplayAdvice = NoDisplayAdvice();
    // The baseline plays no script: only --frames ends it offscreen.
    if (const std::string error = OffscreenEndError(options, false); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    int width = options.width;
    int height = options.height;
    FrameworkCallbacks callbacks;
    // Both callbacks hold width and height by reference; that works because the loop runs inside
    // this function, while the locals still exist.
    callbacks.onDeviceReset = [&](int w, int h) {
        width = w;
        height = h;
        return kResultOk;
    };
    callbacks.onFrameRender = [&](double, double) {
        glViewport(0, 0, width, height);
        // 63/255 and 175/255 come to about 0.247 and 0.686, a light blue.
        glClearColor(63.0f / 255.0f, 175.0f / 255.0f, 1.0f, 0.0f);
        SetClearDepth(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    };
    Framework framework(settings, std::move(callbacks));
    RunStats stats;
    if (options.stats) framework.onFrameTimed = [&](const FrameTiming& t) { stats.Add(t); };
    if (Failed(framework.Start())) return 1;
    framework.Run();
    framework.Shutdown();
    // The figures live in a local here, so they can still be printed after the shutdown.
    if (options.stats) std::printf("%s", stats.Report().c_str());
    return 0;
}

}  // namespace astar::front
