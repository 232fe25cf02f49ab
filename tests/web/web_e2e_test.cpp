// The demo's web page (make web) in real browsers, Chromium and Firefox ESR,
// each test in both: served from a local port, shown in a kiosk window on
// the test's own Xvfb, clicked and typed at with xdotool, judged by what the
// page reports and by grabs of the screen as the desktop's end-to-end tests
// judge screenshots.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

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

// (Without the first steps' card: the tests look at the view beneath it.)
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

// A Moving AI map's size and cells (the lines after "map"), each '.' for
// passable or '@' for blocked.
struct MapCells {
    int width = 0, height = 0;
    std::vector<std::string> rows;
    std::vector<std::string> written;  // the rows as the file has them (a cost is its digit)
    bool operator==(const MapCells& o) const { return width == o.width && height == o.height && rows == o.rows; }
};

MapCells ReadMapCells(const fs::path& path) {
    MapCells map;
    std::ifstream in(path);
    std::string line;
    bool cells = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (cells) {
            // Passable or not, as the program reads a cell (a saved map
            // writes every blocked cell as '@').
            map.written.push_back(line);
            for (char& c : line) c = (c == '.' || c == 'G' || c == 'S') ? '.' : '@';
            map.rows.push_back(line);
        } else if (line.rfind("width ", 0) == 0) {
            map.width = std::atoi(line.c_str() + 6);
        } else if (line.rfind("height ", 0) == 0) {
            map.height = std::atoi(line.c_str() + 7);
        } else if (line == "map") {
            cells = true;
        }
    }
    return map;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class WebPage : public ::testing::TestWithParam<Browser> {
protected:
    WebPage() : m_session(GetParam()) {}
    void SetUp() override {
        const std::string site = ASTAR_WEB_SITE_DIR;
        ASSERT_TRUE(fs::exists(site + "/index.html") && fs::exists(site + "/astar-demo.wasm"))
            << site << " holds no web build: run make web (make check does)";
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        m_work = fs::path(ASTAR_WEB_WORK_DIR) / name;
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
    std::string OpenAndWaitForFirstFrame(const std::string& page, const std::string& name,
                                         const BrowserOptions& options = {}) {
        std::string error;
        EXPECT_TRUE(m_session.Open(page, error, options)) << error;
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
        // Without the precompressed twins: the test's own files beside
        // them would be older than what the server takes for their twin.
        for (const auto& entry : fs::recursive_directory_iterator(ASTAR_WEB_SITE_DIR)) {
            const fs::path to = site / fs::relative(entry.path(), ASTAR_WEB_SITE_DIR);
            if (entry.is_directory())
                fs::create_directories(to);
            else if (entry.path().extension() != ".gz")
                fs::copy_file(entry.path(), to);
        }
        return site;
    }
    // Writes `name` into the site: the page with `script` (a <script>
    // element) added at the end of its body, or before the page's own
    // scripts with `first`.
    static void WritePageWith(const fs::path& site, const std::string& name, const std::string& script,
                              bool first = false) {
        std::string page = ReadFile(site / "index.html");
        page.insert(first ? page.find("<script src=\"page-stats.js\">") : page.rfind("</body>"), script);
        std::ofstream(site / name) << page;
    }
    // Writes `name`: the page with touch events that the page makes on its
    // canvas (as a touchscreen's) at the frames `steps` names, a JavaScript
    // object of frame -> function; the functions may use Touches([[x, y],
    // ...]), Fire(type, touches, changed), Down([x, y]), Moves(a, b, moves),
    // Up([x, y]), Tap([x, y]) and from and to, the query's `from` and `to`
    // ("x,y"). Each step is
    // reported as "step: FRAME". `more` runs once at the start, beside them.
    static void WriteTouchPage(const fs::path& site, const std::string& name, const std::string& steps,
                               const std::string& more = "") {
        WritePageWith(site, name, std::string(R"(<script>
(function () {
  var canvas = document.getElementById("canvas");
  var params = new URLSearchParams(location.search);
  function Point(name) { return (params.get(name) || "0,0").split(",").map(Number); }
  var from = Point("from"), to = Point("to");
  function Touches(points) {
    return points.map(function (p, i) { return new Touch({ identifier: i + 1, target: canvas, clientX: p[0], clientY: p[1] }); });
  }
  function Fire(type, now, changed) {
    canvas.dispatchEvent(new TouchEvent(type, { touches: now, targetTouches: now, changedTouches: changed,
                                                bubbles: true, cancelable: true }));
  }
  function Down(p) { var t = Touches([p]); Fire("touchstart", t, t); }
  function Moves(a, b, moves) {  // one finger from a to b, in that many moves
    for (var i = 1; i <= moves; ++i) {
      var t = Touches([[a[0] + (b[0] - a[0]) * i / moves, a[1] + (b[1] - a[1]) * i / moves]]);
      Fire("touchmove", t, t);
    }
  }
  function Up(p) { Fire("touchend", [], Touches([p])); }
  function Tap(p) { Down(p); Up(p); }
  var steps = )") + steps + R"(;
  var frameEnd = Module.postMainLoop, frames = 0;
  Module.postMainLoop = function () {
    frameEnd();
    if (!steps[++frames]) return;
    steps[frames]();
    fetch("/__report", { method: "POST", body: "step: " + frames });
  };
)" + more + R"(
})();
</script>
)");
    }
    // Serves the site and opens `page` (a WriteTouchPage page) at 640 x 480
    // with touch events on, `from` and `to` at the centres of those cells
    // of the start view; true once its first frame is drawn.
    bool OpenTouchPage(const fs::path& site, const std::string& page, const std::string& query, Pixel from,
                       Pixel to = {0, 0}) {
        Serve(site.string());
        BrowserOptions touch;
        touch.touch = true;
        return !OpenAndWaitForFirstFrame(page + "?width=640&height=480&no-help&stats&stats-report=/__report" + query +
                                             "&from=" + std::to_string(from.x) + "," + std::to_string(from.y) +
                                             "&to=" + std::to_string(to.x) + "," + std::to_string(to.y),
                                         "demo", touch)
                    .empty();
    }
    // A downloaded file, once the browser has finished writing it.
    fs::path Downloaded(const std::string& name) const {
        const fs::path file = fs::path(m_session.DownloadDir()) / name;
        for (int i = 0; i < 100; ++i) {
            // Firefox writes a .part file first; Chromium a .crdownload.
            if (fs::exists(file) && !fs::exists(file.string() + ".part") && !fs::exists(file.string() + ".crdownload"))
                break;
            Sleep(0.1);
        }
        Sleep(0.2);
        return file;
    }

    BrowserSession m_session;
    fs::path m_work;
};

TEST(WebBuild, TheFolderHoldsThePageAndTheDownloadStaysUnderTenMegabytes) {
    const fs::path site = ASTAR_WEB_SITE_DIR;
    uintmax_t download = 0;
    for (const char* name : {"index.html", "page-stats.js", "page-link.js", "clear.html", "astar-demo.js",
                             "astar-demo.wasm", "astar-demo.data", "astar-media.js"}) {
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
    // The sample maps, each the size its name says.
    for (const char* style : {"maze", "rooms", "random", "gamelike"})
        for (int size : {64, 256, 512}) {
            const MapCells map = ReadMapCells(site / "maps" / (std::string(style) + std::to_string(size) + ".map"));
            EXPECT_EQ(map.width, size) << style << size;
            EXPECT_EQ(map.height, size) << style << size;
            EXPECT_EQ(map.rows.size(), static_cast<size_t>(size)) << style << size;
        }
}

TEST_P(WebPage, ShowsTheSkyAndTheWhiteTilesAndAClickPaintsTheSearchWalksTheHeroAndStartsTheSound) {
    const std::string first = OpenAndWaitForFirstFrame(std::string(kPage) + "&stats", "demo");
    ASSERT_FALSE(first.empty());
    // The server's headers make the page cross-origin isolated: its clock
    // has the microseconds the inspector's times need.
    EXPECT_FALSE(m_session.WaitForReport("isolated: true", 0).empty()) << Joined(m_session.Report());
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
    // (Firefox without a sound server keeps every audio context suspended,
    // gesture or not: there the wait for the gesture is all to see.)
    if (GetParam() == Browser::Chromium) {
        EXPECT_FALSE(m_session.WaitForReport("sound: running", 1).empty()) << Joined(m_session.Report());
    }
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

    // The page's frame figures show below the canvas, never over it.
    ASSERT_FALSE(m_session.WaitForReport("stats demo first-frame-ms=", 10).empty());
    const std::string belowPath = (m_work / "below.png").string();
    std::string error;
    ASSERT_TRUE(m_session.Grab(belowPath, 640, 500, error)) << error;
    PngImage below;
    ASSERT_TRUE(below.Load(belowPath));
    int figures = 0;
    for (int y = 480; y < 500; ++y)
        for (int x = 0; x < 640; ++x)
            if (!Near(below.At(x, y), Rgb{0, 0, 0}, 10)) ++figures;
    EXPECT_GT(figures, 2000);
    EXPECT_TRUE(Near(below.At(20, 470), kSky, 3));
}

// A URL as one query value.
std::string QueryValue(const std::string& url) {
    std::string value;
    for (char c : url) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '/' || c == '-' || c == '_') {
            value += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            value += escaped;
        }
    }
    return value;
}

// The first frame, and the frame rate against a page that only clears a
// canvas of the same size, in one browser run: the yardstick page goes on
// to the demo's page once measured (its first frame from a cold cache),
// which goes on to itself again (from a warm one: the server answers an
// unchanged file with 304).
TEST_P(WebPage, KeepsMostOfTheFrameRateOfAClearOnlyPageAndShowsItsFirstFrameSoon) {
    const std::string demo = std::string(kPage) + "&stats&stats-seconds=8";
    const std::string warm = demo + "&warm";
    const std::string clear = "clear.html?width=640&height=480&stats&stats-seconds=8&stats-report=/__report&then=" +
                              QueryValue(demo + "&then=" + QueryValue(warm));
    std::string error;
    ASSERT_TRUE(m_session.Open(clear, error)) << error;
    std::string clearStats;
    std::vector<std::string> demoStats;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (std::chrono::steady_clock::now() < end && demoStats.size() < 2) {
        demoStats.clear();
        for (const std::string& line : m_session.Report()) {
            if (line.rfind("stats clear", 0) == 0 && line.find(" fps=") != std::string::npos) clearStats = line;
            if (line.rfind("stats demo", 0) == 0 && line.find(" fps=") != std::string::npos) demoStats.push_back(line);
            if (line.rfind("error:", 0) == 0) FAIL() << Joined(m_session.Report());
        }
        Sleep(0.2);
    }
    ASSERT_FALSE(clearStats.empty()) << Joined(m_session.Report());
    ASSERT_EQ(demoStats.size(), 2u) << Joined(m_session.Report());
    std::printf("%s\n%s\n%s\n", clearStats.c_str(), demoStats[0].c_str(), demoStats[1].c_str());
    const double clearRate = Figure(clearStats, "fps"), demoRate = Figure(demoStats[0], "fps");
    const double cold = Figure(demoStats[0], "first-frame-ms"), warmFirst = Figure(demoStats[1], "first-frame-ms");
    std::printf("%s: frame rate: demo %.1f fps, clear-only %.1f fps, ratio %.2f; first frame %.0f ms cold, %.0f ms warm\n",
                BrowserName(GetParam()), demoRate, clearRate, demoRate / clearRate, cold, warmFirst);
    EXPECT_TRUE(demoStats[0].find("canvas=640x480") != std::string::npos) << demoStats[0];
    EXPECT_TRUE(clearStats.find("canvas=640x480") != std::string::npos) << clearStats;
    // Generous bounds for a loaded machine (the page's goal is 0.8 of the
    // yardstick; the README records the figures measured on a quiet one).
    EXPECT_GE(demoRate, 0.5 * clearRate);
    EXPECT_LT(cold, 10000.0);
    EXPECT_LT(warmFirst, 10000.0);
}

int CountNear(const PngImage& image, const Rgb& color, int tolerance) {
    int count = 0;
    for (int y = 120; y < image.Height(); ++y)
        for (int x = 0; x < 640 - 170; ++x)
            if (Near(image.At(x, y), color, tolerance)) ++count;
    return count;
}

// Pixels apart in the top-left width x height (by default the whole).
int CountDifferent(const PngImage& a, const PngImage& b, int width = 1 << 20, int height = 1 << 20) {
    int count = 0;
    for (int y = 0; y < std::min({a.Height(), b.Height(), height}); ++y)
        for (int x = 0; x < std::min({a.Width(), b.Width(), width}); ++x)
            if (!Near(a.At(x, y), b.At(x, y), 8)) ++count;
    return count;
}

const Rgb kWallTop{51, 51, 51};

// The keys a browser would take for itself that the demo keeps: F1 shows
// the inspector (and no help page covers the demo), Escape closes it again
// and the program goes on, F12 writes its picture and the page offers it as
// a download.
TEST_P(WebPage, F1ShowsTheInspectorEscapeClosesItAndTheWorkbenchAndF12DownloadsThePicture) {
    ASSERT_FALSE(OpenAndWaitForFirstFrame(std::string(kPage) + "&stats", "demo").empty());
    Sleep(1.0);
    const PngImage before = Shot("before.png");
    ASSERT_TRUE(m_session.Key("F1"));
    Sleep(1.5);
    const PngImage inspector = Shot("inspector.png");
    EXPECT_GT(CountDifferent(before, inspector), 50000);
    // Escape closes it, as a page's Escape closes what lies over it, and
    // does not end the program: the picture of before, but for the
    // loitering hero, and no end.
    ASSERT_TRUE(m_session.Key("Escape"));
    Sleep(1.5);
    EXPECT_LT(CountDifferent(before, Shot("closed.png")), 3000);
    // And so it closes the workbench window (Tab).
    ASSERT_TRUE(m_session.Key("Tab"));
    Sleep(1.5);
    EXPECT_GT(CountDifferent(before, Shot("workbench.png")), 20000);
    ASSERT_TRUE(m_session.Key("Escape"));
    Sleep(1.5);
    EXPECT_LT(CountDifferent(before, Shot("workbench-closed.png")), 3000);
    EXPECT_TRUE(m_session.WaitForReport("exit: ", 1).empty()) << Joined(m_session.Report());
    EXPECT_TRUE(m_session.WaitForReport("sheet: ", 0).empty()) << Joined(m_session.Report());

    // The picture arrives among the browser's downloads.
    ASSERT_TRUE(m_session.Key("F12"));
    const std::string shot = m_session.WaitForReport("out: screenshot: ", 20);
    ASSERT_FALSE(shot.empty()) << Joined(m_session.Report());
    const fs::path shotFile = Downloaded(shot.substr(std::string("out: screenshot: ").size()));
    PngImage downloaded;
    ASSERT_TRUE(downloaded.Load(shotFile.string())) << shotFile;
    EXPECT_EQ(downloaded.Width(), 640);
    EXPECT_EQ(downloaded.Height(), 480);
    EXPECT_TRUE(Near(downloaded.At(10, 300), kSky, 3));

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
TEST_P(WebPage, TheMapParameterAndADroppedMapOpenTheMap) {
    const fs::path site = CopySite();
    fs::copy(fs::path(ASTAR_TEST_DATA_DIR) / "rooms40.map", site / "rooms40.map");
    // A page that drops rooms40.map on itself at its 240th frame: late enough
  // that the picture before the drop is taken on a drawn page, not on the
  // loading screen that the first frame's report can still overlap.
    WritePageWith(site, "drop.html", R"(<script>
(function () {
  var frameEnd = Module.postMainLoop, frames = 0;
  Module.postMainLoop = function () {
    frameEnd();
    if (++frames !== 240) return;
    fetch("rooms40.map").then(function (r) { return r.blob(); }).then(function (blob) {
      var transfer = new DataTransfer();
      transfer.items.add(new File([blob], "rooms40.map"));
      window.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    });
  };
})();
</script>
)");
    Serve(site.string());

    const MapCells rooms = ReadMapCells(site / "rooms40.map");
    ASSERT_EQ(rooms.rows.size(), 40u);
    // The map the program holds, saved with Ctrl+S and downloaded: the
    // file's cells, every one.
    auto savedMap = [this]() -> MapCells {
        if (!m_session.Key("ctrl+s")) return {};
        const std::string saved = m_session.WaitForReport("out: map saved: ", 20);
        if (saved.empty()) return {};
        return ReadMapCells(Downloaded(saved.substr(std::string("out: map saved: ").size())));
    };

    ASSERT_FALSE(OpenAndWaitForFirstFrame(std::string(kPage) + "&stats&map=rooms40.map", "demo").empty());
    EXPECT_FALSE(m_session.WaitForReport("out: map: rooms40.map (40 x 40)", 10).empty()) << Joined(m_session.Report());
    Sleep(1.0);
    EXPECT_GT(CountNear(Shot("map-parameter.png"), kWallTop, 10), 2000);
    EXPECT_TRUE(savedMap() == rooms) << Joined(m_session.Report());
    EXPECT_FALSE(m_session.WaitForReport("err: Cannot", 0.1).size()) << Joined(m_session.Report());

    ASSERT_FALSE(OpenAndWaitForFirstFrame("drop.html?width=640&height=480&no-help&stats&stats-report=/__report", "demo").empty());
    Sleep(1.0);
    const PngImage open = Shot("before-drop.png");
    EXPECT_LT(CountNear(open, kWallTop, 10), 200);  // (the hero's dark pixels; the map shows thousands)
    EXPECT_FALSE(m_session.WaitForReport("out: map: rooms40.map (40 x 40)", 30).empty()) << Joined(m_session.Report());
    Sleep(1.0);
    EXPECT_GT(CountNear(Shot("after-drop.png"), kWallTop, 10), 2000);
    EXPECT_TRUE(savedMap() == rooms) << Joined(m_session.Report());
}

// The workbench's map list: a .map of one's own through the page's file
// input, and a sample map fetched from maps/ when chosen, each opened as a
// drop; a sample the site lacks is said so in the page.
TEST_P(WebPage, TheUploadAndTheSampleMapsOpenAsADropDoes) {
    const fs::path site = CopySite();
    fs::copy(fs::path(ASTAR_TEST_DATA_DIR) / "rooms40.map", site / "rooms40.map");
    fs::remove(site / "maps" / "random512.map");
    WritePageWith(site, "upload.html", R"(<script>
(function () {
  var steps = {
    240: function () {
      fetch("rooms40.map").then(function (r) { return r.blob(); }).then(function (blob) {
        var transfer = new DataTransfer();
        transfer.items.add(new File([blob], "rooms40.map"));
        var input = document.getElementById("map-upload");
        input.files = transfer.files;
        input.dispatchEvent(new Event("change", { bubbles: true }));
      });
    },
    360: function () { Module.fetchSampleMap("maze64"); },
    480: function () { Module.fetchSampleMap("random512"); }
  };
  var frameEnd = Module.postMainLoop, frames = 0;
  Module.postMainLoop = function () {
    frameEnd();
    if (steps[++frames]) steps[frames]();
  };
})();
</script>
)");
    Serve(site.string());
    ASSERT_FALSE(OpenAndWaitForFirstFrame("upload.html?width=640&height=480&no-help&stats&stats-report=/__report", "demo").empty());
    EXPECT_FALSE(m_session.WaitForReport("out: map: rooms40.map (40 x 40)", 30).empty()) << Joined(m_session.Report());
    EXPECT_FALSE(m_session.WaitForReport("out: map: maze64.map (64 x 64)", 30).empty()) << Joined(m_session.Report());
    EXPECT_FALSE(m_session.WaitForReport("error: The sample map maps/random512.map could not be fetched (HTTP 404)", 30)
                     .empty())
        << Joined(m_session.Report());
    EXPECT_TRUE(m_session.WaitForReport("exit: ", 0).empty()) << Joined(m_session.Report());
}

// The help in the page says which keys stay with the demo and which the
// browser keeps (its last line, below the columns).
TEST_P(WebPage, TheHelpSaysWhichKeysTheBrowserKeeps) {
    ASSERT_FALSE(OpenAndWaitForFirstFrame(std::string(kPage) + "&stats", "demo").empty());
    Sleep(0.5);
    ASSERT_TRUE(m_session.Key("question"));
    Sleep(1.0);
    const PngImage help = Shot("help.png");
    // The line's text in the help's key colour, across the bottom.
    const Rgb keyColour{153, 217, 255};
    int line = 0, columns = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (Near(help.At(x, y), keyColour, 30)) ++(y >= 436 ? line : columns);
    EXPECT_GT(columns, 500) << "no help";
    EXPECT_GT(line, 400);
}

// Tab's workbench window offers the page's sample maps: a click on one
// fetches it and opens it, end to end.
TEST_P(WebPage, ASampleMapClickedInTheWorkbenchWindowOpens) {
    // Tall enough for the window to show its open list without scrolling.
    ASSERT_FALSE(
        OpenAndWaitForFirstFrame("index.html?width=1200&height=1000&no-help&stats&stats-report=/__report", "demo").empty());
    Sleep(0.5);
    ASSERT_TRUE(m_session.Key("Tab"));
    Sleep(1.0);
    // The Map section's "open" list, then its sample "rooms64" (where the
    // window's layout puts them).
    ASSERT_TRUE(m_session.Click(50, 584));
    Sleep(1.0);
    std::string error;
    EXPECT_TRUE(m_session.Grab((m_work / "open-list.png").string(), 1200, 1000, error)) << error;
    ASSERT_TRUE(m_session.Click(62, 669));
    EXPECT_FALSE(m_session.WaitForReport("out: map: rooms64.map (64 x 64)", 30).empty()) << Joined(m_session.Report());
    EXPECT_TRUE(m_session.WaitForReport("error: ", 0).empty()) << Joined(m_session.Report());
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
TEST_P(WebPage, TheCanvasFillsTheWindowAndFollowsItsSize) {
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

    ASSERT_FALSE(OpenAndWaitForFirstFrame("resize.html?no-help&stats&stats-report=/__report", "demo").empty());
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
// console says what of the desktop's drawing has no browser form; the
// figures show on the page; a script's report becomes a download. Without
// width and height the script's clicks are checked against the canvas's
// size (the window's), not the desktop's default 640 x 480.
TEST_P(WebPage, TheScriptParameterPlaysTheScriptAndItsQuitEndsTheProgram) {
    const fs::path site = CopySite();
    const Pixel goal = e2e::StartView().Cell(9, 9);
    std::ofstream(site / "walk.txt") << "5 click " << goal.x << " " << goal.y << "\n40 key A\n60 report walk.json\n90 quit\n";
    std::ofstream(site / "wide.txt") << "5 click 1000 900\n20 quit\n";
    Serve(site.string());
    ASSERT_FALSE(OpenAndWaitForFirstFrame("index.html?no-help&stats&stats-report=/__report&script=wide.txt", "demo").empty());
    EXPECT_EQ(m_session.WaitForReport("exit: ", 60), "exit: 0") << Joined(m_session.Report());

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
    const std::string json = ReadFile(Downloaded("walk.json"));
    EXPECT_EQ(json.substr(0, 1), "{") << json.substr(0, 200);
    // The end page lists the figures: light text on its dark blue, where
    // the canvas was.
    Sleep(0.5);
    EXPECT_TRUE(Near(Shot("end.png").At(20, 20), Rgb{16, 32, 44}, 3));
    EXPECT_FALSE(m_session.WaitForReport("sheet: The demo has ended | Its script ended it (quit). | ", 0).empty())
        << Joined(m_session.Report());
    EXPECT_NE(m_session.WaitForReport("sheet: The demo has ended", 0).find("whole frame"), std::string::npos)
        << Joined(m_session.Report());
}

// At 640 x 480 the page's picture is the desktop's: one script played by
// the page (its screenshot taken as the page's download) and by the
// desktop's astar-demo (offscreen, the window's picture) at the same fixed
// step. The two GL implementations may round an edge or a blend apart, by
// little; a wrong matrix, colour, font or size moves far more.
TEST_P(WebPage, AtTheDesktopsSizeThePictureIsTheDesktops) {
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
TEST_P(WebPage, AMissingMediaFileShowsItsErrorInThePage) {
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

    // The program starts and stops; the page shows its error and the end,
    // with the way back.
    std::string error;
    ASSERT_TRUE(m_session.Open(kPage, error)) << error;
    const std::string shown = m_session.WaitForReport("error: ", 60);
    EXPECT_NE(shown.find("floor.jpg"), std::string::npos) << Joined(m_session.Report());
    const std::string sheet = m_session.WaitForReport("sheet: The demo stopped with an error", 30);
    EXPECT_NE(sheet.find("floor.jpg"), std::string::npos) << Joined(m_session.Report());
}


// A script's quit and frames=N end the program; the page says so and offers
// "Start again", which starts the demo anew (without what ended it).
TEST_P(WebPage, AnEndLeavesAPageThatSaysSoAndStartAgainRestarts) {
    const fs::path site = CopySite();
    std::ofstream(site / "quit.txt") << "20 quit\n";
    Serve(site.string());
    struct Case {
        std::string query;
        std::string why;
    };
    for (const Case& c : {Case{"&script=quit.txt", "Its script ended it"}, Case{"&frames=30", "the 30 frames"}}) {
        SCOPED_TRACE(c.query);
        ASSERT_FALSE(OpenAndWaitForFirstFrame(std::string(kPage) + "&stats" + c.query, "demo").empty());
        const std::string sheet = m_session.WaitForReport("sheet: The demo has ended", 30);
        EXPECT_NE(sheet.find(c.why), std::string::npos) << Joined(m_session.Report());
        Sleep(0.5);
        // Not a black page: the end's own page covers the screen.
        const PngImage end = Shot("end.png");
        EXPECT_TRUE(Near(end.At(20, 20), Rgb{16, 32, 44}, 3));
        EXPECT_TRUE(Near(end.At(620, 20), Rgb{16, 32, 44}, 3));
        EXPECT_TRUE(Near(end.At(20, 460), Rgb{16, 32, 44}, 3));
        // Its button has the focus: Enter presses it.
        ASSERT_TRUE(m_session.Key("Return"));
        EXPECT_FALSE(m_session.WaitForReport("start again", 10).empty()) << Joined(m_session.Report());
        // The demo's second first frame, and it goes on.
        const auto end2 = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int firsts = 0;
        while (std::chrono::steady_clock::now() < end2 && firsts < 2) {
            firsts = 0;
            for (const std::string& line : m_session.Report())
                if (line == "first frame") ++firsts;
            Sleep(0.2);
        }
        EXPECT_EQ(firsts, 2) << Joined(m_session.Report());
        Sleep(2.0);
        int ends = 0;
        for (const std::string& line : m_session.Report())
            if (line.rfind("exit: ", 0) == 0) ++ends;
        EXPECT_EQ(ends, 1) << Joined(m_session.Report());
        EXPECT_TRUE(Near(Shot("again.png").At(10, 300), kSky, 3));
    }
}

// The browser keeps its own keys (Ctrl+L here, the address bar's: the page
// leaves its default action to the browser and the demo never sees it),
// while the demo keeps Ctrl+S: the map a sample link opened is saved and
// downloaded, the same cells as the page's sample file.
TEST_P(WebPage, ASampleMapFromTheLinkIsSavedByCtrlSWhileCtrlLStaysTheBrowsers) {
    const fs::path site = CopySite();
    // Says, for every key, whether anything on the page kept the browser
    // from acting on it (it runs before the page's own handlers).
    WritePageWith(site, "keys.html", R"(<script>
window.addEventListener("keydown", function (event) {
  setTimeout(function () {
    fetch("/__report", { method: "POST", body: "key " + event.key + " ctrl=" + event.ctrlKey +
                         " prevented=" + event.defaultPrevented });
  }, 0);
}, true);
</script>
)",
                  true);
    Serve(site.string());
    const MapCells sample = ReadMapCells(site / "maps" / "maze64.map");
    ASSERT_EQ(sample.rows.size(), 64u);
    ASSERT_FALSE(OpenAndWaitForFirstFrame("keys.html?width=640&height=480&no-help&stats&stats-report=/__report&map=maps/maze64.map",
                                          "demo")
                     .empty());
    EXPECT_FALSE(m_session.WaitForReport("out: map: maze64.map (64 x 64)", 10).empty()) << Joined(m_session.Report());
    Sleep(1.0);
    EXPECT_GT(CountNear(Shot("maze.png"), kWallTop, 10), 2000);

    ASSERT_TRUE(m_session.Key("ctrl+s"));
    EXPECT_FALSE(m_session.WaitForReport("key s ctrl=true prevented=true", 10).empty()) << Joined(m_session.Report());
    const std::string saved = m_session.WaitForReport("out: map saved: ", 20);
    ASSERT_FALSE(saved.empty()) << Joined(m_session.Report());
    const fs::path file = Downloaded(saved.substr(std::string("out: map saved: ").size()));
    EXPECT_TRUE(ReadMapCells(file) == sample) << file;

    const PngImage before = Shot("before-ctrl-l.png");
    ASSERT_TRUE(m_session.Key("ctrl+l"));
    Sleep(1.5);
    // Chromium shows it to the page, which leaves it to the browser;
    // Firefox's window takes it before the page sees it (its address bar
    // opens over the page). Either way nothing keeps it from the browser.
    const bool seen = !m_session.WaitForReport("key l ctrl=true", 0).empty();
    EXPECT_TRUE(seen || GetParam() == Browser::Firefox) << Joined(m_session.Report());
    if (seen) {
        EXPECT_FALSE(m_session.WaitForReport("key l ctrl=true prevented=false", 0).empty()) << Joined(m_session.Report());
    }
    // A key with Ctrl that is no command of the table's is the browser's
    // too (Ctrl+E: Chromium's search in the address bar).
    ASSERT_TRUE(m_session.Key("Escape"));
    ASSERT_TRUE(m_session.Key("ctrl+e"));
    Sleep(1.0);
    if (!m_session.WaitForReport("key e ctrl=true", 0).empty()) {
        EXPECT_FALSE(m_session.WaitForReport("key e ctrl=true prevented=false", 0).empty()) << Joined(m_session.Report());
    }
    // The demo's settings unchanged (their lines, left of what the browser
    // shows: Chromium's "download started" note, Firefox's address bar's
    // list; above the loitering hero).
    EXPECT_EQ(CountDifferent(before, Shot("after-ctrl-l.png"), 200, 110), 0);
}

// Without WebGL 2 the page says what is missing and what to try, in plain
// words (the browser's own reason goes to the console), and does not start
// the program.
TEST_P(WebPage, WithoutWebGL2APlainMessageSaysWhatToTry) {
    std::string error;
    BrowserOptions noWebGL;
    noWebGL.webgl = false;
    ASSERT_TRUE(m_session.Open(kPage, error, noWebGL)) << error;
    const std::string sheet = m_session.WaitForReport("sheet: ", 60);
    ASSERT_FALSE(sheet.empty()) << Joined(m_session.Report());
    EXPECT_NE(sheet.find("needs WebGL 2"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("hardware acceleration"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("another browser"), std::string::npos) << sheet;
    for (const char* code : {".cpp(", "0x", "EGL"}) EXPECT_EQ(sheet.find(code), std::string::npos) << sheet;
    Sleep(2.0);
    EXPECT_TRUE(m_session.WaitForReport("first frame", 0).empty()) << Joined(m_session.Report());
    EXPECT_TRUE(Near(Shot("no-webgl.png").At(20, 20), Rgb{16, 32, 44}, 3));
}

// A link is outside input: a file it names that cannot be fetched, or that
// the page does not take (another site's, too large, a script that asks
// for too many downloads, too many maps), is refused with a message that
// says what is wrong, and the demo starts on its built-in maps.
TEST_P(WebPage, AFailedOrHostileLinkIsRefusedAndTheDemoStartsOnTheBuiltInMaps) {
    const fs::path site = CopySite();
    std::ofstream(site / "huge.map") << "type octile\nheight 5000\nwidth 5000\nmap\n....\n";
    {
        std::ofstream many(site / "many.txt");
        for (int i = 1; i <= 1000; ++i) many << i << " screenshot shot" << i << ".png\n";
    }
    std::string nineMaps;
    for (int i = 0; i < 9; ++i) nineMaps += "&map=maps/maze64.map";
    Serve(site.string());
    // Another site: the same server under another name (so that a page
    // that fetched it would find the file; no other machine is asked).
    const std::string port = m_session.Url().substr(std::string("http://127.0.0.1:").size());
    const std::string elsewhere = "http://localhost:" + port + "maps/maze64.map";
    struct Case {
        std::string query;
        std::string message;
    };
    for (const Case& c : {Case{"&map=nope.map", "error: Cannot fetch nope.map (HTTP 404); the demo starts without it, on its built-in maps."},
                          Case{"&script=nope.txt", "error: Cannot fetch nope.txt (HTTP 404)"},
                          Case{"&map=" + elsewhere, "error: The map '" + elsewhere + "' is not a file of this page's site"},
                          Case{"&script=//localhost:" + port + "quit.txt", "error: The script '//localhost:" + port + "quit.txt' is not a file of this page's site"},
                          Case{"&map=huge.map", "error: The map huge.map is 5000 x 5000 cells"},
                          Case{"&script=many.txt", "error: The script many.txt asks for 1000 downloads"},
                          Case{nineMaps, "error: This link asks for 9 maps; the page opens at most 8."}}) {
        SCOPED_TRACE(c.query);
        ASSERT_FALSE(OpenAndWaitForFirstFrame(std::string(kPage) + "&stats" + c.query, "demo").empty());
        EXPECT_FALSE(m_session.WaitForReport(c.message, 5).empty()) << Joined(m_session.Report());
        Sleep(1.0);
        EXPECT_TRUE(m_session.WaitForReport("out: map: ", 0).empty()) << Joined(m_session.Report());
        EXPECT_TRUE(m_session.WaitForReport("exit: ", 0).empty()) << Joined(m_session.Report());
        // The built-in first map: white tiles, no walls.
        const PngImage shot = Shot("refused.png");
        EXPECT_TRUE(Near(shot.At(e2e::StartView().Cell(9, 9).x, e2e::StartView().Cell(9, 9).y), kWhite, 8));
        EXPECT_LT(CountNear(shot, kWallTop, 10), 200);  // (a 64 x 64 maze shows thousands)
    }
    // On a page whose canvas fills the window, the message takes its room
    // from the canvas: it lies below the picture, never over it (nor over
    // the program's own message line at the picture's bottom).
    ASSERT_FALSE(OpenAndWaitForFirstFrame("index.html?no-help&stats&stats-report=/__report&map=nope.map", "demo").empty());
    int canvasWidth = 0, canvasHeight = 0;
    const std::string canvas = m_session.WaitForReport("canvas: ", 5);
    ASSERT_EQ(std::sscanf(canvas.c_str(), "canvas: %*dx%*d for %dx%d", &canvasWidth, &canvasHeight), 2) << canvas;
    Sleep(0.5);
    const std::string fullPath = (m_work / "message.png").string();
    std::string error;
    ASSERT_TRUE(m_session.Grab(fullPath, 1280, 1024, error)) << error;
    PngImage full;
    ASSERT_TRUE(full.Load(fullPath));
    EXPECT_LT(canvasHeight, 1000);
    EXPECT_TRUE(Near(full.At(20, canvasHeight - 4), kSky, 3)) << canvasHeight;
    EXPECT_TRUE(Near(full.At(20, canvasHeight + 10), Rgb{160, 24, 24}, 3)) << canvasHeight;
}

// At a device pixel ratio of 2 the canvas has twice the backing pixels each
// way, and the panel keeps its size on the screen: its first button and
// caption cover four times the screen's pixels they cover at ratio 1.
TEST_P(WebPage, AtPixelRatioTwoTheCanvasHasTwiceThePixelsAndThePanelKeepsItsSize) {
    struct Look {
        int face = 0, caption = 0;
    };
    auto look = [this](double scale) -> Look {
        BrowserOptions options;
        options.scale = scale;
        const std::string first = OpenAndWaitForFirstFrame(std::string(kPage) + "&stats", "demo", options);
        if (first.empty()) return {};
        const int s = static_cast<int>(scale);
        const std::string canvas = m_session.WaitForReport("canvas: ", 5);
        EXPECT_EQ(canvas, "canvas: " + std::to_string(640 * s) + "x" + std::to_string(480 * s) + " for 640x480 at ratio " +
                              std::to_string(s))
            << Joined(m_session.Report());
        Sleep(1.0);
        std::string error;
        const std::string path = (m_work / ("ratio-" + std::to_string(s) + ".png")).string();
        EXPECT_TRUE(m_session.Grab(path, 640 * s, 480 * s, error)) << error;
        PngImage shot;
        EXPECT_TRUE(shot.Load(path));
        Look seen;
        // The first button, "(N)ext Map": panel at 640 - 170, button at x 45, y 10, 120 x 24.
        for (int y = 10 * s; y < 34 * s; ++y)
            for (int x = (470 + 45) * s; x < (470 + 165) * s; ++x) {
                if (!shot.Contains(x, y)) continue;
                if (IsButtonFace(shot.At(x, y))) ++seen.face;
                if (Near(shot.At(x, y), kWhite, 60)) ++seen.caption;
            }
        return seen;
    };
    const Look one = look(1.0);
    const Look two = look(2.0);
    std::printf("first button at ratio 1: %d face, %d caption pixels; at ratio 2: %d, %d\n", one.face, one.caption,
                two.face, two.caption);
    ASSERT_GT(one.face, 1500);
    ASSERT_GT(one.caption, 50);
    EXPECT_NEAR(two.face / static_cast<double>(one.face), 4.0, 0.6);
    EXPECT_NEAR(two.caption / static_cast<double>(one.caption), 4.0, 1.2);
}

// Touch, through touch events the page makes on its canvas (as a
// touchscreen's): a tap plans a route to the cell, two fingers spread apart
// zoom in, two fingers dragged together turn the camera.
TEST_P(WebPage, ATapPlansAPinchZoomsAndTwoFingersTurnTheCamera) {
    const fs::path site = CopySite();
    WriteTouchPage(site, "touch.html", R"({
    60: function () {},
    120: function () { Tap(from); },
    300: function () { Two([[270, 300], [330, 300]], [[150, 300], [450, 300]]); },
    420: function () { Two([[250, 300], [330, 300]], [[330, 300], [410, 300]]); }
  })",
                   R"(
  function Two(from, to) {  // two fingers from one pair of points to another, in ten moves
    var start = Touches(from);
    Fire("touchstart", start.slice(0, 1), start.slice(0, 1));
    Fire("touchstart", start, start.slice(1));
    for (var i = 1; i <= 10; ++i) {
      var t = i / 10;
      Fire("touchmove", Touches(from.map(function (p, k) {
        return [p[0] + (to[k][0] - p[0]) * t, p[1] + (to[k][1] - p[1]) * t];
      })), start);
    }
    var end = Touches(to);
    Fire("touchend", end.slice(0, 1), end.slice(1));
    Fire("touchend", [], end.slice(0, 1));
  })");
    ASSERT_TRUE(OpenTouchPage(site, "touch.html", "", e2e::StartView().Cell(9, 9)));
    auto shotAfter = [this](const std::string& step) {
        const std::map<std::string, int> frames = {{"before", 60}, {"tap", 120}, {"pinch", 300}, {"turn", 420}};
        EXPECT_FALSE(m_session.WaitForReport("step: " + std::to_string(frames.at(step)), 30).empty())
            << Joined(m_session.Report());
        Sleep(0.8);
        return Shot(step + ".png");
    };
    const PngImage before = shotAfter("before");
    const PngImage tapped = shotAfter("tap");
    EXPECT_FALSE(m_session.WaitForReport("err: ", 0).empty());
    const std::string report = Joined(m_session.Report());
    EXPECT_NE(report.find("STATE_Global:MSG_SetGoal"), std::string::npos) << report;
    EXPECT_GE(CountCells(tapped, e2e::StartView(), kYellow) + CountCells(tapped, e2e::StartView(), kBlue), 3);
    const PngImage pinched = shotAfter("pinch");
    EXPECT_FALSE(m_session.WaitForReport("touch: pinch in", 0).empty()) << Joined(m_session.Report());
    // Nearer: the floor's white tiles cover more of the window.
    const int whiteBefore = CountNear(tapped, kWhite, 8), whiteAfter = CountNear(pinched, kWhite, 8);
    EXPECT_GT(whiteAfter, whiteBefore + whiteBefore / 10) << whiteBefore << " -> " << whiteAfter;
    const PngImage turned = shotAfter("turn");
    EXPECT_GT(CountDifferent(pinched, turned), 20000);
    // Two fingers never pick a goal: one MSG_SetGoal, the tap's.
    const std::string after = Joined(m_session.Report());
    size_t goals = 0;
    for (size_t at = after.find("STATE_Global:MSG_SetGoal"); at != std::string::npos;
         at = after.find("STATE_Global:MSG_SetGoal", at + 1))
        ++goals;
    EXPECT_EQ(goals, 1u) << after;
}

// L makes a link of the view (the map, the planner, the pace, the options,
// the camera); the link opened in a new browser shows the same picture,
// pixel for pixel. A damaged one is refused with what is wrong, and the
// demo starts on its built-in maps.
TEST_P(WebPage, ASharedLinkRestoresTheSamePictureAndADamagedOneIsRefused) {
    const fs::path site = CopySite();
    // A built-in map with other options, a turned camera; and a map a link
    // carries cell by cell.
    std::ofstream(site / "view1.txt") << "2 key N\n3 key N\n4 key W\n5 key H\n6 key S\n7 key R\n8 key G\n9 key ]\n"
                                         "10 press 300 300 right\n11 move 340 320\n12 release 340 320 right\n"
                                         "14 key Up\n16 key L\n60 screenshot shared.png\n61 quit\n";
    std::ofstream(site / "view2.txt") << "3 key C\n5 key A\n8 key L\n60 screenshot shared.png\n61 quit\n";
    std::ofstream(site / "again.txt") << "60 screenshot again.png\n61 quit\n";
    Serve(site.string());
    struct Case {
        std::string query;
    };
    int views = 0;
    for (const Case& c : {Case{"&script=view1.txt"}, Case{"&map=maps/maze64.map&script=view2.txt"}}) {
        SCOPED_TRACE(c.query);
        const std::string page = std::string(kPage) + "&stats&fixed-dt=0.0166667";
        ASSERT_FALSE(OpenAndWaitForFirstFrame(page + c.query, "demo").empty());
        const std::string share = m_session.WaitForReport("share: ", 30);
        ASSERT_FALSE(share.empty()) << Joined(m_session.Report());
        EXPECT_EQ(m_session.WaitForReport("exit: ", 60), "exit: 0") << Joined(m_session.Report());
        const fs::path shared = Downloaded("shared.png");
        // The link, on this server, with a script that only takes the picture.
        std::string link = share.substr(share.find(m_session.Url()) + m_session.Url().size());
        std::printf("shared link: %.160s\n", link.c_str());
        EXPECT_EQ(link.find("script="), std::string::npos) << link;
        link.insert(link.find('#'), "&script=again.txt");
        ASSERT_FALSE(OpenAndWaitForFirstFrame(link, "demo").empty());
        EXPECT_EQ(m_session.WaitForReport("exit: ", 60), "exit: 0") << Joined(m_session.Report());
        EXPECT_TRUE(m_session.WaitForReport("error: ", 0).empty()) << Joined(m_session.Report());
        PngImage one, two;
        ASSERT_TRUE(one.Load(shared.string())) << shared;
        ASSERT_TRUE(two.Load(Downloaded("again.png").string()));
        ASSERT_TRUE(e2e::SameSize(one, two));
        int apart = 0;
        for (int y = 0; y < one.Height(); ++y)
            for (int x = 0; x < one.Width(); ++x)
                if (!Near(one.At(x, y), two.At(x, y), 0)) ++apart;
        EXPECT_EQ(apart, 0);
        fs::rename(shared, m_work / (std::to_string(++views) + "-shared.png"));
        fs::remove(Downloaded("again.png"));
    }
    for (const char* damaged : {"#v1;m=b99", "#v1;m=c500x500:250000.", "#v1;m=s../../secret", "#garbage"}) {
        SCOPED_TRACE(damaged);
        ASSERT_FALSE(OpenAndWaitForFirstFrame(std::string(kPage) + "&stats" + damaged, "demo").empty());
        EXPECT_FALSE(m_session.WaitForReport("error: This link's view cannot be used: ", 10).empty())
            << Joined(m_session.Report());
        EXPECT_TRUE(m_session.WaitForReport("out: map: ", 1).empty()) << Joined(m_session.Report());
        EXPECT_TRUE(m_session.WaitForReport("exit: ", 0).empty()) << Joined(m_session.Report());
    }
}

// The touch toolbar (built from the command table): its wall brush turns a
// finger's drag into walls, its Undo takes the stroke back.
TEST_P(WebPage, TheToolbarsWallBrushPaintsWithAFingerAndItsUndoTakesItBack) {
    const fs::path site = CopySite();
    WriteTouchPage(site, "brush.html", R"({
    60: function () { document.querySelector("#toolbar [data-brush=wall]").click(); },
    90: function () { Down(from); },
    100: function () { Moves(from, to, 20); },
    110: function () { Up(to); },
    200: function () { document.querySelector("#toolbar [data-command=undo]").click(); }
  })");
    ASSERT_TRUE(OpenTouchPage(site, "brush.html", "&toolbar", e2e::StartView().Cell(6, 2), e2e::StartView().Cell(6, 15)));
    EXPECT_FALSE(m_session.WaitForReport("toolbar: shown", 10).empty()) << Joined(m_session.Report());
    ASSERT_FALSE(m_session.WaitForReport("step: 110", 30).empty()) << Joined(m_session.Report());
    EXPECT_FALSE(m_session.WaitForReport("toolbar: brush wall", 0).empty()) << Joined(m_session.Report());
    Sleep(0.8);
    const int painted = CountNear(Shot("painted.png"), kWallTop, 10);
    EXPECT_GT(painted, 1500);
    ASSERT_FALSE(m_session.WaitForReport("step: 200", 30).empty()) << Joined(m_session.Report());
    EXPECT_FALSE(m_session.WaitForReport("toolbar: undo", 5).empty()) << Joined(m_session.Report());
    Sleep(0.8);
    EXPECT_LT(CountNear(Shot("undone.png"), kWallTop, 10), 200) << "painted: " << painted;
    // No goal was picked by the brush's finger.
    EXPECT_EQ(Joined(m_session.Report()).find("STATE_Global:MSG_SetGoal"), std::string::npos);
}

// The toolbar's cost (the brush command's digits) is the cost a finger's
// dear-ground stroke paints, and follows a cost set with a digit key; its
// run or pause is the table's command.
TEST_P(WebPage, TheToolbarsCostIsTheCostTheDearGroundBrushPaints) {
    const fs::path site = CopySite();
    WriteTouchPage(site, "cost.html", R"({
    60: function () {
      var cost = document.querySelector("#toolbar [data-command=brush]");
      cost.value = "7";
      cost.dispatchEvent(new Event("change"));
      document.querySelector("#toolbar [data-brush=cost]").click();
    },
    90: function () { Down(from); },
    100: function () { Moves(from, to, 20); },
    110: function () { Up(to); },
    120: function () { document.querySelector("#toolbar [data-command=run-pause]").click(); }
  })");
    ASSERT_TRUE(OpenTouchPage(site, "cost.html", "&toolbar", e2e::StartView().Cell(6, 2), e2e::StartView().Cell(6, 15)));
    ASSERT_FALSE(m_session.WaitForReport("step: 120", 30).empty()) << Joined(m_session.Report());
    EXPECT_FALSE(m_session.WaitForReport("toolbar: cost 7", 0).empty()) << Joined(m_session.Report());
    EXPECT_FALSE(m_session.WaitForReport("toolbar: run-pause", 5).empty()) << Joined(m_session.Report());
    EXPECT_TRUE(m_session.WaitForReport("(not bound)", 0).empty()) << Joined(m_session.Report());
    // A cost set with a digit key shows in the toolbar's cost.
    ASSERT_TRUE(m_session.Key("5"));
    EXPECT_FALSE(m_session.WaitForReport("toolbar: cost follows 5", 10).empty()) << Joined(m_session.Report());
    ASSERT_TRUE(m_session.Key("ctrl+s"));
    const std::string saved = m_session.WaitForReport("out: map saved: ", 20);
    ASSERT_FALSE(saved.empty()) << Joined(m_session.Report());
    const MapCells map = ReadMapCells(Downloaded(saved.substr(std::string("out: map saved: ").size())));
    int sevens = 0;
    for (const std::string& row : map.written) sevens += static_cast<int>(std::count(row.begin(), row.end(), '7'));
    std::string cells;
    for (const std::string& row : map.written) cells += row + "\n";
    EXPECT_GE(sevens, 10) << cells << Joined(m_session.Report());
}

// A finger on the goal's ring drags the goal: at the release the hero
// walks to the cell where the finger left it.
TEST_P(WebPage, AOneFingerDragMovesTheGoal) {
    const fs::path site = CopySite();
    // The whole search at once (P); the ring dragged from row 17, column 17
    // to column 7; the program's report once the hero walks.
    std::ofstream(site / "drag.txt") << "1 key P\n150 report dragged.json\n151 quit\n";
    WriteTouchPage(site, "drag.html", R"({
    40: function () { Tap(from); },
    80: function () { Down(from); },
    90: function () { Moves(from, to, 10); },
    100: function () { Up(to); }
  })");
    ASSERT_TRUE(OpenTouchPage(site, "drag.html", "&script=drag.txt", e2e::StartView().Cell(17, 17),
                              e2e::StartView().Cell(17, 7)));
    ASSERT_EQ(m_session.WaitForReport("exit: ", 60), "exit: 0") << Joined(m_session.Report());
    const std::string report = ReadFile(Downloaded("dragged.json"));
    // The goal's cell as x = column, y = 19 - row.
    EXPECT_NE(report.find(R"("goal": {"x": 7, "y": 2})"), std::string::npos) << report;
    EXPECT_NE(report.find("STATE_MoveToGoal"), std::string::npos) << report;
}

// A phone held upright (its screen at its pixel ratio, touch on, the
// toolbar shown): the whole grid across the width and the nine buttons in
// rows below it; a tap near each edge of the grid plans to the cell under
// the finger, and a tap on a button presses it.
TEST_P(WebPage, OnAnUprightPhoneTheGridFillsTheWidthAndTapsReachItsEdgesAndTheButtons) {
    const fs::path site = CopySite();
    // The taps the test asks for by writing tap-N.txt ("x y", the page's
    // pixels) into the site.
    WriteTouchPage(site, "phone.html", "{}", R"(
  var taps = 0, asking = false;
  setInterval(function () {
    if (asking) return;
    asking = true;
    fetch("tap-" + (taps + 1) + ".txt", { cache: "no-store" }).then(function (r) { return r.ok ? r.text() : ""; })
      .then(function (text) {
        asking = false;
        var p = text.trim().split(" ").map(Number);
        if (p.length !== 2 || isNaN(p[0]) || isNaN(p[1])) return;
        Tap(p);
        fetch("/__report", { method: "POST", body: "tapped " + (++taps) });
      }, function () { asking = false; });
  }, 150);)");
    struct Phone {
        int width, height, scale;
    };
    for (const Phone phone : {Phone{360, 740, 2}, Phone{390, 844, 3}}) {
        const std::string name = std::to_string(phone.width) + "x" + std::to_string(phone.height);
        SCOPED_TRACE(name);
        const int screenWidth = phone.width * phone.scale, screenHeight = phone.height * phone.scale;
        m_session.SetScreen(screenWidth, screenHeight);
        Serve(site.string());
        BrowserOptions options;
        options.scale = phone.scale;
        options.touch = true;
        // The canvas as wide as the phone (Chromium's window is never
        // narrower than 500 of its pixels), above the toolbar's row.
        const int canvasHeight = phone.height - 80;
        ASSERT_FALSE(OpenAndWaitForFirstFrame("phone.html?no-help&toolbar&stats&stats-report=/__report&width=" +
                                                  std::to_string(phone.width) + "&height=" + std::to_string(canvasHeight),
                                              "demo", options)
                         .empty());
        ASSERT_FALSE(m_session.WaitForReport("toolbar: shown", 10).empty()) << Joined(m_session.Report());
        Sleep(1.5);
        const int width = screenWidth, height = canvasHeight * phone.scale;
        EXPECT_EQ(m_session.WaitForReport("canvas: ", 5), "canvas: " + std::to_string(width) + "x" +
                                                              std::to_string(height) + " for " + std::to_string(phone.width) +
                                                              "x" + std::to_string(canvasHeight) + " at ratio " +
                                                              std::to_string(phone.scale));
        auto grab = [&](const std::string& shot) {
            std::string error;
            const std::string path = (m_work / (name + "-" + shot + ".png")).string();
            EXPECT_TRUE(m_session.Grab(path, screenWidth, screenHeight, error)) << error;
            PngImage image;
            EXPECT_TRUE(image.Load(path)) << path;
            return image;
        };
        const PngImage start = grab("start");
        // The grid: the rows where white tiles take a third of the width.
        auto whiteIn = [&](int y, int& left, int& right) {
            int count = 0;
            for (int x = 0; x < width; ++x)
                if (Near(start.At(x, y), kWhite, 8)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    ++count;
                }
            return count;
        };
        int top = -1, bottom = -1, left = width, right = 0;
        for (int y = 0; y < height; ++y) {
            int l = width, r = 0;
            if (whiteIn(y, l, r) < width / 3) continue;
            if (top < 0) top = y;
            bottom = y;
            left = std::min(left, l);
            right = std::max(right, r);
        }
        ASSERT_GT(top, 0) << "no grid";
        EXPECT_GT(left, 0);
        EXPECT_LT(right, width - 1);
        EXPECT_GE(right - left, width * 9 / 10) << left << " .. " << right;
        EXPECT_LT(bottom, height - 1);
        // The buttons: rows of button faces below the grid, inside the canvas.
        int faceTop = -1, faceBottom = -1, faceLeft = width, faceRight = 0;
        for (int y = 0; y < height; ++y) {
            int count = 0;
            for (int x = 0; x < width; ++x)
                if (IsButtonFace(start.At(x, y))) {
                    ++count;
                    faceLeft = std::min(faceLeft, x);
                    faceRight = std::max(faceRight, x);
                }
            if (count < width / 2) continue;
            if (faceTop < 0) faceTop = y;
            faceBottom = y;
        }
        EXPECT_GT(faceTop, bottom);
        EXPECT_LT(faceBottom - faceTop, 3 * 28 * phone.scale) << faceTop << " .. " << faceBottom;
        EXPECT_GE(faceRight - faceLeft, width * 9 / 10);
        // Taps near the middle of each edge, half a cell in (the middle
        // column's centre half a cell off the grid's middle line).
        int midLeft = width, midRight = 0;
        const int middle = (top + bottom) / 2;
        whiteIn(middle, midLeft, midRight);
        const int inset = (right - left) / 40, centre = (midLeft + midRight) / 2 + inset;
        const Pixel taps[] = {{midLeft + inset, middle}, {midRight - inset, middle}, {centre, top + inset},
                              {centre, bottom - inset}};
        auto blueAround = [&](const PngImage& image, Pixel at) {
            int count = 0;
            for (int y = at.y - 2; y <= at.y + 2; ++y)
                for (int x = at.x - 2; x <= at.x + 2; ++x)
                    if (Near(image.At(x, y), kBlue, 40)) ++count;
            return count;
        };
        int tapped = 0;
        auto tap = [&](Pixel at) {
            std::ofstream(site / ("tap-" + std::to_string(++tapped) + ".txt"))
                << at.x / phone.scale << " " << at.y / phone.scale << "\n";
            EXPECT_FALSE(m_session.WaitForReport("tapped " + std::to_string(tapped), 10).empty())
                << Joined(m_session.Report());
        };
        for (const Pixel& at : taps) {
            SCOPED_TRACE(::testing::Message() << "tap at " << at.x << ", " << at.y);
            EXPECT_EQ(blueAround(start, at), 0);
            tap(at);
            Sleep(0.5);
            // The goal's cell, painted blue under its white rings.
            EXPECT_GE(blueAround(grab("tap-" + std::to_string(tapped)), at), 6);
        }
        // The top right button, Toggle (W)eight.
        tap(Pixel{faceRight - (faceRight - faceLeft) / 6, faceTop + 12 * phone.scale});
        EXPECT_FALSE(m_session.WaitForReport("out: ", 0).empty());
        Sleep(0.5);
        const std::string report = Joined(m_session.Report());
        EXPECT_NE(report.find("MSG_SetHeuristicWeight"), std::string::npos) << report;
        // The help fits the upright canvas: its columns one below the other
        // (the keys, in the key colour, all at the left), down to its last
        // lines, the browser's keys, across the width.
        ASSERT_TRUE(m_session.Key("question"));
        Sleep(1.0);
        const PngImage help = grab("help");
        const Rgb keyColour{153, 217, 255};
        int last = 0, keysRight = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (!Near(help.At(x, y), keyColour, 30))
                    continue;
                else if (y >= height * 85 / 100)
                    ++last;
                else if (x > width * 45 / 100)
                    ++keysRight;
        EXPECT_GT(last, 100 * phone.scale * phone.scale);
        EXPECT_EQ(keysRight, 0);
        for (int i = 1; i <= tapped; ++i) fs::remove(site / ("tap-" + std::to_string(i) + ".txt"));
    }
}

INSTANTIATE_TEST_SUITE_P(Browsers, WebPage, ::testing::Values(Browser::Chromium, Browser::Firefox),
                         [](const ::testing::TestParamInfo<Browser>& param) { return BrowserName(param.param); });

// The server: the page's files go out compressed (at most 2 MB in all), with
// the cross-origin isolation headers; a port already taken is said so.
class WebServer : public ::testing::Test {
protected:
    void SetUp() override {
        m_work = fs::path(ASTAR_WEB_WORK_DIR) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_work);
        fs::create_directories(m_work);
        std::string error;
        ASSERT_TRUE(m_session.Start(ASTAR_WEB_SITE_DIR, m_work.string(), error)) << error;
    }
    // The answer's headers for `name` (a browser's request), its body in `body`.
    std::string Fetch(const std::string& name, const fs::path& body) const {
        const fs::path headers = m_work / "headers.txt";
        const std::string command = "curl -s -H 'Accept-Encoding: gzip, deflate' -D '" + headers.string() + "' -o '" +
                                    body.string() + "' '" + m_session.Url() + name + "'";
        if (std::system(command.c_str()) != 0) return {};
        return ReadFile(headers);
    }
    BrowserSession m_session;
    fs::path m_work;
};

TEST_F(WebServer, SendsThePageCompressedWithinTwoMegabytesAndCrossOriginIsolated) {
    uintmax_t compressed = 0;
    for (const char* name : {"index.html", "page-stats.js", "page-link.js", "astar-media.js", "astar-demo.js",
                             "astar-demo.wasm", "astar-demo.data"}) {
        SCOPED_TRACE(name);
        const fs::path body = m_work / "body";
        const std::string headers = Fetch(name, body);
        ASSERT_NE(headers.find(" 200 "), std::string::npos) << headers;
        EXPECT_NE(headers.find("Content-Encoding: gzip"), std::string::npos) << headers;
        EXPECT_NE(headers.find("Cross-Origin-Opener-Policy: same-origin"), std::string::npos) << headers;
        EXPECT_NE(headers.find("Cross-Origin-Embedder-Policy: require-corp"), std::string::npos) << headers;
        // What arrives is the file itself once unpacked.
        const std::string unpacked = (m_work / "unpacked").string();
        ASSERT_EQ(std::system(("gzip -dc '" + body.string() + "' > '" + unpacked + "'").c_str()), 0);
        EXPECT_EQ(ReadFile(unpacked), ReadFile(fs::path(ASTAR_WEB_SITE_DIR) / name));
        compressed += fs::file_size(body);
    }
    std::printf("compressed download: %.2f MB\n", compressed / 1e6);
    EXPECT_LE(compressed, 2u * 1000u * 1000u);
}

// A file edited after make web (its twin left older) goes out as it is
// now, compressed afresh, never as the stale twin.
TEST_F(WebServer, AFileNewerThanItsCompressedTwinGoesOutAsItIsNow) {
    const fs::path site = m_work / "site";
    fs::create_directories(site);
    std::ofstream(site / "index.html") << "<!doctype html>";
    std::ofstream(site / "page.js") << "var edited = true;\n";
    std::ofstream(site / "stale.txt") << "var edited = false;\n";
    ASSERT_EQ(std::system(("gzip -9 -n -c '" + (site / "stale.txt").string() + "' > '" + (site / "page.js.gz").string() +
                           "'")
                              .c_str()),
              0);
    fs::last_write_time(site / "page.js", fs::last_write_time(site / "page.js.gz") + std::chrono::seconds(10));
    m_session.Stop();
    std::string error;
    ASSERT_TRUE(m_session.Start(site.string(), m_work.string(), error)) << error;
    const fs::path body = m_work / "body";
    const std::string headers = Fetch("page.js", body);
    ASSERT_NE(headers.find(" 200 "), std::string::npos) << headers;
    EXPECT_NE(headers.find("Content-Encoding: gzip"), std::string::npos) << headers;
    const std::string unpacked = (m_work / "unpacked").string();
    ASSERT_EQ(std::system(("gzip -dc '" + body.string() + "' > '" + unpacked + "'").c_str()), 0);
    EXPECT_EQ(ReadFile(unpacked), "var edited = true;\n");
}

TEST_F(WebServer, APortAlreadyTakenIsSaidSoWithExitCodeOne) {
    const std::string port = m_session.Url().substr(std::string("http://127.0.0.1:").size(),
                                                    m_session.Url().size() - 1 - std::string("http://127.0.0.1:").size());
    const fs::path out = m_work / "second.txt";
    const std::string command = std::string("python3 ") + ASTAR_WEB_SERVE_SCRIPT + " --port " + port + " " +
                                ASTAR_WEB_SITE_DIR + " >'" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string text = ReadFile(out);
    EXPECT_NE(text.find("port " + port + " is taken"), std::string::npos) << text;
    EXPECT_EQ(text.find("Traceback"), std::string::npos) << text;
}

}  // namespace
}  // namespace astar::web
