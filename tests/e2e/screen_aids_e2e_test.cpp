// End-to-end tests of the help on screen: an interactive start shows a card
// of first steps until the first input and then the hint line; '?' shows
// the help, Escape or a click closes it; a scripted, recorded or --no-help
// run shows none of them. A person's input is given with xdotool.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demo_process.h"
#include "demo_session.h"
#include "png_image.h"

namespace astar::e2e {
namespace {

struct Region {
    int x0, y0, x1, y1;
};

int Count(const PngImage& image, Region r, bool (*test)(const Rgb&)) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            if (image.Contains(x, y) && test(image.At(x, y))) ++n;
    return n;
}

bool Dark(const Rgb& c) { return c.r < 80 && c.g < 80 && c.b < 80; }
bool White(const Rgb& c) { return c.r > 240 && c.g > 240 && c.b > 240; }

// What a picture shows: the card darkens the white grid in the middle of
// the window, the help darkens all of it, the hint writes white on the
// floor at the bottom right.
bool ShowsCard(const PngImage& image) { return Count(image, {90, 200, 380, 280}, Dark) > 10000; }
bool ShowsHelp(const PngImage& image) { return Count(image, {0, 0, 640, 480}, Dark) > 640 * 480 / 2; }
bool ShowsHint(const PngImage& image) { return Count(image, {500, 455, 640, 476}, White) > 40; }

class ScreenAidsEndToEnd : public DemoSession {
protected:
    ScreenAidsEndToEnd() : DemoSession("aids-") {}
    void SetUp() override {
        if (std::string(ASTAR_XDOTOOL).empty()) GTEST_SKIP() << "no xdotool (scripts/install-deps.sh installs it)";
        DemoSession::SetUp();
    }

    // xdotool on the test's display; false when it failed.
    bool Xdotool(const std::string& args) const {
        const std::string command = "DISPLAY=" + s_display->Name() + " " + ASTAR_XDOTOOL + " " + args + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
    // Starts the demo as a person would (no script, no frame count), gives
    // it the xdotool steps (a few frames apart; the window is centred on the
    // 1280 x 1024 screen), ends it with SIGTERM and
    // returns what it drew last (--screenshot).
    DemoRun Interactive(const std::vector<std::string>& extra, const std::vector<std::string>& steps) {
        DemoProcess demo(ASTAR_DEMO_PATH, Environment());
        std::vector<std::string> args = {"--no-message-box", "--log", "log.txt", "--screenshot", "last.png"};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_TRUE(demo.Start(args, m_dir.string()));
        EXPECT_TRUE(Xdotool("search --sync --onlyvisible --name \"Tarnwick Project 2\""));
        usleep(500 * 1000);
        for (const std::string& step : steps) {
            EXPECT_TRUE(Xdotool(step)) << step;
            usleep(400 * 1000);
        }
        return demo.Stop(SIGTERM, 20.0);
    }
    // The dated screenshots (F12) in the order taken.
    std::vector<PngImage> DatedShots() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("astar-", 0) == 0 && entry.path().extension() == ".png") files.push_back(entry.path());
        }
        // By the time written: two in one second are named NAME.png, NAME-2.png.
        std::sort(files.begin(), files.end(), [](const std::filesystem::path& a, const std::filesystem::path& b) {
            return std::filesystem::last_write_time(a) < std::filesystem::last_write_time(b);
        });
        std::vector<PngImage> shots(files.size());
        for (size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(shots[i].Load(files[i].string())) << files[i];
        return shots;
    }
};

TEST_F(ScreenAidsEndToEnd, AnInteractiveStartShowsTheFirstStepsCardUntilTheFirstInput) {
    const DemoRun run = Interactive({}, {});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const PngImage last = Shot("last.png");
    EXPECT_TRUE(ShowsCard(last));
    EXPECT_FALSE(ShowsHint(last));  // nothing else at the bottom right while the card is up
    EXPECT_FALSE(ShowsHelp(last));
}

// The card goes at the first key and does not come back; '?' shows the
// help, a click and Escape each close it (Escape without quitting), and the
// hint line stays at the bottom right.
TEST_F(ScreenAidsEndToEnd, QuestionMarkShowsTheHelpAndEscapeOrAClickClosesIt) {
    const DemoRun run = Interactive({}, {"mousemove 640 512", "key Up", "key F12", "key shift+slash", "key F12",
                                         "click 1", "key F12", "key shift+slash", "key Escape"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("[ended before the signal]"), std::string::npos) << "Escape closed the help and quit";
    const std::vector<PngImage> shots = DatedShots();
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_FALSE(ShowsCard(shots[0]));
    EXPECT_TRUE(ShowsHint(shots[0]));
    EXPECT_TRUE(ShowsHelp(shots[1]));
    EXPECT_FALSE(ShowsHelp(shots[2]));  // the click
    const PngImage last = Shot("last.png");
    EXPECT_FALSE(ShowsHelp(last));  // Escape
    EXPECT_FALSE(ShowsCard(last));
    EXPECT_TRUE(ShowsHint(last));
}

TEST_F(ScreenAidsEndToEnd, NoHelpARecordingOrAScriptShowsNoCardAndNoHint) {
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--no-help"}, std::vector<std::string>{"--record", "session.txt"}}) {
        SCOPED_TRACE(extra[0]);
        const DemoRun run = Interactive(extra, {});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const PngImage last = Shot("last.png");
        EXPECT_FALSE(ShowsCard(last));
        EXPECT_FALSE(ShowsHint(last));
    }
    const std::string script = (m_dir / "input.txt").string();
    std::ofstream(script) << "30 screenshot scripted.png\n31 quit\n";
    ASSERT_EQ(RunDemo({"--script", script, "--log", "log.txt"}).exitCode, 0);
    const PngImage scripted = Shot("scripted.png");
    EXPECT_FALSE(ShowsCard(scripted));
    EXPECT_FALSE(ShowsHint(scripted));
}

}  // namespace
}  // namespace astar::e2e
