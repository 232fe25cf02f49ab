// astar-render-tests: needs a display and OpenGL 3.3; starts its own Xvfb
// when DISPLAY is unset.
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
    astar::render::test::XvfbServer xvfb;
    std::string error;
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !xvfb.Start(&error)) {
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
