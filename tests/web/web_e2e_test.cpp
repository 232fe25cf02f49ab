// The demo's web page (make web) in a real Chromium: served from a local
// port, shown in a kiosk window on the test's own Xvfb, clicked with
// xdotool, judged by grabs of the screen as the desktop's end-to-end tests
// judge screenshots.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "browser_session.h"
#include "hero_view.h"
#include "png_image.h"
#include "view_math.h"

namespace astar::web {
namespace {

using e2e::Blob;
using e2e::Near;
using e2e::Pixel;
using e2e::PixelRect;
using e2e::PngImage;
using e2e::Rgb;
using e2e::View;

namespace fs = std::filesystem;

const Rgb kSky{63, 175, 255};
const Rgb kWhite{255, 255, 255};
const Rgb kBlue{0, 0, 255};
const Rgb kYellow{255, 255, 0};

// Without the first steps card, which an interactive start (the page's)
// shows until the first input: the pictures are the desktop's.
constexpr const char* kPage = "index.html?width=640&height=480&no-help&stats-report=/__report";

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// A number from a report line's "name=value".
double Figure(const std::string& line, const std::string& name) {
    const size_t at = line.find(" " + name + "=");
    if (at == std::string::npos) return -1.0;
    return std::atof(line.c_str() + at + name.size() + 2);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

int CountCells(const PngImage& image, const View& view, const Rgb& color, int tolerance = 12) {
    int count = 0;
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 20; ++col) {
            const Pixel p = view.Cell(row, col);
            if (image.Contains(p.x, p.y) && p.y >= 120 && p.x < 640 - 170 &&
                Near(image.At(p.x, p.y), color, tolerance))
                ++count;
        }
    return count;
}

class WebPage : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string site = ASTAR_WEB_SITE_DIR;
        ASSERT_TRUE(fs::exists(site + "/index.html") && fs::exists(site + "/astar-demo.wasm"))
            << site << " holds no web build: run make web (make check does)";
        m_work = fs::path(ASTAR_WEB_WORK_DIR) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_work);
        fs::create_directories(m_work);
        Serve(site);
    }
    void Serve(const std::string& site) {
        m_session.Stop();
        std::string error;
        ASSERT_TRUE(m_session.Start(site, m_work.string(), error)) << error;
    }
    PngImage Shot(const std::string& name) {
        const std::string path = (m_work / name).string();
        std::string error;
        EXPECT_TRUE(m_session.Grab(path, 640, 480, error)) << error;
        PngImage image;
        EXPECT_TRUE(image.Load(path)) << path;
        return image;
    }
    // Opens the page and waits for its first frame (the page reports it).
    std::string OpenAndWaitForFirstFrame(const std::string& page, const std::string& name) {
        std::string error;
        EXPECT_TRUE(m_session.Open(page, error)) << error;
        const std::string line = m_session.WaitForReport("stats " + name + " first-frame-ms=", 90);
        EXPECT_FALSE(line.empty()) << "no first frame of " << page << "; the page reported:\n"
                                   << Joined(m_session.Report());
        return line;
    }

    // A copy of the web build's folder in the test's own, to serve with
    // files of the test's beside the page's.
    fs::path CopySite() const {
        const fs::path site = m_work / "site";
        fs::create_directories(site);
        for (const auto& entry : fs::directory_iterator(ASTAR_WEB_SITE_DIR))
            fs::copy(entry.path(), site / entry.path().filename());
        return site;
    }
    // Writes `name` into the site: the page with `script` (a <script>
    // element) added at the end of its body.
    static void WritePageWith(const fs::path& site, const std::string& name, const std::string& script) {
        std::ifstream in(site / "index.html");
        std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        page.insert(page.rfind("</body>"), script);
        std::ofstream(site / name) << page;
    }

    BrowserSession m_session;
    fs::path m_work;
};

TEST(WebBuild, TheFolderHoldsThePageAndTheDownloadStaysUnderTenMegabytes) {
    const fs::path site = ASTAR_WEB_SITE_DIR;
    uintmax_t download = 0;
    for (const char* name : {"index.html", "page-stats.js", "clear.html", "astar-demo.js", "astar-demo.wasm",
                             "astar-demo.data", "astar-media.js"}) {
        ASSERT_TRUE(fs::is_regular_file(site / name)) << (site / name) << " is missing: run make web";
        download += fs::file_size(site / name);
    }
    std::printf("download: %.2f MB (wasm %.2f, data %.2f)\n", download / 1e6,
                fs::file_size(site / "astar-demo.wasm") / 1e6, fs::file_size(site / "astar-demo.data") / 1e6);
    EXPECT_LT(download, 10u * 1000u * 1000u);
    // The page loads the media package and the program it was built with.
    std::ifstream in(site / "index.html");
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(page.find("astar-media.js"), std::string::npos);
    EXPECT_NE(page.find("astar-demo.js"), std::string::npos);
    EXPECT_NE(page.find("<title>Tarnwick Project 2: A* Pathfinding</title>"), std::string::npos);
}

TEST_F(WebPage, ShowsTheSkyAndTheWhiteTilesAndAClickPaintsTheSearchWalksTheHeroAndStartsTheSound) {
    const std::string first = OpenAndWaitForFirstFrame(std::string(kPage) + "&stats", "demo");
    ASSERT_FALSE(first.empty());
    Sleep(1.0);
    const View view = e2e::StartView();
    const PngImage start = Shot("start.png");
    for (const Pixel p : {Pixel{10, 300}, Pixel{20, 470}, Pixel{630, 470}})
        EXPECT_TRUE(Near(start.At(p.x, p.y), kSky, 3)) << p.x << "," << p.y;
    int visible = 0, white = 0;
    const PixelRect hero = e2e::CharacterBox(view);
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 20; ++col) {
            const Pixel p = view.Cell(row, col);
            if (!start.Contains(p.x, p.y) || p.x >= 640 - 170 || p.y < 120 || hero.Contains(p)) continue;
            ++visible;
            if (Near(start.At(p.x, p.y), kWhite, 8)) ++white;
        }
    EXPECT_GT(visible, 200);
    EXPECT_EQ(white, visible);

    // Sound waits for the first gesture, as browsers require.
    EXPECT_FALSE(m_session.WaitForReport("sound: suspended", 5).empty()) << Joined(m_session.Report());
    EXPECT_TRUE(m_session.WaitForReport("sound: running", 0).empty()) << Joined(m_session.Report());

    // A click on floor cell (9, 9): the single-step search paints open
    // (blue) and closed (yellow) cells, then the hero walks the route; the
    // click starts the sound.
    const Pixel goal = view.Cell(9, 9);
    ASSERT_TRUE(m_session.Click(goal.x, goal.y));
    int mostYellow = 0, mostBlue = 0;
    std::vector<Blob> places;
    for (int i = 0; i < 20; ++i) {
        Sleep(0.4);
        const PngImage shot = Shot("after-click-" + std::to_string(i) + ".png");
        mostYellow = std::max(mostYellow, CountCells(shot, view, kYellow));
        mostBlue = std::max(mostBlue, CountCells(shot, view, kBlue));
        places.push_back(e2e::FindCharacter(shot, view, {0, 120, 640 - 170, 480}));
    }
    EXPECT_GE(mostYellow, 5);
    EXPECT_GE(mostBlue, 5);
    EXPECT_FALSE(m_session.WaitForReport("sound: running", 1).empty()) << Joined(m_session.Report());
    // The hero moved between two grabs in a row, and ended nearer the goal.
    double longestStep = 0.0;
    for (size_t i = 1; i < places.size(); ++i)
        if (places[i].pixels > 50 && places[i - 1].pixels > 50)
            longestStep = std::max(longestStep, std::hypot(places[i].x - places[i - 1].x, places[i].y - places[i - 1].y));
    EXPECT_GT(longestStep, 4.0);
    ASSERT_GT(places.front().pixels, 50);
    ASSERT_GT(places.back().pixels, 50);
    const double before = std::hypot(places.front().x - goal.x, places.front().y - goal.y);
    const double after = std::hypot(places.back().x - goal.x, places.back().y - goal.y);
    EXPECT_LT(after, before - 40.0) << "from " << before << " to " << after << " pixels from the goal";
}

// The first frame, and the frame rate against a page that only clears a
// canvas of the same size, in the same Chromium run: the yardstick page
// goes on to the demo's page when it is measured.
TEST_F(WebPage, KeepsHalfTheFrameRateOfAClearOnlyPageAndShowsItsFirstFrameSoon) {
    const std::string demo = std::string(kPage) + "&stats&stats-seconds=8";
    std::string then;  // the demo's address as one query value
    for (char c : demo) then += c == '&' ? std::string("%26") : c == '?' ? std::string("%3F") : c == '=' ? std::string("%3D") : std::string(1, c);
    const std::string clear = "clear.html?width=640&height=480&stats&stats-seconds=8&stats-report=/__report&then=" + then;
    std::string error;
    ASSERT_TRUE(m_session.Open(clear, error)) << error;
    std::string clearStats, demoStats;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < end && demoStats.empty()) {
        for (const std::string& line : m_session.Report()) {
            if (line.rfind("stats clear", 0) == 0 && line.find(" fps=") != std::string::npos) clearStats = line;
            if (line.rfind("stats demo", 0) == 0 && line.find(" fps=") != std::string::npos) demoStats = line;
            if (line.rfind("error:", 0) == 0) FAIL() << Joined(m_session.Report());
        }
        Sleep(0.2);
    }
    ASSERT_FALSE(clearStats.empty()) << Joined(m_session.Report());
    ASSERT_FALSE(demoStats.empty()) << Joined(m_session.Report());
    std::printf("%s\n%s\n", clearStats.c_str(), demoStats.c_str());
    const double clearRate = Figure(clearStats, "fps"), demoRate = Figure(demoStats, "fps");
    const double firstFrame = Figure(demoStats, "first-frame-ms");
    std::printf("frame rate: demo %.1f fps, clear-only %.1f fps, ratio %.2f; first frame %.0f ms\n", demoRate, clearRate,
                demoRate / clearRate, firstFrame);
    EXPECT_TRUE(demoStats.find("canvas=640x480") != std::string::npos) << demoStats;
    EXPECT_TRUE(clearStats.find("canvas=640x480") != std::string::npos) << clearStats;
    // Generous bounds for a loaded machine; the README records the figures
    // measured on a quiet one.
    EXPECT_GE(demoRate, 0.5 * clearRate);
    EXPECT_LT(firstFrame, 10000.0);
}

int CountNear(const PngImage& image, const Rgb& color, int tolerance) {
    int count = 0;
    for (int y = 120; y < image.Height(); ++y)
        for (int x = 0; x < 640 - 170; ++x)
            if (Near(image.At(x, y), color, tolerance)) ++count;
    return count;
}

int CountDifferent(const PngImage& a, const PngImage& b) {
    int count = 0;
    for (int y = 0; y < std::min(a.Height(), b.Height()); ++y)
        for (int x = 0; x < std::min(a.Width(), b.Width()); ++x)
            if (!Near(a.At(x, y), b.At(x, y), 8)) ++count;
    return count;
}

const Rgb kWallTop{51, 51, 51};

// The keys a browser would take for itself reach the demo: F1 shows the
// inspector (and no help page covers the demo), F12 and Ctrl+S write their
// files and the page offers them as downloads.
TEST_F(WebPage, F1ShowsTheInspectorAndF12AndCtrlSDownloadTheirFiles) {
    ASSERT_FALSE(OpenAndWaitForFirstFrame(std::string(kPage) + "&stats", "demo").empty());
    Sleep(1.0);
    const PngImage before = Shot("before.png");
    ASSERT_TRUE(m_session.Key("F1"));
    Sleep(1.5);
    const PngImage inspector = Shot("inspector.png");
    EXPECT_GT(CountDifferent(before, inspector), 50000);
    // F1 again hides it: the picture of before, but for the loitering hero.
    ASSERT_TRUE(m_session.Key("F1"));
    Sleep(1.5);
    EXPECT_LT(CountDifferent(before, Shot("closed.png")), 3000);

    // The files arrive among the browser's downloads: the window's picture
    // and the map as a saved .map file holds it.
    ASSERT_TRUE(m_session.Key("F12"));
    const std::string shot = m_session.WaitForReport("out: screenshot: ", 20);
    ASSERT_FALSE(shot.empty()) << Joined(m_session.Report());
    const fs::path shotFile = fs::path(m_session.DownloadDir()) / shot.substr(std::string("out: screenshot: ").size());
    ASSERT_TRUE(m_session.Key("ctrl+s"));
    const std::string saved = m_session.WaitForReport("out: map saved: ", 20);
    ASSERT_FALSE(saved.empty()) << Joined(m_session.Report());
    const fs::path mapFile = fs::path(m_session.DownloadDir()) / saved.substr(std::string("out: map saved: ").size());
    for (int i = 0; i < 100 && !(fs::exists(shotFile) && fs::exists(mapFile)); ++i) Sleep(0.1);
    PngImage downloaded;
    ASSERT_TRUE(downloaded.Load(shotFile.string())) << shotFile;
    EXPECT_EQ(downloaded.Width(), 640);
    EXPECT_EQ(downloaded.Height(), 480);
    EXPECT_TRUE(Near(downloaded.At(10, 300), kSky, 3));
    std::ifstream map(mapFile);
    std::string first;
    std::getline(map, first);
    EXPECT_EQ(first, "type octile") << mapFile;

    // A route planned with the inspector shown: its Search window plans the
    // query with every planner, in the frame on this thread-less page, and
    // the page goes on (the hero walks: the picture keeps changing).
    ASSERT_TRUE(m_session.Key("F1"));
    Sleep(1.0);
    const Pixel goal = e2e::StartView().Cell(12, 10);
    ASSERT_TRUE(m_session.Click(goal.x, goal.y));
    Sleep(1.0);
    const PngImage walking = Shot("inspector-walking.png");
    EXPECT_TRUE(m_session.WaitForReport("error: ", 2).empty()) << Joined(m_session.Report());
    EXPECT_GT(CountDifferent(walking, Shot("inspector-walked.png")), 200);
}

// `map=URL` fetches the map and opens it as --map does; a .map file dropped
// on the page opens as a drop on the desktop's window does (the drop is
// made by the page itself here, through the same handler a person's drop
// reaches).
TEST_F(WebPage, TheMapParameterAndADroppedMapOpenTheMap) {
    const fs::path site = CopySite();
    fs::copy(fs::path(ASTAR_TEST_DATA_DIR) / "rooms40.map", site / "rooms40.map");
    // A page that drops rooms40.map on itself four seconds in.
    WritePageWith(site, "drop.html", R"(<script>
setTimeout(function () {
  fetch("rooms40.map").then(function (r) { return r.blob(); }).then(function (blob) {
    var transfer = new DataTransfer();
    transfer.items.add(new File([blob], "rooms40.map"));
    window.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
}, 4000);
</script>
)");
    Serve(site.string());

    ASSERT_FALSE(OpenAndWaitForFirstFrame(std::string(kPage) + "&stats&map=rooms40.map", "demo").empty());
    Sleep(1.0);
    const PngImage fromUrl = Shot("map-parameter.png");
    EXPECT_GT(CountNear(fromUrl, kWallTop, 10), 2000);
    EXPECT_FALSE(m_session.WaitForReport("err: Cannot", 0.1).size()) << Joined(m_session.Report());

    ASSERT_FALSE(OpenAndWaitForFirstFrame("drop.html?width=640&height=480&stats&stats-report=/__report", "demo").empty());
    const PngImage open = Shot("before-drop.png");
    EXPECT_EQ(CountNear(open, kWallTop, 10), 0);
    Sleep(6.0);
    const PngImage dropped = Shot("after-drop.png");
    EXPECT_GT(CountNear(dropped, kWallTop, 10), 2000);
}

bool IsButtonFace(const Rgb& c) {
    return std::abs(c.r - c.g) < 24 && std::abs(c.g - c.b) < 24 && c.r < 200 && c.r > 20;
}

int CountButtonFace(const PngImage& image, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (image.Contains(x, y) && IsButtonFace(image.At(x, y))) ++count;
    return count;
}

// Without width and height the canvas fills the browser's window, and a
// change of its size reaches the program as a window resize does: the panel
// moves to the new right edge, the sky fills the new corners.
TEST_F(WebPage, TheCanvasFillsTheWindowAndFollowsItsSize) {
    const fs::path site = CopySite();
    // A page whose canvas becomes 800 x 600 at its 100th frame, with the
    // window's resize event, as when a person makes the window that size.
    WritePageWith(site, "resize.html", R"(<script>
(function () {
  var frameEnd = Module.postMainLoop, frames = 0;
  Module.postMainLoop = function () {
    frameEnd();
    if (++frames !== 100) return;
    var canvas = document.getElementById("canvas");
    canvas.style.width = "800px";
    canvas.style.height = "600px";
    window.dispatchEvent(new Event("resize"));
  };
})();
</script>
)");
    Serve(site.string());

    ASSERT_FALSE(OpenAndWaitForFirstFrame("resize.html?stats&stats-report=/__report", "demo").empty());
    // The window's client size is the page's: the screen, but for what the
    // browser's frame takes.
    const std::string window = m_session.WaitForReport("out: window: \"Tarnwick Project 2: A* Pathfinding\" ", 5);
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(window.c_str(), "out: window: \"Tarnwick Project 2: A* Pathfinding\" %dx%d", &width, &height),
              2)
        << Joined(m_session.Report());
    EXPECT_GE(width, 1270);
    EXPECT_GE(height, 1000);
    Sleep(1.0);
    std::string error;
    const std::string fullPath = (m_work / "full.png").string();
    ASSERT_TRUE(m_session.Grab(fullPath, 1280, 1024, error)) << error;
    PngImage full;
    ASSERT_TRUE(full.Load(fullPath));
    EXPECT_GT(CountButtonFace(full, width - 170 + 47, 12, width - 170 + 163, 32), 600);
    EXPECT_TRUE(Near(full.At(10, height - 10), kSky, 3));
    // The resize, within the next frames.
    const std::string resizedPath = (m_work / "resized.png").string();
    PngImage resized;
    for (int i = 0; i < 60; ++i) {
        Sleep(0.5);
        ASSERT_TRUE(m_session.Grab(resizedPath, 1280, 1024, error)) << error;
        ASSERT_TRUE(resized.Load(resizedPath));
        if (CountButtonFace(resized, 800 - 170 + 47, 12, 800 - 170 + 163, 32) > 600) break;
    }
    EXPECT_GT(CountButtonFace(resized, 800 - 170 + 47, 12, 800 - 170 + 163, 32), 600);
    EXPECT_TRUE(Near(resized.At(10, 590), kSky, 3));
    EXPECT_TRUE(Near(resized.At(790, 590), kSky, 3));
    // Beyond the canvas, the page's black.
    EXPECT_TRUE(Near(resized.At(900, 700), Rgb{0, 0, 0}, 3));
}

// `script=URL` plays a script in the demo's format; its quit ends the
// program, which prints its figures (`stats`) and ends with code 0; the
// console says what of the desktop's drawing has no browser form.
TEST_F(WebPage, TheScriptParameterPlaysTheScriptAndItsQuitEndsTheProgram) {
    const fs::path site = CopySite();
    const Pixel goal = e2e::StartView().Cell(9, 9);
    std::ofstream(site / "walk.txt") << "5 click " << goal.x << " " << goal.y << "\n40 key A\n90 quit\n";
    Serve(site.string());
    ASSERT_FALSE(OpenAndWaitForFirstFrame(std::string(kPage) + "&stats&fixed-dt=0.0166667&script=walk.txt", "demo").empty());
    const std::string exit = m_session.WaitForReport("exit: ", 60);
    EXPECT_EQ(exit, "exit: 0") << Joined(m_session.Report());
    const std::string report = Joined(m_session.Report());
    EXPECT_NE(report.find("MSG_SetGoal"), std::string::npos) << report;
    EXPECT_NE(report.find("out: whole frame"), std::string::npos) << report;
    // What has no browser form is said so: the partial redraw of a kept back buffer.
    EXPECT_NE(report.find("err: In the browser: no partial redraw (a browser's canvas keeps no back buffer"),
              std::string::npos)
        << report;
}

// At 640 x 480 the page's picture is the desktop's: one script played by
// the page (its screenshot taken as the page's download) and by the
// desktop's astar-demo (offscreen, the window's picture) at the same fixed
// step. The two GL implementations may round an edge or a blend apart, by
// little; a wrong matrix, colour, font or size moves far more.
TEST_F(WebPage, AtTheDesktopsSizeThePictureIsTheDesktops) {
    const fs::path site = CopySite();
    const std::string script = "1 key N\n3 click 369 67\n40 screenshot same.png\n41 key C\n60 screenshot angled.png\n61 quit\n";
    std::ofstream(site / "same.txt") << script;
    std::ofstream(m_work / "same.txt") << script;
    const std::string desktop = "cd '" + m_work.string() + "' && SDL_AUDIODRIVER=dummy '" + ASTAR_DEMO_PATH +
                                "' --offscreen --no-message-box --log /dev/null --fixed-dt 0.0166667 --script same.txt"
                                " >desktop.out 2>&1";
    ASSERT_EQ(std::system(desktop.c_str()), 0) << desktop;
    Serve(site.string());
    ASSERT_FALSE(OpenAndWaitForFirstFrame(std::string(kPage) + "&stats&fixed-dt=0.0166667&script=same.txt", "demo").empty());
    EXPECT_EQ(m_session.WaitForReport("exit: ", 60), "exit: 0") << Joined(m_session.Report());
    for (const char* name : {"same.png", "angled.png"}) {
        const fs::path page = fs::path(m_session.DownloadDir()) / name;
        for (int i = 0; i < 50 && !fs::exists(page); ++i) Sleep(0.1);
        PngImage web, native;
        ASSERT_TRUE(web.Load(page.string())) << page;
        ASSERT_TRUE(native.Load((m_work / name).string())) << name;
        ASSERT_TRUE(e2e::SameSize(web, native));
        int apart = 0;
        for (int y = 0; y < web.Height(); ++y)
            for (int x = 0; x < web.Width(); ++x)
                if (!Near(web.At(x, y), native.At(x, y), 24)) ++apart;
        EXPECT_LT(apart, web.Width() * web.Height() / 200) << name << ": " << apart << " pixels apart";
    }
}

// The page served with a media package that lacks one file: the program's
// own error path (a missing media file ends it with a message naming the
// file) shows the message in the page.
TEST_F(WebPage, AMissingMediaFileShowsItsErrorInThePage) {
    const fs::path site = m_work / "site";
    const fs::path media = m_work / "media";
    fs::create_directories(site);
    fs::create_directories(media);
    for (const auto& entry : fs::directory_iterator(ASTAR_WEB_SITE_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name != "astar-demo.data" && name != "astar-media.js") fs::copy(entry.path(), site / name);
    }
    int packaged = 0;
    for (const auto& entry : fs::directory_iterator(ASTAR_WEB_MEDIA_DIR))
        if (entry.path().filename() != "floor.jpg") {
            fs::copy(entry.path(), media / entry.path().filename());
            ++packaged;
        }
    ASSERT_GT(packaged, 3);
    const std::string command = "python3 " + std::string(ASTAR_WEB_PACKAGER) + " " + (site / "astar-demo.data").string() +
                                " --preload " + media.string() + "@/media --js-output=" +
                                (site / "astar-media.js").string() + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Serve(site.string());

    // The page's DOM after the program has started and stopped.
    const std::string dom = m_session.DumpDom(kPage, 20000);
    const size_t error = dom.find("class=\"error\"");
    ASSERT_NE(error, std::string::npos) << dom;
    EXPECT_NE(dom.find("floor.jpg", error), std::string::npos) << dom.substr(error, 400);
}

}  // namespace
}  // namespace astar::web
