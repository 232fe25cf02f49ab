// End-to-end tests of the workbench: walls and dear ground drawn with the
// pointer and modifiers, undo, redo and clear, maps saved with Ctrl+S and
// loaded from files or drops, judged by the demo's reports and screenshots.
// Scripted input takes the same way through SDL's event queue as a person's.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../strict_json.h"
#include "demo_process.h"
#include "demo_session.h"
#include "hero_view.h"
#include "png_image.h"
#include "view_math.h"

namespace astar::e2e {
namespace {

using astar::test::JsonValue;
using astar::test::StrictJson;

const Rgb kWhite{255, 255, 255};

bool IsDarkGrey(const Rgb& c) { return c.r < 170 && std::abs(c.r - c.g) < 8 && std::abs(c.g - c.b) < 8; }

// The centre of cell (x, y) of a map file of that size, as the start view
// shows it: the file's first line at the top.
Pixel FileCellPixel(const View& view, int columns, int rows, int x, int y) {
    const double cell = 1.0 / std::max(columns, rows);
    const double x0 = (1.0 - columns * cell) / 2.0, z0 = (1.0 - rows * cell) / 2.0;
    const int row = rows - 1 - y;
    return view.Project({x0 + (x + 0.5) * cell, 0.005, z0 + (row + 0.5) * cell});
}

std::string At(Pixel p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

std::string MapText(const std::vector<std::string>& lines) {
    std::string text = "type octile\nheight " + std::to_string(lines.size()) + "\nwidth " +
                       std::to_string(lines.empty() ? 0 : lines[0].size()) + "\nmap\n";
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A 20 x 20 map without walls, as lines.
std::vector<std::string> OpenLines() { return std::vector<std::string>(20, std::string(20, '.')); }

class WorkbenchEndToEnd : public DemoSession {
protected:
    WorkbenchEndToEnd() : DemoSession("workbench-") {}

    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    DemoRun RunScript(const std::string& text, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"--script", Write("input.txt", text), "--log", "log.txt"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunDemo(args);
    }
    JsonValue Report(const std::string& name) const {
        JsonValue value;
        std::string error;
        const std::string text = ReadFile((m_dir / name).string());
        EXPECT_TRUE(StrictJson::Parse(text, value, error)) << name << ": " << error << "\n" << text;
        return value;
    }
    static std::vector<std::string> Lines(const JsonValue& report) {
        std::vector<std::string> lines;
        for (const JsonValue& line : report["map"]["lines"].items) lines.push_back(line.text);
        return lines;
    }
    // The open 20 x 20 map with the given lines (by file line) replaced.
    static std::vector<std::string> Open(const std::vector<std::pair<int, std::string>>& changed) {
        std::vector<std::string> lines = OpenLines();
        for (const auto& [y, text] : changed) lines[static_cast<size_t>(y)] = text;
        return lines;
    }
    // The start view's pixel of built-in grid cell (row, column).
    static std::string Cell(int row, int column) { return At(StartView().Cell(row, column)); }
};

// A shift-drag of eight cells in one jump: every cell between the two
// pointer positions becomes a wall, and the picture shows them there.
TEST_F(WorkbenchEndToEnd, AShiftDragPaintsWallsThatTheScreenshotShowsAtTheirCells) {
    const DemoRun run = RunScript(Frame(2, "press " + Cell(10, 4) + " left shift") + Frame(3, "move " + Cell(10, 11)) +
                                  Frame(4, "release " + Cell(10, 11)) + Frame(6, "screenshot walls.png") +
                                  Frame(6, "report walls.json") + Frame(7, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> expected = OpenLines();
    for (int x = 4; x <= 11; ++x) expected[9][static_cast<size_t>(x)] = '@';  // row 10 is line 9
    EXPECT_EQ(Lines(Report("walls.json")), expected);
    const PngImage image = Shot("walls.png");
    for (int col = 0; col < 20; ++col) {
        for (int row : {8, 10, 12}) {
            const Pixel p = StartView().Cell(row, col);
            if (p.x >= image.Width() - 170 || p.y < 110) continue;  // the panels
            const bool wall = row == 10 && col >= 4 && col <= 11;
            const Rgb c = image.At(p.x, p.y);
            EXPECT_TRUE(wall ? IsDarkGrey(c) : Near(c, kWhite, 8)) << row << ", " << col;
        }
    }
}

// Magenta pixels on the edges of a cell of the start view: where its
// outline is drawn (within two pixels of each edge's middle).
int MagentaOnOutline(const PngImage& image, const View& view, int row, int column) {
    int count = 0;
    const double x0 = column / 20.0, z0 = row / 20.0, h = 0.005;
    for (const auto& [x, z] : {std::pair{x0 + 0.025, z0}, std::pair{x0 + 0.025, z0 + 0.05}, std::pair{x0, z0 + 0.025},
                               std::pair{x0 + 0.05, z0 + 0.025}}) {
        const Pixel p = view.Project({x, h, z});
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (image.Contains(p.x + dx, p.y + dy) && Near(image.At(p.x + dx, p.y + dy), Rgb{255, 0, 255}, 60)) ++count;
    }
    return count;
}

// The brush outlines the cell under the pointer in magenta: mid-stroke
// (the stroke's last cell, a wall by then), and with Shift held before any
// press (a floor cell); nothing once the key is up.
TEST_F(WorkbenchEndToEnd, TheBrushOutlinesItsCellMidStrokeAndWithTheKeyHeld) {
    const DemoRun run = RunScript(Frame(2, "press " + Cell(10, 4) + " left shift") + Frame(3, "move " + Cell(10, 8)) +
                                  Frame(4, "screenshot mid-stroke.png") + Frame(5, "release " + Cell(10, 8)) +
                                  Frame(7, "press " + Cell(14, 6) + " right shift") +
                                  Frame(8, "screenshot key-held.png") + Frame(9, "release " + Cell(14, 6) + " right") +
                                  Frame(11, "screenshot key-up.png") + Frame(12, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const View view = StartView();
    const PngImage mid = Shot("mid-stroke.png"), held = Shot("key-held.png"), up = Shot("key-up.png");
    EXPECT_GT(MagentaOnOutline(mid, view, 10, 8), 8) << "the stroke's cell, mid-stroke";
    EXPECT_EQ(MagentaOnOutline(mid, view, 10, 4), 0) << "the stroke's first cell";
    EXPECT_GT(MagentaOnOutline(held, view, 14, 6), 8) << "the cell under the pointer, Shift held";
    EXPECT_EQ(MagentaOnOutline(up, view, 14, 6), 0) << "the key up";
}

// Two strokes, Ctrl+Z, Ctrl+Y, Delete and Ctrl+Z, with the report's map
// after each.
TEST_F(WorkbenchEndToEnd, TwoStrokesUndoRedoClearAndUndoShowInTheReportsMap) {
    // Row 10 is file line 9, row 5 file line 14.
    const std::string script = Frame(1, "press " + Cell(10, 3) + " shift") + Frame(2, "move " + Cell(10, 8)) +
                               Frame(3, "move " + Cell(10, 12)) + Frame(3, "release " + Cell(10, 12)) +
                               Frame(4, "press " + Cell(5, 5) + " ctrl") + Frame(5, "release " + Cell(5, 9)) +
                               Frame(6, "report r1.json") + Frame(7, "key ctrl+Z") + Frame(8, "report r2.json") +
                               Frame(9, "key ctrl+Y") + Frame(10, "report r3.json") + Frame(11, "key Delete") +
                               Frame(12, "report r4.json") + Frame(13, "key ctrl+Z") + Frame(14, "report r5.json") +
                               Frame(15, "key shift+ctrl+Z") + Frame(15, "key 7") +
                               Frame(16, "click " + Cell(5, 5) + " ctrl") + Frame(17, "report r6.json") +
                               Frame(18, "quit");
    const DemoRun run = RunScript(script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string walls = "...@@@@@@@@@@.......";
    const std::string mud = ".....33333..........";
    const std::vector<std::string> both = Open({{9, walls}, {14, mud}});
    EXPECT_EQ(Lines(Report("r1.json")), both);
    EXPECT_EQ(Lines(Report("r2.json")), Open({{9, walls}}));
    EXPECT_EQ(Lines(Report("r3.json")), both);
    EXPECT_EQ(Lines(Report("r4.json")), Open({}));
    EXPECT_EQ(Lines(Report("r5.json")), both);
    // The clear undone is the one step to redo: Ctrl+Shift+Z clears again,
    // and brush 7 then paints one cell.
    EXPECT_EQ(Lines(Report("r6.json")), Open({{14, ".....7.............."}}));
    EXPECT_EQ(Report("r6.json")["map"]["name"].text, "built-in 14");
}

// Three strokes, the second unpainting part of the first, all undone and
// redone one at a time: each redo brings back the next stroke in the order
// they were drawn.
TEST_F(WorkbenchEndToEnd, StrokesUndoneAreRedoneInTheOrderTheyWereDrawn) {
    // Row 10 is file line 9, row 5 file line 14.
    const std::string script = Frame(1, "press " + Cell(10, 3) + " shift") + Frame(2, "release " + Cell(10, 12)) +
                               Frame(3, "press " + Cell(10, 5) + " shift") + Frame(4, "release " + Cell(10, 8)) +
                               Frame(5, "press " + Cell(5, 5) + " ctrl") + Frame(6, "release " + Cell(5, 9)) +
                               Frame(7, "report drawn.json") + Frame(8, "key ctrl+Z") + Frame(9, "key ctrl+Z") +
                               Frame(10, "key ctrl+Z") + Frame(11, "report undone.json") + Frame(12, "key ctrl+Y") +
                               Frame(13, "report r1.json") + Frame(14, "key ctrl+Y") + Frame(15, "report r2.json") +
                               Frame(16, "key shift+ctrl+Z") + Frame(17, "report r3.json") + Frame(18, "quit");
    const DemoRun run = RunScript(script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string first = "...@@@@@@@@@@.......";
    const std::string both = "...@@....@@@@.......";
    const std::string mud = ".....33333..........";
    EXPECT_EQ(Lines(Report("drawn.json")), Open({{9, both}, {14, mud}}));
    EXPECT_EQ(Lines(Report("undone.json")), Open({}));
    EXPECT_EQ(Lines(Report("r1.json")), Open({{9, first}}));
    EXPECT_EQ(Lines(Report("r2.json")), Open({{9, both}}));
    EXPECT_EQ(Lines(Report("r3.json")), Open({{9, both}, {14, mud}}));
}

TEST_F(WorkbenchEndToEnd, TPutsTheHeroUnderThePointerAndABadDropLeavesTheMap) {
    const std::string bad = (m_dir / "bad.map").string();
    std::ofstream(bad) << "type octile\nheight two\n";
    const std::string script = Frame(1, "move " + Cell(15, 4)) + Frame(2, "key T") + Frame(3, "report hero.json") +
                               Frame(4, "drop " + bad) + Frame(5, "drop " + (m_dir / "missing.map").string()) +
                               Frame(6, "report after.json") + Frame(7, "quit");
    const DemoRun run = RunScript(script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const JsonValue hero = Report("hero.json")["hero"];
    EXPECT_EQ(hero["x"].number, 4);
    EXPECT_EQ(hero["y"].number, 19 - 15);
    // Both drops are refused with the file's name; the map stays.
    EXPECT_NE(run.err.find("bad.map:2"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("missing.map"), std::string::npos) << run.err;
    EXPECT_EQ(Report("after.json")["map"]["name"].text, "built-in 14");
    EXPECT_EQ(Lines(Report("after.json")), Open({}));
}

// Ctrl+S writes the map, costs as digits, under a dated name; the file is
// the report's lines, reads back the same in the demo, and astar-lab scen
// finds the route's cost on it.
TEST_F(WorkbenchEndToEnd, CtrlSWritesAFileEqualToTheReportsLinesThatReadsBackExactly) {
    const DemoRun run = RunScript(
        Frame(2, "press " + Cell(6, 2) + " left shift") + Frame(3, "move " + Cell(6, 9)) +
        Frame(4, "release " + Cell(6, 9)) + Frame(5, "key 4") + Frame(6, "press " + Cell(3, 5) + " left ctrl") +
        Frame(7, "move " + Cell(5, 5)) + Frame(8, "release " + Cell(5, 5)) + Frame(9, "click " + Cell(9, 5)) +
        Frame(400, "report saved.json") + Frame(401, "key ctrl+S") + Frame(402, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const size_t at = run.out.find("map saved: ");
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::string name = run.out.substr(at + 11, run.out.find('\n', at) - at - 11);
    EXPECT_EQ(name.rfind("astar-", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".map") << name;
    EXPECT_NE(ReadFile((m_dir / "log.txt").string()).find("map saved: " + name), std::string::npos);
    const JsonValue report = Report("saved.json");
    const std::vector<std::string> lines = Lines(report);
    // The file holds the cells painted: the walls of row 6 (file line 13)
    // from column 2 to 9, cost 4 in column 5 of rows 3 to 5 (lines 16 to 14).
    std::vector<std::string> painted = Open({{13, "..@@@@@@@@.........."}});
    for (int y = 14; y <= 16; ++y) painted[static_cast<size_t>(y)][5] = '4';
    EXPECT_EQ(ReadFile((m_dir / name).string()), MapText(painted));
    EXPECT_EQ(lines, painted);
    ASSERT_EQ(report["route"]["found"].kind, JsonValue::kBool);
    ASSERT_TRUE(report["route"]["found"].boolean);
    EXPECT_EQ(report["hero"]["state"].text, "STATE_Idle");

    // Read back in the demo: the same lines, named by the file.
    const DemoRun again = RunScript(Frame(2, "report again.json") + Frame(3, "quit"), {"--map", name});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const JsonValue reread = Report("again.json");
    EXPECT_EQ(Lines(reread), lines);
    EXPECT_EQ(reread["map"]["name"].text, name);

    // And in the lab: the route the demo planned is optimal on the saved map.
    const JsonValue& cells = report["route"]["cells"];
    const JsonValue& first = cells.items.front();
    const JsonValue& last = cells.items.back();
    char cost[32];
    std::snprintf(cost, sizeof cost, "%.8f", report["route"]["cost"].number);
    Write("saved.scen", "version 1\n0\t" + name + "\t20\t20\t" + std::to_string(int(first.items[0].number)) + "\t" +
                            std::to_string(int(first.items[1].number)) + "\t" +
                            std::to_string(int(last.items[0].number)) + "\t" +
                            std::to_string(int(last.items[1].number)) + "\t" + cost + "\n");
    DemoProcess lab(ASTAR_LAB_PATH, Environment());
    const DemoRun scen = lab.Run({"scen", name, "saved.scen"}, m_dir.string());
    EXPECT_EQ(scen.exitCode, 0) << scen.out << scen.err;
    EXPECT_NE(scen.out.find("1 passed, 0 failed"), std::string::npos) << scen.out;
}

// A 64 x 64 file shows its walls where the file puts them: its first line at
// the top of the start view.
TEST_F(WorkbenchEndToEnd, ALoaded64By64MapShowsItsWallsWhereTheFilePutsThem) {
    std::vector<std::string> lines(64, std::string(64, '.'));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (((x / 4) * 7 + (y / 4) * 3) % 5 == 0 || (y < 8 && x > 40)) lines[size_t(y)][size_t(x)] = '@';
    Write("maze64.map", MapText(lines));
    const DemoRun run =
        RunScript(Frame(3, "screenshot maze.png") + Frame(3, "report maze.json") + Frame(4, "quit"), {"--map", "maze64.map"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(Report("maze.json")), lines);
    EXPECT_EQ(Report("maze.json")["map"]["name"].text, "maze64.map");
    const PngImage image = Shot("maze.png");
    const PixelRect hero = CharacterBox(StartView());
    int agree = 0, flippedAgree = 0, total = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Pixel p = FileCellPixel(StartView(), 64, 64, x, y);
            if (!image.Contains(p.x, p.y) || p.x >= image.Width() - 170 || p.y < 110 || hero.Contains(p)) continue;
            // Cells whose neighbours are of the same kind, so that a pixel's
            // rounding does not matter.
            bool uniform = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = std::clamp(x + dx, 0, 63), ny = std::clamp(y + dy, 0, 63);
                    uniform &= lines[size_t(ny)][size_t(nx)] == lines[size_t(y)][size_t(x)];
                }
            if (!uniform) continue;
            ++total;
            const Rgb c = image.At(p.x, p.y);
            auto shows = [&](char cell) { return cell == '@' ? IsDarkGrey(c) : Near(c, kWhite, 8); };
            agree += shows(lines[size_t(y)][size_t(x)]);
            flippedAgree += shows(lines[size_t(63 - y)][size_t(x)]);
        }
    }
    ASSERT_GT(total, 500);
    EXPECT_GT(static_cast<double>(agree) / total, 0.98) << agree << " of " << total;
    EXPECT_LT(static_cast<double>(flippedAgree) / total, 0.8) << flippedAgree << " of " << total;
    EXPECT_NE(run.out.find("map: maze64.map (64 x 64)"), std::string::npos) << run.out;
}

// Bad files dropped on the window change nothing: each is refused with a
// message naming it, on the screen and on the debug log.
TEST_F(WorkbenchEndToEnd, ADroppedBadFileLeavesTheMapUnchanged) {
    std::vector<std::string> lines = OpenLines();
    lines[3] = "@@@@@@@@@@@@@.......";
    Write("good.map", MapText(lines));
    Write("empty.map", "");
    Write("binary.map", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    Write("huge.map", MapText(std::vector<std::string>(1025, "..")));
    Write("short.map", "type octile\nheight 3\nwidth 3\nmap\n...\n..\n...\n");
    std::filesystem::create_directories(m_dir / "folder.map");
    std::string script = Frame(2, "press " + Cell(5, 15) + " left shift") + Frame(3, "release " + Cell(5, 15)) +
                         Frame(4, "report before.json");
    long frame = 5;
    for (const char* bad : {"empty.map", "binary.map", "huge.map", "short.map", "folder.map", "missing.map"})
        script += Frame(frame++, std::string("drop ") + (m_dir / bad).string());
    script += Frame(frame, "screenshot after.png") + Frame(frame, "report after.json") + Frame(frame + 1, "quit");
    const DemoRun run = RunScript(script, {"--map", "good.map"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const JsonValue before = Report("before.json");
    const JsonValue after = Report("after.json");
    EXPECT_EQ(Lines(after), Lines(before));
    EXPECT_EQ(after["map"]["name"].text, "good.map");
    EXPECT_EQ(Lines(before)[14][15], '@');  // the wall drawn before the drops stays
    const std::string log = ReadFile((m_dir / "log.txt").string());
    for (const std::string& message :
         {(m_dir / "empty.map").string() + ":", (m_dir / "binary.map").string() + ":1:",
          (m_dir / "huge.map").string() + ":2: height expects a whole number from 1 to 1024, not '1025'", (m_dir / "short.map").string() + ":6:",
          (m_dir / "folder.map").string() + ": is a directory", (m_dir / "missing.map").string() + ": cannot be read"}) {
        EXPECT_NE(run.err.find(message), std::string::npos) << message << "\n" << run.err;
        EXPECT_NE(log.find(message), std::string::npos) << message;
    }
    // The last message is on the screen, at the bottom left, in yellow.
    const PngImage image = Shot("after.png");
    int yellow = 0;
    for (int y = image.Height() - 25; y < image.Height(); ++y)
        for (int x = 0; x < 300; ++x) yellow += Near(image.At(x, y), Rgb{255, 217, 51}, 40);
    EXPECT_GT(yellow, 30);
}

// A map dropped again shows what was drawn on it before another map was
// dropped: the file is not read again.
TEST_F(WorkbenchEndToEnd, AMapDroppedAgainShowsItsEdits) {
    const std::string a = Write("a.map", MapText(OpenLines()));
    const std::string b = Write("b.map", MapText(std::vector<std::string>(4, "....")));
    const DemoRun first = RunScript(Frame(1, "drop " + a) + Frame(2, "press " + Cell(10, 4) + " left shift") +
                                    Frame(3, "release " + Cell(10, 9)) + Frame(4, "drop " + b) +
                                    Frame(5, "report b.json") + Frame(6, "drop " + a) + Frame(7, "report again.json") +
                                    Frame(8, "quit"));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(Report("b.json")["map"]["name"].text, "b.map");
    const JsonValue again = Report("again.json");
    EXPECT_EQ(again["map"]["name"].text, "a.map");
    EXPECT_EQ(Lines(again), Open({{9, "....@@@@@@.........."}}));
}

// What a session draws, drops and keys is recorded, and the recording
// replays to the same map.
TEST_F(WorkbenchEndToEnd, ARecordedSessionOfEditsReplaysToTheSameMap) {
    Write("two.map", MapText(std::vector<std::string>(10, std::string(12, '.'))));
    const std::string script =
        Frame(2, "press " + Cell(12, 3) + " left shift") + Frame(3, "move " + Cell(12, 9)) +
        Frame(4, "release " + Cell(12, 9)) + Frame(5, "key ctrl+Z") + Frame(6, "key ctrl+Y") +
        Frame(7, "drop " + (m_dir / "two.map").string()) + Frame(8, "key 9") +
        Frame(9, "press " + Cell(10, 10) + " left ctrl") + Frame(10, "move " + Cell(10, 14)) +
        Frame(11, "release " + Cell(10, 14)) + Frame(12, "key N") + Frame(13, "key Delete") + Frame(14, "key N") +
        Frame(20, "quit");
    const DemoRun first = RunScript(script, {"--record", "recorded.txt", "--report", "first.json"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string recorded = ReadFile((m_dir / "recorded.txt").string());
    for (const char* line : {"5 key ctrl+Z", "6 key ctrl+Y", "8 key 9", "13 key Delete"})
        EXPECT_NE(recorded.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << recorded;
    DemoProcess replay(ASTAR_DEMO_PATH, Environment());
    const DemoRun second = RunDemo({"--script", "recorded.txt", "--report", "second.json"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const JsonValue a = Report("first.json");
    EXPECT_EQ(a["map"]["name"].text, "built-in 2");  // two.map, then N twice
    EXPECT_EQ(Lines(a), Lines(Report("second.json")));
}

}  // namespace
}  // namespace astar::e2e
