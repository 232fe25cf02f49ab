// End-to-end tests of astar-demo: the real program on a private X server,
// driven by script files, judged by the pixels of its screenshots.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "demo_process.h"
#include "demo_session.h"
#include "core/debug_output.h"
#include "core/version.h"
#include "hero_view.h"
#include "path/movement.h"
#include "world/body.h"
#include "png_image.h"
#include "shell/controls.h"
#include "shell/panel_text.h"
#include "shell/shell.h"
#include "terrain/terrain.h"
#include "view_math.h"
#include "virtual_display.h"
#include "world/database.h"
#include "world/frame_driver.h"

namespace astar::e2e {
namespace {

const Rgb kSky{63, 175, 255};
const Rgb kWhite{255, 255, 255};
const Rgb kBlue{0, 0, 255};
const Rgb kYellow{255, 255, 0};
const Rgb kRed{255, 0, 0};
const Rgb kWallTop{51, 51, 51};

constexpr const char* kTitle = "Tarnwick Project 2: A* Pathfinding";
constexpr int kClickFrame = 5;

class DemoEndToEnd : public DemoSession {
protected:
    DemoEndToEnd() : DemoSession("") {}
    std::string WriteScript(const std::string& name, const std::string& text) const {
        const std::string path = (m_dir / name).string();
        std::ofstream(path) << text;
        return path;
    }

    // Runs a script and loads the screenshots it names (in its folder).
    DemoRun RunScript(const std::string& text, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"--script", WriteScript("input.txt", text)};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunDemo(args);
    }
};

std::string Describe(const Rgb& c) {
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
    return text;
}

// The cells of the grid whose centre shows the colour.
int CountCells(const PngImage& image, const View& view, const Rgb& color, int tolerance = 12) {
    int count = 0;
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 20; ++col) {
            const Pixel p = view.Cell(row, col);
            if (image.Contains(p.x, p.y) && Near(image.At(p.x, p.y), color, tolerance)) ++count;
        }
    return count;
}

int CountInRect(const PngImage& image, int x0, int y0, int x1, int y1, const std::function<bool(const Rgb&)>& is) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (image.Contains(x, y) && is(image.At(x, y))) ++count;
    return count;
}

bool IsButtonFace(const Rgb& c) {
    // The buttons are grey, whatever lies under them.
    return std::abs(c.r - c.g) < 24 && std::abs(c.g - c.b) < 24 && c.r < 200 && c.r > 20;
}

// The hero's route from its start to (row, col), worked out by the
// simulation itself: the frames its search takes and the waypoints, the
// hero's place first.
struct PlannedRoute {
    long searchFrames = 0;
    std::vector<Vector3> points;
};

PlannedRoute PlanRoute(int row, int col, bool singleStep) {
    const DebugOutputSink previous = SetDebugOutputSink([](std::string_view) {});
    HeadlessWorld world(true);
    Database& database = Database::GetSingleton();
    if (!singleStep) database.SendMsgToAllObjects(MSG_SetSingleStep, MSG_Data(false));
    database.SendMsgToAllObjects(MSG_SetGoal, MSG_Data(Terrain::GetSingleton().GetCoordinates(row, col)));
    GameObject* hero = database.Find(database.FindIDByName("Hero1"));
    PlannedRoute route;
    while (hero->GetMovement()->GetMode() == MOVE_Searching && route.searchFrames < 5000) {
        world.RunFrame();
        ++route.searchFrames;
    }
    route.points.push_back(hero->GetBody()->GetPos());
    for (const Vector3& p : hero->GetMovement()->GetPath()) route.points.push_back(p);
    SetDebugOutputSink(previous);
    return route;
}

// The closed (yellow) cells after each frame of a single-step search to
// (row, col), as the simulation paints them, from the frame of the click on.
std::vector<std::vector<bool>> ClosedCellsByFrame(int row, int col) {
    const DebugOutputSink previous = SetDebugOutputSink([](std::string_view) {});
    HeadlessWorld world(true);
    Database& database = Database::GetSingleton();
    Terrain& terrain = Terrain::GetSingleton();
    database.SendMsgToAllObjects(MSG_SetGoal, MSG_Data(terrain.GetCoordinates(row, col)));
    GameObject* hero = database.Find(database.FindIDByName("Hero1"));
    std::vector<std::vector<bool>> frames;
    for (int frame = 0; frame < 5000 && (frames.empty() || hero->GetMovement()->GetMode() == MOVE_Searching); ++frame) {
        world.RunFrame();
        std::vector<bool> closed(400);
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 20; ++c) closed[static_cast<size_t>(r * 20 + c)] = terrain.GetColor(r, c) == DEBUG_COLOR_YELLOW;
        frames.push_back(closed);
    }
    SetDebugOutputSink(previous);
    return frames;
}

// Red pixels near the middle of every leg of the route.
void ExpectRouteDrawn(const PngImage& image, const View& view, const PlannedRoute& route) {
    ASSERT_GE(route.points.size(), 2u);
    const PixelRect hero = CharacterBox(view);
    for (size_t i = 1; i < route.points.size(); ++i) {
        const Vector3 a = route.points[i - 1], b = route.points[i];
        const Pixel middle = view.Project({(a.x + b.x) / 2.0, 0.01, (a.z + b.z) / 2.0});
        if (hero.Contains(middle)) continue;  // behind the character at its start
        EXPECT_GT(CountNear(image, middle, 4, kRed), 0) << "leg " << i << " at " << middle.x << "," << middle.y;
    }
}

TEST_F(DemoEndToEnd, TheWindowHasTheExactTitle) {
    DemoProcess demo(ASTAR_DEMO_PATH, Environment());
    ASSERT_TRUE(demo.Start({"--no-message-box"}, m_dir.string()));
    std::string tree;
    bool found = false;
    for (int i = 0; i < 300 && !found; ++i) {
        const std::string listing = (m_dir / "tree.txt").string();
        const std::string command = "DISPLAY=" + s_display->Name() + " xwininfo -root -tree > " + listing + " 2>&1";
        if (std::system(command.c_str()) == 0) {
            tree = ReadFile(listing);
            found = tree.find(std::string("\"") + kTitle + "\"") != std::string::npos;
        }
        if (!found) usleep(100 * 1000);
    }
    const DemoRun run = demo.Finish();
    EXPECT_TRUE(found) << tree;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(std::string("window: \"") + kTitle + "\" 640x480"), std::string::npos) << run.out;
}

TEST_F(DemoEndToEnd, TheFirstFrameShowsTheSkyTheWhiteTilesTheTextAndThePanel) {
    const DemoRun run = RunScript(Frame(0, "screenshot first.png") + Frame(1, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const PngImage image = Shot("first.png");
    ASSERT_EQ(image.Width(), 640);
    ASSERT_EQ(image.Height(), 480);

    // Sky beyond the floor, at the window's left edge.
    for (const Pixel p : {Pixel{10, 300}, Pixel{20, 470}, Pixel{630, 470}})
        EXPECT_TRUE(Near(image.At(p.x, p.y), kSky, 3)) << p.x << "," << p.y << " " << Describe(image.At(p.x, p.y));

    // The wall-free map: every visible cell left of the panel is a white tile.
    const View view = StartView();
    int visible = 0;
    int white = 0;
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 20; ++col) {
            const Pixel p = view.Cell(row, col);
            if (!image.Contains(p.x, p.y) || p.x >= 640 - 170 || p.y < 120) continue;
            if (CharacterBox(view).Contains(p)) continue;  // where the hero stands
            ++visible;
            if (Near(image.At(p.x, p.y), kWhite, 8)) ++white;
        }
    EXPECT_GT(visible, 200);
    EXPECT_EQ(white, visible);

    // The settings text in black at the top left.
    EXPECT_GT(CountInRect(image, 5, 5, 200, 80, [](const Rgb& c) { return c.r < 40 && c.g < 40 && c.b < 40; }), 100);
    // The nine buttons at (width - 170 + 45, 10 + 26 i), 120 x 24.
    for (int i = 0; i < 9; ++i) {
        const int x0 = 640 - 170 + 45;
        const int y0 = 10 + 26 * i;
        EXPECT_GT(CountInRect(image, x0 + 2, y0 + 2, x0 + 118, y0 + 22, IsButtonFace), 600) << "button " << i;
    }
    // Nothing of the panel left of its place.
    EXPECT_EQ(CountInRect(image, 400, 12, 470, 30, IsButtonFace), 0);
}

TEST_F(DemoEndToEnd, ASingleStepSearchPaintsCellsFrameByFrameAndTheRouteFollows) {
    const View view = StartView();
    const int row = 15, col = 10;
    const Pixel click = view.Cell(row, col);
    const PlannedRoute route = PlanRoute(row, col, true);
    ASSERT_GT(route.searchFrames, 5);
    const long done = kClickFrame + route.searchFrames + 3;
    const DemoRun run = RunScript(Frame(kClickFrame, "click " + std::to_string(click.x) + " " + std::to_string(click.y)) +
                                  Frame(kClickFrame, "screenshot s0.png") + Frame(kClickFrame + 1, "screenshot s1.png") +
                                  Frame(kClickFrame + 2, "screenshot s2.png") + Frame(done, "screenshot done.png") +
                                  Frame(done + 1, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const PngImage s0 = Shot("s0.png"), s1 = Shot("s1.png"), s2 = Shot("s2.png"), end = Shot("done.png");

    // One more closed (yellow) cell each frame, open (blue) cells around them.
    const int y0 = CountCells(s0, view, kYellow), y1 = CountCells(s1, view, kYellow), y2 = CountCells(s2, view, kYellow);
    // The first closed cell is the hero's own; the character covers its middle.
    EXPECT_GT(CountNear(s0, view.Cell(2, 2), 12, kYellow, 12), 0);
    EXPECT_GT(y1, y0);
    EXPECT_GT(y2, y1);
    // Exactly: the three pictures show the closed cells of three frames in a
    // row of the simulation's search, which closes one cell a frame; cells
    // whose middle the character covers are not judged.
    const std::vector<std::vector<bool>> closed = ClosedCellsByFrame(row, col);
    const PixelRect hero = CharacterBox(view);
    const auto shows = [&](const PngImage& image, const std::vector<bool>& cells) {
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 20; ++c) {
                const Pixel p = view.Cell(r, c);
                if (!image.Contains(p.x, p.y) || hero.Contains(p)) continue;
                if (Near(image.At(p.x, p.y), kYellow, 12) != cells[static_cast<size_t>(r * 20 + c)]) return false;
            }
        return true;
    };
    size_t first = 0;
    while (first < closed.size() && !shows(s0, closed[first])) ++first;
    ASSERT_LT(first + 2, closed.size()) << "the first picture matches no frame of the search";
    EXPECT_TRUE(shows(s1, closed[first + 1])) << "frame after " << first;
    EXPECT_TRUE(shows(s2, closed[first + 2])) << "second frame after " << first;
    const auto count = [](const std::vector<bool>& cells) { return std::count(cells.begin(), cells.end(), true); };
    EXPECT_EQ(count(closed[first + 1]), count(closed[first]) + 1);
    EXPECT_EQ(count(closed[first + 2]), count(closed[first]) + 2);
    EXPECT_GT(CountCells(s1, view, kBlue), 0);
    // The route is not there while the search runs...
    EXPECT_EQ(CountInRect(s1, 0, 0, 470, 480, [](const Rgb& c) { return c.r > 200 && c.g < 40 && c.b < 40; }), 0);
    // ...and is drawn in red once it has ended, reaching the clicked cell.
    EXPECT_GT(CountNear(end, click, 12, kRed), 3);
    ExpectRouteDrawn(end, view, route);
}

TEST_F(DemoEndToEnd, WithoutSingleStepTheRouteAppearsAtOnceAndEndsAtTheClickedCell) {
    const View view = StartView();
    const int row = 16, col = 6;
    const Pixel click = view.Cell(row, col);
    const DemoRun run =
        RunScript(Frame(1, "key P") + Frame(kClickFrame, "click " + std::to_string(click.x) + " " + std::to_string(click.y)) +
                  Frame(kClickFrame, "screenshot route.png") + Frame(kClickFrame + 1, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const PngImage image = Shot("route.png");
    // Red within the clicked cell (the last arrow's head) ...
    EXPECT_GT(CountNear(image, click, 10, kRed), 3);
    // ... and on the way from the hero, but none at cells far from the route.
    ExpectRouteDrawn(image, view, PlanRoute(row, col, false));
    EXPECT_EQ(CountNear(image, view.Cell(16, 16), 12, kRed), 0);
    EXPECT_EQ(CountNear(image, view.Cell(3, 15), 12, kRed), 0);
}

// The settings lines of the panel (the state list below them left out)
// that Shell::PanelText() gives at the start and after each of the presses,
// on a world of the simulation's own (whose map index is the demo's).
std::vector<std::vector<front::TextLine>> SettingsTextAfter(const std::vector<std::vector<int>>& presses) {
    const DebugOutputSink previous = SetDebugOutputSink([](std::string_view) {});
    HeadlessWorld world(true);
    front::Shell shell;
    std::vector<std::vector<front::TextLine>> texts;
    for (const std::vector<int>& step : presses) {
        for (const int control : step) shell.OnGuiEvent(control);
        std::vector<front::TextLine> lines;
        for (const front::TextLine& line : shell.PanelText())
            if (line.y == front::kPanelTextTop + front::kSettingsLineStep * static_cast<int>(lines.size()))
                lines.push_back(line);
        texts.push_back(lines);
    }
    SetDebugOutputSink(previous);
    return texts;
}

std::string Joined(const std::vector<front::TextLine>& lines) {
    std::string text;
    for (const front::TextLine& line : lines) text += line.text + "\n";
    return text;
}

// Behind the settings text lie the sky, the floor's wood and white tiles:
// each of their pixels has a channel of at least 82 (the darkest wood, looked
// at in the start view). Less a margin:
constexpr int kPanelBackgroundBrightest = 72;

// The pixels of the settings text's rectangle where the demo's picture cannot
// be these lines drawn in black over its background. Drawn over white, the
// glyphs' coverage a leaves 255 (1 - a) in each channel; over a background
// B they leave B (1 - a). So each of the demo's channels is at most the
// white picture's (ink where a glyph is; 2 for the rounding of the blend),
// and its brightest channel at least kPanelBackgroundBrightest / 255 of it
// (no ink where no glyph is).
int TextMismatches(const PngImage& demo, const PngImage& white, int x1, int y1, std::string& where) {
    int mismatches = 0;
    for (int y = 0; y < y1; ++y)
        for (int x = 0; x < x1; ++x) {
            const Rgb d = demo.At(x, y), w = white.At(x, y);
            const bool inkWhereAGlyphIs = d.r <= w.r + 2 && d.g <= w.g + 2 && d.b <= w.b + 2;
            const int brightest = std::max({d.r, d.g, d.b});
            const bool noInkElsewhere =
                255 * brightest >= kPanelBackgroundBrightest * std::min({w.r, w.g, w.b}) - 2 * 255;
            if (inkWhereAGlyphIs && noInkElsewhere) continue;
            if (mismatches++ == 0) {
                std::ostringstream text;
                text << x << "," << y << " " << Describe(d) << " against " << Describe(w);
                where = text.str();
            }
        }
    return mismatches;
}

// After each settings toggle (and toggling back) the picture shows, where
// PanelText() places them, exactly the settings lines it gives: those lines
// drawn by the demo's text writer over white match the demo's picture pixel
// for pixel, so "On" for "Off" or a wrong weight fails.
TEST_F(DemoEndToEnd, ThePanelShowsTheSettingsLinesThatPanelTextGives) {
    const DemoRun run = RunScript(Frame(1, "screenshot p0.png") + Frame(2, "key P") + Frame(3, "screenshot p1.png") +
                                  Frame(4, "key S") + Frame(5, "screenshot p2.png") + Frame(6, "key W") +
                                  Frame(7, "screenshot p3.png") + Frame(8, "key P") + Frame(9, "key S") +
                                  Frame(10, "screenshot p4.png") + Frame(11, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    using front::IDC_TOGGLE_SINGLE_STEP, front::IDC_TOGGLE_SMOOTHING, front::IDC_TOGGLE_WEIGHT;
    // The same presses as the keys P, S, W and P with S.
    const std::vector<std::vector<front::TextLine>> texts =
        SettingsTextAfter({{},
                           {IDC_TOGGLE_SINGLE_STEP},
                           {IDC_TOGGLE_SMOOTHING},
                           {IDC_TOGGLE_WEIGHT},
                           {IDC_TOGGLE_SINGLE_STEP, IDC_TOGGLE_SMOOTHING}});
    const char* const kShots[] = {"p0.png", "p1.png", "p2.png", "p3.png", "p4.png"};
    ASSERT_EQ(texts.size(), std::size(kShots));
    for (size_t step = 0; step < texts.size(); ++step) {
        const std::vector<front::TextLine>& lines = texts[step];
        ASSERT_GE(lines.size(), 5u) << "step " << step;
        if (step > 0) {
            EXPECT_NE(Joined(lines), Joined(texts[step - 1])) << "step " << step << " changes no line";
        }
        const std::string linesFile = (m_dir / ("lines" + std::to_string(step) + ".txt")).string();
        {
            std::ofstream out(linesFile);
            for (const front::TextLine& line : lines)
                out << line.x << ' ' << line.y << ' ' << line.color.r << ' ' << line.color.g << ' ' << line.color.b << ' '
                    << line.color.a << ' ' << line.text << '\n';
            ASSERT_TRUE(out.good()) << linesFile;
        }
        const std::string whiteName = "white" + std::to_string(step) + ".png";
        DemoProcess writer(ASTAR_TEXT_LINES_PATH, Environment());
        const DemoRun drawn = writer.Run({linesFile, whiteName}, m_dir.string());
        ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
        const PngImage demo = Shot(std::string(kShots[step]));
        const PngImage white = Shot(whiteName);
        ASSERT_TRUE(SameSize(demo, white));
        // The settings text's rectangle: narrower than 300 pixels, down to the
        // last line's text cell, above the state list.
        const int bottom = lines.back().y + 15;
        std::string where;
        EXPECT_EQ(TextMismatches(demo, white, 300, bottom, where), 0) << "step " << step << ", first at " << where;
    }
}

TEST_F(DemoEndToEnd, NextMapShowsDarkWallBlocks) {
    const DemoRun run = RunScript(Frame(0, "screenshot before.png") + Frame(2, "key N") + Frame(3, "screenshot walls.png") +
                                  Frame(4, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const View view = StartView();
    auto isWallTop = [](const Rgb& c) { return Near(c, kWallTop, 10); };
    // Before: no wall anywhere (the character's dark hair and shoes aside).
    const PngImage before = Shot("before.png");
    const PixelRect hero = CharacterBox(view);
    int wallPixels = 0;
    for (int y = 100; y < 480; ++y)
        for (int x = 0; x < 470; ++x)
            if (!hero.Contains({x, y}) && isWallTop(before.At(x, y))) ++wallPixels;
    EXPECT_EQ(wallPixels, 0);
    const PngImage walls = Shot("walls.png");
    EXPECT_GT(CountInRect(walls, 0, 100, 470, 480, isWallTop), 400);
    EXPECT_GT(CountCells(walls, view, kWhite, 8), 50);  // the floor cells stay white
}

TEST_F(DemoEndToEnd, AClickOnAButtonPressesItAndPicksNothing) {
    // The middle of "(N)ext Map": panel at 640 - 170, button at (45, 10), 120 x 24.
    const DemoRun run = RunScript(Frame(2, "click 575 22") + Frame(4, "screenshot after.png") + Frame(5, "quit"),
                                  {"--log", "log.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string log = ReadFile((m_dir / "log.txt").string());
    EXPECT_NE(log.find("MSG_MapChange"), std::string::npos) << log;
    EXPECT_EQ(log.find("MSG_SetGoal"), std::string::npos) << log;
    auto isWallTop = [](const Rgb& c) { return Near(c, kWallTop, 10); };
    EXPECT_GT(CountInRect(Shot("after.png"), 0, 100, 470, 480, isWallTop), 400);
}

// The grid's part of the window, left of the panel and below the text; the
// place of the loitering character (which moves) left out when asked.
int DifferingPixels(const PngImage& a, const PngImage& b, bool withoutHero = false) {
    EXPECT_TRUE(SameSize(a, b));
    if (!SameSize(a, b)) return a.Width() * a.Height();
    const PixelRect hero = CharacterBox(StartView(a.Width(), a.Height()));
    int differ = 0;
    for (int y = 110; y < a.Height(); ++y)
        for (int x = 0; x < a.Width() - 170; ++x)
            if (!(withoutHero && hero.Contains({x, y})) && !Near(a.At(x, y), b.At(x, y), 0)) ++differ;
    return differ;
}

TEST_F(DemoEndToEnd, HotkeysAndF10LeaveTheViewWhileArrowsMoveIt) {
    std::string script = Frame(0, "screenshot start.png") + Frame(1, "key W") + Frame(2, "key F10") +
                         Frame(3, "key S") + Frame(4, "screenshot keys.png");
    for (long frame = 5; frame < 25; ++frame) script += Frame(frame, "key Up");
    script += Frame(26, "screenshot moved.png") + Frame(27, "quit");
    const DemoRun run = RunScript(script, {"--log", "log.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string log = ReadFile((m_dir / "log.txt").string());
    EXPECT_NE(log.find("MSG_SetHeuristicWeight"), std::string::npos) << log;
    EXPECT_NE(log.find("MSG_Reset"), std::string::npos) << log;
    EXPECT_NE(log.find("MSG_SetSmoothing"), std::string::npos) << log;
    const PngImage start = Shot("start.png");
    EXPECT_EQ(DifferingPixels(start, Shot("keys.png"), true), 0);
    EXPECT_GT(DifferingPixels(start, Shot("moved.png")), 20000);
}

TEST_F(DemoEndToEnd, KeysAndClicksWithAModifierAreNotTheBareOnesAndAreRecordedWithIt) {
    const View view = StartView();
    const Pixel cell = view.Cell(12, 14);
    const std::string at = std::to_string(cell.x) + " " + std::to_string(cell.y);
    const std::string record = (m_dir / "recorded.txt").string();
    const DemoRun run = RunScript(Frame(1, "key ctrl+S") + Frame(2, "key alt+W") + Frame(3, "key shift+F10") +
                                      Frame(4, "click " + at + " alt") + Frame(5, "press " + at + " shift") +
                                      Frame(6, "move " + std::to_string(cell.x + 40) + " " + std::to_string(cell.y)) +
                                      Frame(7, "release " + std::to_string(cell.x + 40) + " " + std::to_string(cell.y)) +
                                      Frame(8, "key ]") + Frame(8, "drop none.map") + Frame(9, "report state.json") +
                                      Frame(10, "quit"),
                                  {"--log", "log.txt", "--record", record});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string log = ReadFile((m_dir / "log.txt").string());
    for (const char* message : {"MSG_SetSmoothing", "MSG_SetHeuristicWeight", "MSG_Reset", "MSG_SetGoal"})
        EXPECT_EQ(log.find(message), std::string::npos) << message << "\n" << log;
    // Ctrl+S saves the map; the missing file is refused by name; the report is written.
    EXPECT_NE(run.out.find("map saved: astar-"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("none.map: cannot be read"), std::string::npos) << run.err;
    EXPECT_NE(ReadFile((m_dir / "state.json").string()).find("\"name\": \"built-in 14\""), std::string::npos);
    const std::string lines = ReadFile(record);
    for (const std::string& line : {std::string("1 key ctrl+S"), std::string("2 key alt+W"),
                                    std::string("3 key shift+F10"), "4 click " + at + " alt", "5 press " + at + " shift",
                                    "7 release " + std::to_string(cell.x + 40) + " " + std::to_string(cell.y),
                                    std::string("8 key ]"), std::string("8 drop none.map")})
        EXPECT_NE(lines.find(line + "\n"), std::string::npos) << line << "\n" << lines;
}

TEST_F(DemoEndToEnd, AfterAResizeThePanelSitsAtTheNewRightEdge) {
    // 800 x 450 is wider than the start's 4 : 3.
    const DemoRun run = RunScript(Frame(2, "resize 800 450") + Frame(8, "screenshot big.png") + Frame(9, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const PngImage image = Shot("big.png");
    ASSERT_EQ(image.Width(), 800);
    ASSERT_EQ(image.Height(), 450);
    for (int i = 0; i < 9; ++i) {
        const int x0 = 800 - 170 + 45;
        const int y0 = 10 + 26 * i;
        EXPECT_GT(CountInRect(image, x0 + 2, y0 + 2, x0 + 118, y0 + 22, IsButtonFace), 600) << "button " << i;
    }
    // The old place shows no button any more.
    EXPECT_LT(CountInRect(image, 640 - 170 + 47, 12, 640 - 170 + 90, 30, IsButtonFace), 50);
    // The projection follows the new aspect: cell centres are where an
    // 800 x 450 view puts them, and the grid's edges where it puts them,
    // not where a 4 : 3 picture stretched to the window would have them.
    const View view = StartView(800, 450);
    EXPECT_GT(CountCells(image, view, kWhite, 8), 250);
    const auto isTile = [&](Vec3 at) {
        const Pixel p = view.Project(at);
        return image.Contains(p.x, p.y) && Near(image.At(p.x, p.y), kWhite, 8);
    };
    const View stretched = StartView(800, 600);
    for (const double x : {0.01, 0.99}) {
        EXPECT_TRUE(isTile({x, 0.005, 0.5})) << "edge " << x;
        EXPECT_FALSE(isTile({x < 0.5 ? -0.02 : 1.02, 0.005, 0.5})) << "beyond " << x;
    }
    // The stretched picture's grid edge would be elsewhere by several pixels.
    EXPECT_GT(std::abs(view.Project({0.0, 0.005, 0.5}).x - stretched.Project({0.0, 0.005, 0.5}).x), 5);
}

// The walls of the map that one press of "(N)ext Map" shows.
std::vector<bool> SecondMapWalls() {
    const DebugOutputSink previous = SetDebugOutputSink([](std::string_view) {});
    HeadlessWorld world(true);
    Terrain& terrain = Terrain::GetSingleton();
    terrain.NextMap();
    std::vector<bool> walls(400);
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 20; ++col) walls[static_cast<size_t>(row * 20 + col)] = terrain.IsWall(row, col);
    SetDebugOutputSink(previous);
    return walls;
}

bool IsDarkGrey(const Rgb& c) { return c.r < 170 && std::abs(c.r - c.g) < 8 && std::abs(c.g - c.b) < 8; }

// The share of visible cells whose centre shows what the map has there:
// a white tile for floor, a grey block for a wall. A mirrored or turned
// picture matches far fewer.
double MapAgreement(const PngImage& image, const View& view, const std::vector<bool>& walls, bool flipColumns) {
    int agree = 0;
    int total = 0;
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 20; ++col) {
            const Pixel p = view.Cell(row, col);
            if (!image.Contains(p.x, p.y) || p.x >= image.Width() - 170 || p.y < 110) continue;
            if (row <= 3 && col <= 3) continue;  // around the hero
            ++total;
            const bool wall = walls[static_cast<size_t>(row * 20 + (flipColumns ? 19 - col : col))];
            const Rgb c = image.At(p.x, p.y);
            if (wall ? IsDarkGrey(c) : Near(c, kWhite, 8)) ++agree;
        }
    return total > 0 ? static_cast<double>(agree) / total : 0.0;
}

TEST_F(DemoEndToEnd, BothViewsShowTheMapUnmirrored) {
    const DemoRun run = RunScript(Frame(1, "key N") + Frame(2, "screenshot start.png") + Frame(3, "key C") +
                                  Frame(4, "screenshot angled.png") + Frame(5, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<bool> walls = SecondMapWalls();
    const PngImage start = Shot("start.png");
    const PngImage angled = Shot("angled.png");
    // Start view: column 0 at the left, row 0 at the bottom.
    EXPECT_LT(StartView().Cell(0, 0).x, StartView().Cell(0, 19).x);
    EXPECT_GT(StartView().Cell(0, 0).y, StartView().Cell(19, 0).y);
    EXPECT_GT(MapAgreement(start, StartView(), walls, false), 0.97);
    EXPECT_LT(MapAgreement(start, StartView(), walls, true), 0.9);
    // Angled view: the viewer stands beyond row 0, which is nearest.
    EXPECT_GT(AngledView().Cell(0, 10).y, AngledView().Cell(19, 10).y);
    EXPECT_GT(MapAgreement(angled, AngledView(), walls, false), 0.9);
    EXPECT_LT(MapAgreement(angled, AngledView(), walls, true), 0.85);
}

TEST_F(DemoEndToEnd, TheFrameworkCallsTheDeviceCallbacksInTheirOrder) {
    DemoProcess program(ASTAR_LIFECYCLE_PATH, Environment());
    const DemoRun run = program.Run({}, m_dir.string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 6u) << run.out;
    // Created, then reset at the start size, before any frame.
    EXPECT_EQ(lines[0], "acceptable");
    EXPECT_EQ(lines[1], "created");
    EXPECT_EQ(lines[2], "reset 640 480");
    EXPECT_EQ(lines[3], "move 0 0.2500 0.2500");
    EXPECT_EQ(lines[4], "render 0");
    // Each frame: move then render; the resize is a lost and a reset at the
    // new size between two frames; the end is lost then destroyed.
    long expectedFrame = 0;
    int resets = 0;
    bool sawLostBeforeReset = false;
    for (size_t i = 3; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.rfind("move ", 0) == 0) {
            EXPECT_EQ(std::stol(line.substr(5)), expectedFrame) << run.out;
            ASSERT_LT(i + 1, lines.size());
            EXPECT_EQ(lines[i + 1], "render " + std::to_string(expectedFrame)) << run.out;
            ++expectedFrame;
        } else if (line == "lost") {
            sawLostBeforeReset = i + 1 < lines.size() && lines[i + 1].rfind("reset ", 0) == 0;
        } else if (line.rfind("reset ", 0) == 0) {
            EXPECT_TRUE(sawLostBeforeReset) << run.out;
            EXPECT_EQ(line, "reset 800 600");
            ++resets;
        }
    }
    EXPECT_EQ(resets, 1) << run.out;
    // The quit asked for at frame 7 still finishes that frame.
    EXPECT_EQ(expectedFrame, 8) << run.out;
    ASSERT_GE(lines.size(), 3u);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[lines.size() - 4], "run end");
    EXPECT_EQ(lines[lines.size() - 3], "lost");
    EXPECT_EQ(lines[lines.size() - 2], "destroyed");
    EXPECT_EQ(lines[lines.size() - 1], "end 8");
}

// Frame() is one turn of the loop (a browser's loop calls it): true while
// the loop goes on, false at the frame that ends it and at every call after.
TEST_F(DemoEndToEnd, FrameRunsOneFrameACallAndReturnsFalseAtTheLastOne) {
    struct Case {
        std::vector<std::string> args;
        long frames;  // frames drawn, each one Frame() call
    };
    const Case cases[] = {
        {{"frames", "1"}, 1},
        {{"frames", "5"}, 5},
        {{"frames", "50", "quit-at", "2"}, 3},  // the quit still finishes its frame
    };
    for (const Case& c : cases) {
        DemoProcess program(ASTAR_LIFECYCLE_PATH, Environment());
        const DemoRun run = program.Run(c.args, m_dir.string());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> expected = {"acceptable", "created", "reset 640 480"};
        for (long f = 0; f < c.frames; ++f) {
            char move[64];
            std::snprintf(move, sizeof move, "move %ld %.4f 0.2500", f, 0.25 * static_cast<double>(f + 1));
            expected.push_back(move);
            expected.push_back("render " + std::to_string(f));
            expected.push_back(f + 1 < c.frames ? "frame true" : "frame false");
        }
        for (const char* tail : {"again false", "lost", "destroyed"}) expected.push_back(tail);
        expected.push_back("end " + std::to_string(c.frames));
        std::vector<std::string> lines;
        std::istringstream in(run.out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        EXPECT_EQ(lines, expected) << c.args[1];
    }
}

TEST_F(DemoEndToEnd, AMalformedScriptLineIsAnErrorNamingTheFileAndLine) {
    const std::string script = WriteScript("bad.txt", "# comment\n3 click 10\n");
    const DemoRun run = RunDemo({"--script", script});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("bad.txt:2:"), std::string::npos) << run.err;
}

// The program as a shell runs it: exit codes and the messages that say why.
TEST_F(DemoEndToEnd, TheCommandLineEndsWithTheExitCodeAndMessageItPromises) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        bool onStandardOutput;  // else on standard error
        std::string text;
    };
    const Case cases[] = {
        {{"--bogus"}, 2, false, "unknown option '--bogus'"},
        {{"--help"}, 0, true, "--full-redraw"},
        {{"--frames", "3", "--log", "/nonexistent/folder/log.txt"}, 1, false, "/nonexistent/folder/log.txt"},
        {{"--frames", "3", "--record", "/nonexistent/folder/input.txt"}, 1, false, "/nonexistent/folder/input.txt"},
    };
    for (const Case& c : cases) {
        const DemoRun run = RunDemo(c.args);
        const std::string what = c.args[c.args.size() > 2 ? 2 : 0];
        EXPECT_EQ(run.exitCode, c.exitCode) << what << ": " << run.err;
        EXPECT_NE((c.onStandardOutput ? run.out : run.err).find(c.text), std::string::npos)
            << what << ": " << run.out << run.err;
    }
    // --help names every option on standard output and nothing on standard error.
    const DemoRun help = RunDemo({"--help"});
    EXPECT_EQ(help.out.rfind("Usage: astar-demo [options]", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
}

TEST_F(DemoEndToEnd, TheBaselineRunsAndPrintsItsFrameRate) {
    const DemoRun run = RunDemo({"--baseline", "--frames", "20", "--stats"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // "frames 20, 258.7 fps" and the table of frame figures.
    double fps = 0.0;
    int frames = 0;
    ASSERT_EQ(std::sscanf(run.out.c_str(), "frames %d, %lf fps", &frames, &fps), 2) << run.out;
    EXPECT_EQ(frames, 20);
    EXPECT_GT(fps, 0.0);
    EXPECT_NE(run.out.find("whole frame"), std::string::npos) << run.out;
}

TEST_F(DemoEndToEnd, ARecordedSessionReplaysToTheSamePicture) {
    const View view = StartView();
    const Pixel click = view.Cell(12, 14);
    const std::string record = (m_dir / "recorded.txt").string();
    const DemoRun first = RunScript(Frame(2, "key H") + Frame(3, "key P") + Frame(4, "key N") +
                                        Frame(6, "click " + std::to_string(click.x) + " " + std::to_string(click.y)) +
                                        Frame(40, "quit"),
                                    {"--record", record, "--screenshot", "original.png"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const DemoRun replay = RunDemo({"--script", record, "--screenshot", "replayed.png"});
    ASSERT_EQ(replay.exitCode, 0) << replay.err << ReadFile(record);
    const PngImage a = Shot("original.png");
    const PngImage b = Shot("replayed.png");
    ASSERT_TRUE(SameSize(a, b));
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!Near(a.At(x, y), b.At(x, y), 0)) ++differ;
    EXPECT_EQ(differ, 0) << ReadFile(record);
}

// Without vsync the demo keeps its back buffer and redraws only what changed;
// frame by frame the picture must be the one of drawing everything: through
// a search painted cell by cell, the walk, a new view, the inspector, a
// resize and a change of speed.
TEST_F(DemoEndToEnd, RedrawingOnlyWhatChangedShowsEveryFrameAsDrawingItAllDoes) {
    const View view = StartView();
    const Pixel click = view.Cell(15, 13);
    const std::vector<int> shots = {3, 7, 9, 12, 20, 35, 47, 52, 58, 63, 70, 80, 95};
    constexpr int kInspectorFrame = 50;
    const auto script = [&](const std::string& prefix) {
        std::multimap<int, std::string> events = {
            {2, "key N"},  {5, "click " + std::to_string(click.x) + " " + std::to_string(click.y)},
            {45, "key C"}, {kInspectorFrame, "key F1"}, {60, "resize 800 600"}, {75, "key A"}, {100, "quit"}};
        for (int frame : shots) events.insert({frame, "screenshot " + prefix + std::to_string(frame) + ".png"});
        std::string text;
        for (const auto& [frame, event] : events) text += Frame(frame, event);
        return text;
    };
    const DemoRun part = RunScript(script("part-"), {"--no-vsync", "--stats"});
    ASSERT_EQ(part.exitCode, 0) << part.err;
    const DemoRun full = RunScript(script("full-"), {"--no-vsync", "--full-redraw"});
    ASSERT_EQ(full.exitCode, 0) << full.err;
    // The kept back buffer is there (Xvfb's GLX has the copy), so most frames
    // drew a part of the window only.
    EXPECT_NE(part.out.find("window redrawn: median"), std::string::npos) << part.out;
    for (int frame : shots) {
        const PngImage a = Shot("part-" + std::to_string(frame) + ".png");
        const PngImage b = Shot("full-" + std::to_string(frame) + ".png");
        ASSERT_TRUE(SameSize(a, b)) << "frame " << frame;
        int differ = 0, x0 = a.Width(), y0 = a.Height(), x1 = -1, y1 = -1;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (!Near(a.At(x, y), b.At(x, y), 0)) {
                    ++differ;
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        // Under --fixed-dt the inspector's live figures (the frame plot,
        // the planning line) are the step and counts, so nothing may differ.
        EXPECT_EQ(differ, 0) << "frame " << frame << ": " << differ << " pixels in (" << x0 << ", " << y0 << ") - ("
                             << x1 << ", " << y1 << ")";
    }
}

// A copy of the program with a media folder of the test's making, so that
// the build tree's media are out of reach.
std::string IsolatedProgram(const fs::path& dir) {
    const fs::path program = dir / "bin" / "astar-demo";
    fs::create_directories(dir / "bin" / "media");
    fs::copy_file(ASTAR_DEMO_PATH, program, fs::copy_options::overwrite_existing);
    return program.string();
}

TEST_F(DemoEndToEnd, AMissingFloorTextureEndsWithAMessageNamingIt) {
    const std::string program = IsolatedProgram(m_dir);
    fs::copy_file(fs::path(ASTAR_MEDIA_BUILD_DIR) / "Troupe.fx", m_dir / "bin" / "media" / "Troupe.fx");
    const DemoRun run = RunDemo({"--frames", "3"}, program);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("floor.jpg"), std::string::npos) << run.err;
}

TEST_F(DemoEndToEnd, AMissingEffectFileEndsWithAMessageNamingIt) {
    const std::string program = IsolatedProgram(m_dir);
    fs::copy_file(fs::path(ASTAR_MEDIA_BUILD_DIR) / "floor.jpg", m_dir / "bin" / "media" / "floor.jpg");
    const DemoRun run = RunDemo({"--frames", "3"}, program);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Troupe.fx"), std::string::npos) << run.err;
}

TEST_F(DemoEndToEnd, AnEffectThatDoesNotCompileEndsWithTheCompilersLog) {
    const std::string program = IsolatedProgram(m_dir);
    fs::copy_file(fs::path(ASTAR_MEDIA_BUILD_DIR) / "floor.jpg", m_dir / "bin" / "media" / "floor.jpg");
    std::string effect = ReadFile((fs::path(ASTAR_MEDIA_BUILD_DIR) / "Troupe.fx").string());
    const size_t main = effect.find("void main");
    ASSERT_NE(main, std::string::npos);
    effect.insert(main, "this is not GLSL;\n");
    std::ofstream(m_dir / "bin" / "media" / "Troupe.fx") << effect;
    const DemoRun run = RunDemo({"--frames", "3"}, program);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Troupe.fx"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("error"), std::string::npos) << run.err;
}

TEST_F(DemoEndToEnd, NoDisplayEndsWithAMessage) {
    std::vector<std::string> env = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                    std::string("LSAN_OPTIONS=suppressions=") + ASTAR_E2E_LSAN_SUPPRESSIONS};
    AddDriverPreload(env);
    DemoProcess demo(ASTAR_DEMO_PATH, env);
    const DemoRun run = demo.Run({"--no-message-box", "--frames", "3"}, m_dir.string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("display"), std::string::npos) << run.err;
}

TEST_F(DemoEndToEnd, VersionPrintsTheLibrarysVersionWithoutAWindow) {
    std::vector<std::string> env = {"DISPLAY=", "WAYLAND_DISPLAY="};
    DemoProcess demo(ASTAR_DEMO_PATH, env);
    const DemoRun run = demo.Run({"--version"}, m_dir.string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string("astar-demo ") + kVersion + "\n");
}

TEST_F(DemoEndToEnd, NoOpenGl33EndsWithAMessage) {
    std::vector<std::string> env = Environment();
    env.push_back("MESA_GL_VERSION_OVERRIDE=3.0");
    env.push_back("MESA_GLSL_VERSION_OVERRIDE=130");
    DemoProcess demo(ASTAR_DEMO_PATH, env);
    const DemoRun run = demo.Run({"--no-message-box", "--frames", "3"}, m_dir.string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("OpenGL 3.3"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace astar::e2e
