// End-to-end tests of astar-demo without a display: the windowed program
// refuses to run where no display answers (and `make run`'s check says the
// same), and --offscreen draws the same pictures with no window and no X
// server. Only the comparison with a real window starts an Xvfb.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "demo_process.h"
#include "demo_session.h"
#include "png_image.h"

namespace astar::e2e {
namespace {

const Rgb kSky{63, 175, 255};
constexpr const char* kRefusal = "No display to open the window on: ";
constexpr const char* kNoEnd = "--offscreen needs an end";

// The demo's environment with no display of any kind; `extra` entries
// replace these.
std::vector<std::string> NoDisplayEnvironment(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> env = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=dummy",
                                    "LIBGL_ALWAYS_SOFTWARE=1",
                                    std::string("LSAN_OPTIONS=suppressions=") + ASTAR_E2E_LSAN_SUPPRESSIONS +
                                        ":print_suppressions=0"};
    AddDriverPreload(env);
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// An X display name with no server behind it (no socket, no lock file).
std::string UnansweredDisplay() {
    for (int n = 4000; n < 5000; ++n) {
        const std::string number = std::to_string(n);
        if (!fs::exists("/tmp/.X11-unix/X" + number) && !fs::exists("/tmp/.X" + number + "-lock")) return ":" + number;
    }
    return ":4999";
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Pixels that differ between two pictures of the same size.
long DifferentPixels(const PngImage& a, const PngImage& b) {
    long count = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const Rgb p = a.At(x, y), q = b.At(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b) ++count;
        }
    return count;
}

// The tests that need no X server: none is started for them.
class WithoutADisplay : public DemoSession {
protected:
    WithoutADisplay() : DemoSession("no-display-") {}
    static void SetUpTestSuite() { s_startError.clear(); }
    static void TearDownTestSuite() {}

    // Every run here ends in seconds; one that does not has failed.
    DemoRun Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) const {
        std::vector<std::string> all = {"--fixed-dt", "0.0166667", "--no-message-box"};
        all.insert(all.end(), args.begin(), args.end());
        return DemoProcess(ASTAR_DEMO_PATH, NoDisplayEnvironment(env)).Run(all, m_dir.string(), 60.0);
    }
    std::string WriteScript(const std::string& name, const std::string& text) const {
        const std::string path = (m_dir / name).string();
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(WithoutADisplay, TheWindowIsRefusedWithTheCauseAndTheWaysOn) {
    const std::string unanswered = UnansweredDisplay();
    struct Case {
        const char* what;
        std::vector<std::string> env;
        std::vector<std::string> args;
        std::string cause;
    };
    const std::vector<Case> cases = {
        {"no display set", {}, {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"no display set, baseline window", {}, {"--baseline"}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"no server at DISPLAY", {"DISPLAY=" + unanswered}, {}, "no display server answers at DISPLAY=" + unanswered},
        {"SDL's offscreen driver named outside", {"SDL_VIDEODRIVER=offscreen"}, {},
         "SDL_VIDEODRIVER=offscreen gives SDL's offscreen video driver"},
        {"X11 named, no DISPLAY", {"SDL_VIDEODRIVER=x11"}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(m_dir / "shot.png");
        // The baseline window refuses --screenshot, so it is asked for no picture.
        const bool baseline = !c.args.empty() && c.args.front() == "--baseline";
        std::vector<std::string> args = {"--frames", "30"};
        if (!baseline) args.insert(args.end(), {"--screenshot", "shot.png"});
        args.insert(args.end(), c.args.begin(), c.args.end());
        const DemoRun run = Run(args, c.env);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(kRefusal + c.cause), std::string::npos) << run.err;
        for (const char* way : {"set DISPLAY", "use astar-demo --offscreen", "use astar-lab demo"})
            EXPECT_NE(run.err.find(way), std::string::npos) << way << " in " << run.err;
        EXPECT_FALSE(fs::exists(m_dir / "shot.png")) << "no frame is drawn";
    }
}

TEST_F(WithoutADisplay, MakeRunsCheckSaysWhatTheDemoSays) {
    struct Case {
        const char* what;
        std::vector<std::string> env;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {"no display set", {}, 1},
        {"no server at DISPLAY", {"DISPLAY=" + UnansweredDisplay()}, 1},  // xdpyinfo asks (x11-utils)
        {"a video driver named: the demo's to judge", {"SDL_VIDEODRIVER=x11"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DemoRun check =
            DemoProcess(ASTAR_CHECK_DISPLAY_SCRIPT, NoDisplayEnvironment(c.env)).Run({}, m_dir.string());
        EXPECT_EQ(check.exitCode, c.exitCode) << check.err;
        if (c.exitCode == 0) {
            EXPECT_EQ(check.err, "");
            continue;
        }
        const DemoRun demo = Run({"--frames", "3"}, c.env);
        EXPECT_EQ(demo.exitCode, 1) << demo.err;
        const std::vector<std::string> lines = Lines(check.err);
        ASSERT_GE(lines.size(), 5u) << check.err;
        // The cause and the ways on, word for word; the last line, where
        // the programs are built, is the check's own.
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_NE(demo.err.find(lines[i] + "\n"), std::string::npos) << "'" << lines[i] << "' in " << demo.err;
    }
}

TEST_F(WithoutADisplay, OffscreenWithoutAnEndIsRefused) {
    const std::string endless = WriteScript("endless.txt", Frame(1, "key N") + Frame(5, "screenshot shot.png"));
    const std::string quits = WriteScript("quits.txt", Frame(1, "quit"));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--offscreen"}, kNoEnd},
        {{"--offscreen", "--script", endless}, kNoEnd},
        {{"--offscreen", "--baseline"}, kNoEnd},
        // The baseline plays no script, so a script's quit cannot end it: refused outright.
        {{"--offscreen", "--baseline", "--script", quits}, "--baseline cannot be combined with --script"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string>& args = c.args;
        SCOPED_TRACE(args.size() > 1 ? args[1] + " " + args.back() : args[0]);
        const DemoRun run = Run(args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(m_dir / "shot.png"));
    }
}

TEST_F(WithoutADisplay, OffscreenRunsAScriptedSessionAsAWindowDoes) {
    const std::string script = WriteScript(
        "session.txt", Frame(1, "key N") + Frame(2, "key P") + Frame(3, "click 369 67") + Frame(10, "screenshot a.png") +
                           Frame(12, "resize 800 600") + Frame(20, "screenshot b.png") + Frame(24, "quit"));
    const DemoRun run = Run({"--offscreen", "--script", script, "--stats", "--record", "again.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("frames 25,"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("STATE_MoveToGoal"), std::string::npos) << "the click set a goal";
    const std::string recorded = ReadFile((m_dir / "again.txt").string());
    EXPECT_NE(recorded.find("3 click 369 67"), std::string::npos) << recorded;

    for (const auto& [name, width, height] : {std::tuple{"a.png", 640, 480}, std::tuple{"b.png", 800, 600}}) {
        SCOPED_TRACE(name);
        const PngImage shot = Shot(name);
        ASSERT_EQ(shot.Width(), width);
        ASSERT_EQ(shot.Height(), height);
        // Sky at the left edge and the bottom corners, the panel's buttons
        // at the right edge, whatever the size.
        for (const Pixel p : {Pixel{10, height * 5 / 8}, Pixel{20, height - 10}, Pixel{width - 10, height - 10}})
            EXPECT_TRUE(Near(shot.At(p.x, p.y), kSky, 3)) << p.x << "," << p.y;
        for (int i = 0; i < 9; ++i) {
            const Rgb face = shot.At(width - 170 + 45 + 10, 10 + 26 * i + 12);
            EXPECT_FALSE(Near(face, kSky, 40)) << "button " << i;
        }
    }

    // --frames ends a run, and --screenshot saves its last frame.
    const DemoRun counted = Run({"--offscreen", "--frames", "4", "--screenshot", "last.png", "--stats"});
    ASSERT_EQ(counted.exitCode, 0) << counted.err;
    EXPECT_NE(counted.out.find("frames 4,"), std::string::npos) << counted.out;
    EXPECT_EQ(Shot("last.png").Width(), 640);
}

// The same session in a window on the Xvfb and offscreen without any display.
class OffscreenAgainstWindow : public DemoSession {
protected:
    OffscreenAgainstWindow() : DemoSession("offscreen-window-") {}
};

TEST_F(OffscreenAgainstWindow, TheOffscreenPicturesAreTheWindowsPixelForPixel) {
    // A walled map, a single-step search that grows, the route, a resize,
    // the angled view: the inspector stays closed (it shows times).
    std::vector<std::string> names = {"search.png", "route.png", "resized.png", "angled.png"};
    const auto script = [&](const fs::path& dir) {
        return Frame(1, "key N") + Frame(3, "click 369 67") + Frame(12, "screenshot " + (dir / names[0]).string()) +
               Frame(40, "screenshot " + (dir / names[1]).string()) + Frame(41, "resize 800 600") +
               Frame(46, "screenshot " + (dir / names[2]).string()) + Frame(47, "key C") +
               Frame(52, "screenshot " + (dir / names[3]).string()) + Frame(53, "quit");
    };
    const fs::path window = m_dir / "window", offscreen = m_dir / "offscreen";
    fs::create_directories(window);
    fs::create_directories(offscreen);
    std::ofstream(window / "session.txt") << script(window);
    std::ofstream(offscreen / "session.txt") << script(offscreen);

    const DemoRun windowed = RunDemo({"--script", (window / "session.txt").string()});
    ASSERT_EQ(windowed.exitCode, 0) << windowed.err;
    const DemoRun drawn =
        DemoProcess(ASTAR_DEMO_PATH, NoDisplayEnvironment())
            .Run({"--fixed-dt", "0.0166667", "--offscreen", "--script", (offscreen / "session.txt").string()},
                 m_dir.string());
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;

    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        PngImage a, b;
        ASSERT_TRUE(a.Load((window / name).string()));
        ASSERT_TRUE(b.Load((offscreen / name).string()));
        ASSERT_EQ(a.Width(), b.Width());
        ASSERT_EQ(a.Height(), b.Height());
        // Both are drawn by the same software renderer: not a pixel apart.
        EXPECT_EQ(DifferentPixels(a, b), 0);
    }
}

}  // namespace
}  // namespace astar::e2e
