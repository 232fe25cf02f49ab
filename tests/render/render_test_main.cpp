// astar-render-tests: needs OpenGL 3.3; always starts an Xvfb of its own
// with Mesa's software rasterizer, whatever display and GPU the caller has,
// so that the tight colour tolerances hold on every machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/debug_output.h"
#include "gl_test_context.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The state machines' log is not what these tests look at.
    astar::SetDebugOutputSink([](std::string_view) {});
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("WAYLAND_DISPLAY");
    astar::render::test::XvfbServer xvfb;
    std::string error;
    if (!xvfb.Start(&error)) {
        std::fprintf(stderr, "astar-render-tests: %s\n", error.c_str());
        return 1;
    }
    int result = 1;
    {
        astar::render::test::GlTestContext context;
        if (!context.Create(&error)) {
            std::fprintf(stderr, "astar-render-tests: %s\n", error.c_str());
            return 1;
        }
        result = RUN_ALL_TESTS();
    }
    return result;
}
