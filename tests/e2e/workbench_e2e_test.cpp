// End-to-end tests of the workbench's editing through the demo's real input
// path: scripted Shift and Ctrl drags, the history keys, T and drops, judged
// by the reports the demo writes (the map's lines in file coordinates: line
// y is grid row 19 - y on a 20 x 20 map) and by a screenshot.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../strict_json.h"
#include "demo_session.h"

namespace astar::e2e {
namespace {

class WorkbenchEndToEnd : public DemoSession {
protected:
    WorkbenchEndToEnd() : DemoSession("workbench-") {}

    DemoRun RunScript(const std::string& text, const std::vector<std::string>& extra = {}) {
        const std::string path = (m_dir / "input.txt").string();
        std::ofstream(path) << text;
        std::vector<std::string> args = {"--script", path};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunDemo(args);
    }
    // The pixel of a cell in the start view, as script words "X Y".
    static std::string At(int row, int col) {
        const Pixel p = StartView().Cell(row, col);
        return std::to_string(p.x) + " " + std::to_string(p.y);
    }
    test::JsonValue Report(const std::string& name) const {
        test::JsonValue value;
        std::string error;
        const std::string text = ReadFile((m_dir / name).string());
        EXPECT_TRUE(test::StrictJson::Parse(text, value, error)) << name << ": " << error << "\n" << text;
        return value;
    }
    static std::vector<std::string> Lines(const test::JsonValue& report) {
        std::vector<std::string> lines;
        for (const test::JsonValue& line : report["map"]["lines"].items) lines.push_back(line.text);
        return lines;
    }
    // The open 20 x 20 map with the given lines (by file line) replaced.
    static std::vector<std::string> Open(const std::vector<std::pair<int, std::string>>& changed) {
        std::vector<std::string> lines(20, std::string(20, '.'));
        for (const auto& [y, text] : changed) lines[static_cast<size_t>(y)] = text;
        return lines;
    }
};

TEST_F(WorkbenchEndToEnd, TwoStrokesUndoRedoClearAndUndoShowInTheReportsMap) {
    // Row 10 is file line 9, row 5 file line 14.
    const std::string script = Frame(1, "press " + At(10, 3) + " shift") + Frame(2, "move " + At(10, 8)) +
                               Frame(3, "move " + At(10, 12)) + Frame(3, "release " + At(10, 12)) +
                               Frame(4, "press " + At(5, 5) + " ctrl") + Frame(5, "release " + At(5, 9)) +
                               Frame(6, "report r1.json") + Frame(7, "key ctrl+Z") + Frame(8, "report r2.json") +
                               Frame(9, "key ctrl+Y") + Frame(10, "report r3.json") + Frame(11, "key Delete") +
                               Frame(12, "report r4.json") + Frame(13, "key ctrl+Z") + Frame(14, "report r5.json") +
                               Frame(15, "key shift+ctrl+Z") + Frame(15, "key 7") +
                               Frame(16, "click " + At(5, 5) + " ctrl") + Frame(17, "report r6.json") +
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

TEST_F(WorkbenchEndToEnd, TPutsTheHeroUnderThePointerAndABadDropLeavesTheMap) {
    const std::string bad = (m_dir / "bad.map").string();
    std::ofstream(bad) << "type octile\nheight two\n";
    const std::string script = Frame(1, "move " + At(15, 4)) + Frame(2, "key T") + Frame(3, "report hero.json") +
                               Frame(4, "drop " + bad) + Frame(5, "drop " + (m_dir / "missing.map").string()) +
                               Frame(6, "report after.json") + Frame(7, "quit");
    const DemoRun run = RunScript(script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const test::JsonValue hero = Report("hero.json")["hero"];
    EXPECT_EQ(hero["x"].number, 4);
    EXPECT_EQ(hero["y"].number, 19 - 15);
    // Both drops are refused with the file's name; the map stays.
    EXPECT_NE(run.err.find("bad.map:2"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("missing.map"), std::string::npos) << run.err;
    EXPECT_EQ(Report("after.json")["map"]["name"].text, "built-in 14");
    EXPECT_EQ(Lines(Report("after.json")), Open({}));
}

TEST_F(WorkbenchEndToEnd, AShiftDragShowsItsWallsAtTheirCells) {
    const DemoRun run = RunScript(Frame(1, "press " + At(8, 2) + " shift") + Frame(2, "release " + At(8, 17)) +
                                  Frame(4, "screenshot walls.png") + Frame(5, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const PngImage shot = Shot("walls.png");
    const Rgb wallTop{51, 51, 51};
    for (int col = 2; col <= 17; ++col)
        EXPECT_GT(CountNear(shot, StartView().Cell(8, col), 2, wallTop, 30), 0) << "column " << col;
    EXPECT_EQ(CountNear(shot, StartView().Cell(9, 10), 2, wallTop, 30), 0);
}

}  // namespace
}  // namespace astar::e2e
