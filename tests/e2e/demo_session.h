#pragma once
// What every end-to-end suite shares: a private X server per suite, a fresh
// working folder per test, the environment the demo runs in, runs of the
// demo and the screenshots they leave.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "demo_process.h"
#include "png_image.h"
#include "view_math.h"
#include "virtual_display.h"

namespace astar::e2e {

namespace fs = std::filesystem;

// Pixels of the colour within radius of a place.
inline int CountNear(const PngImage& image, Pixel at, int radius, const Rgb& color, int tolerance = 40) {
    int count = 0;
    for (int y = at.y - radius; y <= at.y + radius; ++y)
        for (int x = at.x - radius; x <= at.x + radius; ++x)
            if (image.Contains(x, y) && Near(image.At(x, y), color, tolerance)) ++count;
    return count;
}

// In the sanitizer build the GL driver is loaded from the start and so never
// unloaded: the leak reports from inside it then name it (a driver that is
// gone at exit shows as an unknown module that no suppression can name).
inline void AddDriverPreload(std::vector<std::string>& env) {
    const std::string preload = ASTAR_E2E_DRIVER_PRELOAD;
    if (preload.empty()) return;
    env.push_back("LD_PRELOAD=" + preload);
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : std::string()) +
                  "verify_asan_link_order=0");
}

class DemoSession : public ::testing::Test {
protected:
    // Each test works in ASTAR_E2E_WORK_DIR/<workPrefix><test name>.
    explicit DemoSession(std::string workPrefix) : m_workPrefix(std::move(workPrefix)) {}

    static void SetUpTestSuite() {
        s_display = new VirtualDisplay();
        std::string error;
        if (!s_display->Start(error)) s_startError = error;
    }
    static void TearDownTestSuite() {
        delete s_display;
        s_display = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(s_startError.empty()) << s_startError;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::path(ASTAR_E2E_WORK_DIR) / (m_workPrefix + info->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }

    std::vector<std::string> Environment() const {
        std::vector<std::string> env = {"DISPLAY=" + s_display->Name(), "SDL_AUDIODRIVER=dummy",
                                        "LIBGL_ALWAYS_SOFTWARE=1", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11"};
        // Leaks inside the GL driver, X and SDL are theirs; the suppressions
        // name only those libraries.
        env.push_back(std::string("LSAN_OPTIONS=suppressions=") + ASTAR_E2E_LSAN_SUPPRESSIONS +
                      ":print_suppressions=0");
        AddDriverPreload(env);
        return env;
    }

    DemoRun RunDemo(const std::vector<std::string>& extra, const std::string& program = ASTAR_DEMO_PATH) const {
        std::vector<std::string> args = {"--fixed-dt", "0.0166667", "--no-message-box"};
        args.insert(args.end(), extra.begin(), extra.end());
        DemoProcess demo(program, Environment());
        return demo.Run(args, m_dir.string());
    }

    PngImage Shot(const std::string& name) const {
        PngImage image;
        EXPECT_TRUE(image.Load((m_dir / name).string())) << "no screenshot " << name;
        return image;
    }

    static std::string Frame(long frame, const std::string& rest) { return std::to_string(frame) + " " + rest + "\n"; }

    fs::path m_dir;
    inline static VirtualDisplay* s_display = nullptr;
    inline static std::string s_startError;

private:
    std::string m_workPrefix;
};

}  // namespace astar::e2e
