// The lab's pictures, traces and progress, run as a user runs them:
// `plan --png`, `scen --png-dir`, `run`/`demo --trace` and the progress line
// that shows on a terminal and nowhere else.

#include <gtest/gtest.h>
#include <pty.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "snapshot/search_picture.h"
#include "reference_astar.h"
#include "path/grid_astar.h"
#include "path/terrain_grid.h"
#include "strict_json.h"
#include "test_lab_support.h"
#include "trace_check.h"

namespace astar::test {
namespace {

using inspect::Rgb;

// The colours the README promises, as values of their own (not the
// painter's constants): floor white, walls the demo's 0.2 grey, open cells
// blue, closed cells yellow, the start a green disc, the goal white and black
// rings, the route red with black posts over the cell route in magenta.
namespace colors {
constexpr Rgb kFloor{255, 255, 255};
constexpr Rgb kWall{51, 51, 51};
constexpr Rgb kOpen{0, 0, 255};
constexpr Rgb kClosed{255, 255, 0};
constexpr Rgb kRoute{255, 0, 0};
constexpr Rgb kCellRoute{255, 0, 255};
constexpr Rgb kPost{0, 0, 0};
constexpr Rgb kStart{0, 200, 0};
constexpr Rgb kRingLight{255, 255, 255};
constexpr Rgb kRingDark{0, 0, 0};
}  // namespace colors

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
};

bool LoadPng(const std::string& path, Png& png) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 3);
    if (!data) return false;
    png.pixels.assign(data, data + static_cast<size_t>(png.width) * static_cast<size_t>(png.height) * 3);
    stbi_image_free(data);
    return true;
}

std::string Temp(const std::string& name) {
    return ::testing::TempDir() + "astar_inspect_" + std::to_string(::getpid()) + "_" + name;
}

std::string Describe(Rgb c) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
    return text;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line + "\n");
    return lines;
}

// --- plan --png ---------------------------------------------------------------

constexpr int kMap = 3;
constexpr GridCoord kFrom{3, 1};
constexpr GridCoord kTo{17, 15};
constexpr int kCell = 32;  // pixels a cell of the 20 x 20 grid

// The pixel at a cell's centre in the plan picture: column 0 at the left,
// row 0 at the bottom, as the demo's start view shows the grid.
void CentreOf(GridCoord cell, int& x, int& y) {
    x = cell.col * kCell + kCell / 2;
    y = (GRID_SIZE - 1 - cell.row) * kCell + kCell / 2;
}

TEST(LabPlanPicture, PaintsEveryCellAsTheSearchLeftIt) {
    const std::string path = Temp("plan.png");
    const LabResult result = RunLab("plan --map 3 --from 3,1 --to 17,15 --png " + path);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    Png png;
    ASSERT_TRUE(LoadPng(path, png));
    EXPECT_EQ(png.width, GRID_SIZE * kCell);
    EXPECT_EQ(png.height, GRID_SIZE * kCell);

    // The same search, run apart, says which cells were opened and closed.
    const WallGrid grid = MakeDemoMapGrid(kMap);
    std::vector<Rgb> expected(GRID_SIZE * GRID_SIZE, colors::kFloor);
    for (int row = 0; row < GRID_SIZE; ++row)
        for (int col = 0; col < GRID_SIZE; ++col)
            if (grid.IsWall(row, col)) expected[static_cast<size_t>(row * GRID_SIZE + col)] = colors::kWall;
    struct Painter {
        std::vector<Rgb>& cells;
        void Opened(GridCoord c) { cells[static_cast<size_t>(c.row * GRID_SIZE + c.col)] = colors::kOpen; }
        void Closed(GridCoord c) { cells[static_cast<size_t>(c.row * GRID_SIZE + c.col)] = colors::kClosed; }
    } painter{expected};
    test::ScanningAStar search;
    const GridRoute route = search.Search(grid, kFrom, SearchGoal{kTo, 1.0f, 0}, painter);
    ASSERT_TRUE(route.found);

    // Cells two or more cells away from the route show their colour at
    // their centre (nearer ones lie under lines, arrowheads and markers).
    int open = 0, closed = 0, walls = 0, floor = 0;
    for (int row = 0; row < GRID_SIZE; ++row) {
        for (int col = 0; col < GRID_SIZE; ++col) {
            bool nearRoute = false;
            for (const GridCoord& r : route.cells)
                nearRoute = nearRoute || (std::abs(r.row - row) <= 1 && std::abs(r.col - col) <= 1);
            if (nearRoute) continue;
            int x = 0, y = 0;
            CentreOf({row, col}, x, y);
            const Rgb want = expected[static_cast<size_t>(row * GRID_SIZE + col)];
            EXPECT_EQ(png.At(x, y), want) << "cell " << row << "," << col << ": " << Describe(png.At(x, y))
                                          << " instead of " << Describe(want);
            open += want == colors::kOpen;
            closed += want == colors::kClosed;
            walls += want == colors::kWall;
            floor += want == colors::kFloor;
        }
    }
    // The plan exercises every kind of cell.
    EXPECT_GT(open, 0);
    EXPECT_GT(closed, 0);
    EXPECT_GT(walls, 0);
    EXPECT_GT(floor, 0);

    // Start, goal and the waypoint posts of the route in between.
    int x = 0, y = 0;
    CentreOf(kFrom, x, y);
    EXPECT_EQ(png.At(x, y), colors::kStart);
    CentreOf(kTo, x, y);
    EXPECT_EQ(png.At(x, y), colors::kRingLight);
    EXPECT_EQ(png.At(x + 5, y), colors::kRingDark);  // the second ring of five, 16 pixels across
    for (size_t i = 1; i + 1 < route.cells.size(); ++i) {
        CentreOf(route.cells[i], x, y);
        EXPECT_EQ(png.At(x, y), colors::kPost) << "route cell " << i;
    }
    // Halfway between two consecutive route cells: the red line.
    for (size_t i = 1; i < route.cells.size(); ++i) {
        int ax = 0, ay = 0, bx = 0, by = 0;
        CentreOf(route.cells[i - 1], ax, ay);
        CentreOf(route.cells[i], bx, by);
        const Rgb middle = png.At((ax + bx) / 2, (ay + by) / 2);
        EXPECT_TRUE(middle == colors::kRoute) << "segment " << i << ": " << Describe(middle);
    }
    std::remove(path.c_str());
}

TEST(LabPlanPicture, ShowsTheCellRouteBeneathAPostProcessedOne) {
    const std::string path = Temp("smooth.png");
    const LabResult result = RunLab("plan --map 3 --from 3,1 --to 17,15 --rubberband --smooth --png " + path);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    Png png;
    ASSERT_TRUE(LoadPng(path, png));
    int magenta = 0, red = 0;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            magenta += png.At(x, y) == colors::kCellRoute;
            red += png.At(x, y) == colors::kRoute;
        }
    EXPECT_GT(magenta, 50);  // where the smoothed curve leaves the cell chain
    EXPECT_GT(red, 500);
    std::remove(path.c_str());
}

TEST(LabPlanPicture, AFloydWarshallPlanHasNoSearchedCells) {
    const std::string path = Temp("table.png");
    const LabResult result = RunLab("plan --map 3 --from 3,1 --to 17,15 --floyd-warshall --png " + path);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    Png png;
    ASSERT_TRUE(LoadPng(path, png));
    int searched = 0;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) searched += png.At(x, y) == colors::kClosed;
    EXPECT_EQ(searched, 0);
    std::remove(path.c_str());
}

TEST(LabPlanPicture, AnUnwritablePathIsUnwritableOutputAndPrintsNothing) {
    const LabResult result = RunLab("plan --map 3 --from 3,1 --to 17,15 --png /nonexistent-dir/plan.png");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.empty()) << result.out;
    EXPECT_NE(result.err.find("/nonexistent-dir/plan.png"), std::string::npos) << result.err;
    const LabResult missing = RunLab("plan --map 3 --from 3,1 --to 17,15 --png");
    EXPECT_EQ(missing.exitCode, 2);
}

// --- scen --png-dir --------------------------------------------------------------

// A 512 x 512 grid, mostly open, with three queries of which two claim a
// wrong optimum.
class LabScenPictures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string map = "type octile\nheight 512\nwidth 512\nmap\n";
        for (int row = 0; row < 512; ++row) {
            std::string line(512, '.');
            if (row % 16 == 8)
                for (int col = 0; col < 500; ++col) line[static_cast<size_t>(col)] = '@';
            map += line + "\n";
        }
        WriteFile(mapPath, map);
        WriteFile(scenPath,
                  "version 1\n"
                  "0\tbig.map\t512\t512\t2\t2\t3\t2\t1\n"  // right: one straight step
                  "0\tbig.map\t512\t512\t2\t2\t2\t500\t1\n"  // wrong optimum
                  "0\tbig.map\t512\t512\t10\t3\t4\t3\t2\n");  // wrong optimum
    }
    void TearDown() override {
        std::filesystem::remove_all(directory);
        std::remove(mapPath.c_str());
        std::remove(scenPath.c_str());
    }
    const std::string mapPath = Temp("big.map");
    const std::string scenPath = Temp("big.map.scen");
    const std::string directory = Temp("pictures") + "/nested";
};

TEST_F(LabScenPictures, WritesOneReadablePicturePerFailedQuery) {
    const LabResult result = RunLab("scen " + mapPath + " " + scenPath + " --png-dir " + directory);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.out.find("1 passed, 2 failed"), std::string::npos) << result.out;
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        files.insert(entry.path().filename().string());
    const std::string stem = std::filesystem::path(mapPath).filename().string();
    EXPECT_EQ(files, (std::set<std::string>{stem + "-line3.png", stem + "-line4.png"}));

    Png png;
    ASSERT_TRUE(LoadPng(directory + "/" + stem + "-line3.png", png));
    EXPECT_EQ(png.width, 1024);  // 2 pixels a cell
    EXPECT_EQ(png.height, 1024);
    // Row 0 at the top, as in the file: the wall row 8 spans x 0..999.
    EXPECT_EQ(png.At(100, 8 * 2 + 1), colors::kWall);
    int searchedInGap = 0;  // the gap at the row's right end, which the search went through
    for (int x = 1000; x < 1024; ++x)
        searchedInGap += png.At(x, 8 * 2 + 1) == colors::kClosed || png.At(x, 8 * 2 + 1) == colors::kRoute;
    EXPECT_GT(searchedInGap, 0);
    // The route runs down column 2 at first; start and goal stand out.
    int routePixels = 0;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) routePixels += png.At(x, y) == colors::kRoute;
    EXPECT_GT(routePixels, 2000);
    EXPECT_EQ(png.At(2 * 2 + 1, 2 * 2 + 1), colors::kStart);
    EXPECT_EQ(png.At(2 * 2 + 1, 500 * 2 + 1), colors::kRingLight);
}

TEST_F(LabScenPictures, ADirectoryThatCannotBeMadeIsUnwritableOutput) {
    WriteFile(Temp("plainfile"), "x");
    const LabResult result = RunLab("scen " + mapPath + " " + scenPath + " --png-dir " + Temp("plainfile") + "/sub");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.empty());
    EXPECT_NE(result.err.find("picture directory"), std::string::npos) << result.err;
    std::remove(Temp("plainfile").c_str());
}

// --- progress --------------------------------------------------------------------

// Runs the lab with standard error on a pseudo-terminal and standard output
// to /dev/null; returns what the terminal showed.
std::string RunLabOnTerminal(const std::vector<std::string>& arguments) {
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        std::FILE* devnull = std::freopen("/dev/null", "w", stdout);
        (void)devnull;
        std::vector<char*> argv{const_cast<char*>(ASTAR_LAB_PATH)};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(ASTAR_LAB_PATH, argv.data());
        std::_Exit(127);
    }
    std::string shown;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO once the child has gone
        shown.append(buffer, static_cast<size_t>(n));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    return shown;
}

TEST(LabProgress, ShowsOnATerminal) {
    const std::string shown =
        RunLabOnTerminal({"scen", DataFile("rooms40.map"), DataFile("rooms40.map.scen")});
    EXPECT_NE(shown.find("scen: "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" queries (100%)"), std::string::npos) << shown;
    // Cleared at the end.
    EXPECT_NE(shown.rfind("\r\033[K"), std::string::npos);

    const std::string run = RunLabOnTerminal({"run", "--frames", "600"});
    EXPECT_NE(run.find("run: 600 / 600 frames (100%)"), std::string::npos) << run;
}

TEST(LabProgress, NeverShowsWhenTheOutputIsNotATerminal) {
    const LabResult scen = RunLab("scen " + DataFile("rooms40.map") + " " + DataFile("rooms40.map.scen"));
    EXPECT_EQ(scen.exitCode, 0);
    EXPECT_TRUE(scen.err.empty()) << scen.err;
    EXPECT_EQ(scen.out.find('\r'), std::string::npos);
    const LabResult run = RunLab("run --frames 600");
    EXPECT_TRUE(run.err.empty()) << run.err;
}

// --- run / demo --trace -----------------------------------------------------------

TEST(LabTrace, TheDemosTraceIsValidJsonThatMatchesItsLog) {
    const std::string trace = Temp("demo.json");
    const std::string log = Temp("demo.log");
    const LabResult result = RunLab("demo --trace " + trace + " --log " + log);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    JsonValue document;
    std::string error;
    ASSERT_TRUE(StrictJson::Parse(ReadFile(trace), document, error)) << error;
    ExpectTraceMatchesLog(document, SplitLines(ReadFile(log)));
    std::remove(trace.c_str());
    std::remove(log.c_str());
}

TEST(LabTrace, ARunsTraceHoldsTheHerosFirstState) {
    const std::string trace = Temp("run.json");
    const LabResult result = RunLab("run --frames 120 --trace " + trace);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    JsonValue document;
    std::string error;
    ASSERT_TRUE(StrictJson::Parse(ReadFile(trace), document, error)) << error;
    const std::vector<const JsonValue*> events = CheckTraceShape(document);
    ASSERT_EQ(events.size(), 2u);  // STATE_Initialize from 0 to 2 s
    EXPECT_EQ((*events[0])["name"].text, "STATE_Initialize");
    EXPECT_EQ((*events[1])["ts"].number, 2000000.0);
    std::remove(trace.c_str());
}

TEST(LabTrace, AnUnwritableTraceFileIsReportedBeforeTheRun) {
    const LabResult result = RunLab("run --frames 100000000 --trace /nonexistent-dir/t.json");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot write trace file '/nonexistent-dir/t.json'"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace astar::test
