// The workbench without a window: the input path's order, the tools'
// painting (no gaps, the hero's and goal's cells kept free), the keys, and
// the stroke history against expected grids.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "shell/command_bindings.h"
#include "shell/command_table.h"
#include "shell/edit_tools.h"
#include "shell/input_events.h"
#include "shell/panel_text.h"
#include "shell/stroke_history.h"

namespace astar::front {
namespace {

// A grid that shows itself as text, one string a row from row 0: '.' floor,
// '@' wall, '2' .. '9' dearer floor.
class FakeCanvas : public EditCanvas {
public:
    // Each cell starts as a default CellState, which Picture must show as '.', so a new canvas is
    // open floor of cost 1.
    FakeCanvas(int rows, int columns) : m_rows(rows), m_columns(columns), m_cells(static_cast<size_t>(rows * columns)) {}
    int Rows() const override { return m_rows; }
    int Columns() const override { return m_columns; }
    bool IsWall(int row, int col) const override { return At(row, col).wall; }
    int GetCost(int row, int col) const override { return At(row, col).cost; }
    // sets counts calls and not changes, so a count of 0 proves that nothing tried to write. There
    // is no range check on the way to the cell: the caller must keep row and column on the grid.
    void SetWall(int row, int col, bool wall) override {
        At(row, col).wall = wall;
        ++sets;
    }
    void SetCost(int row, int col, int cost) override {
        At(row, col).cost = cost;
        ++sets;
    }
    // Empty until a test sets the field, and read anew at each call, so a test can move the hero
    // between two strokes.
    std::optional<GridCell> HeroCell() const override { return hero; }
    std::optional<GridCell> GoalCell() const override { return goal; }

    std::vector<std::string> Picture() const {
        std::vector<std::string> rows;
        for (int r = 0; r < m_rows; ++r) {
            std::string line;
            for (int c = 0; c < m_columns; ++c) {
                const CellState s = At(r, c);
                // A wall hides the cost below it. The cost must be a single digit, since it is
                // added to '0'.
                line += s.wall ? '@' : (s.cost == 1 ? '.' : static_cast<char>('0' + s.cost));
            }
            rows.push_back(line);
        }
        return rows;
    }

    std::optional<GridCell> hero;
    std::optional<GridCell> goal;
    int sets = 0;

private:
    // Cells lie row by row: in a grid of 8 columns (1, 2) is index 10.
    CellState& At(int r, int c) { return m_cells[static_cast<size_t>(r * m_columns + c)]; }
    const CellState& At(int r, int c) const { return m_cells[static_cast<size_t>(r * m_columns + c)]; }

    int m_rows, m_columns;
    std::vector<CellState> m_cells;
};

// A workbench whose pixel (x, y) is cell (row y / 10, column x / 10).
class WorkbenchTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so actions must stay above keys, which is
    // made from it. Hooks() captures this while goals, paces and the rest are not yet built; that
    // holds because they are first used by events sent later.
    WorkbenchTest() : canvas(6, 8), bench(Hooks()), keys(actions) {
        bench.SetCanvas(&canvas, "map");
        BindWorkbenchCommands(actions, bench);
    }

    WorkbenchHooks Hooks() {
        WorkbenchHooks hooks;
        hooks.pickGoal = [this](int x, int y) { goals.push_back({y / 10, x / 10}); };
        // This gives a cell for every pixel, even one beyond the grid, such as {9, 9} on 6 x 8, so
        // the workbench itself has to check the range.
        hooks.cellAt = [](int x, int y) { return std::optional<GridCell>(GridCell{y / 10, x / 10}); };
        hooks.placeHero = [this](GridCell cell) { heroes.push_back(cell); };
        hooks.paceChanged = [this](int pace) { paces.push_back(pace); };
        hooks.edited = [this] { ++edits; };
        return hooks;
    }
    // The middle of a cell: cell 2 gives 25, and 25 / 10 is 2 again in the hooks.
    static int Px(int cell) { return cell * 10 + 5; }
    bool Pointer(PointerPhase phase, GridCell cell, Modifiers mods, PointerButton button = PointerButton::Left) {
        PointerEvent e;
        e.x = Px(cell.col);
        e.y = Px(cell.row);
        e.phase = phase;
        e.button = button;
        e.mods = mods;
        return bench.OnPointer(e);
    }
    // Press on the first cell, drag through the others, release on the last.
    void Stroke(Modifiers mods, const std::vector<GridCell>& cells) {
        // The list must not be empty. A list that names one cell twice gives a press, a drag that
        // goes nowhere and a release, which paints a single cell.
        Pointer(PointerPhase::Press, cells.front(), mods);
        for (size_t i = 1; i < cells.size(); ++i) Pointer(PointerPhase::Drag, cells[i], mods);
        Pointer(PointerPhase::Release, cells.back(), mods);
    }
    // A key press as the demo's input path gives it: through the command table.
    bool Key(Key key, Modifiers mods = kModNone) {
        // Inside the fixture Key is this method, but Key::Z still finds the enum, because a name
        // before :: is looked up among types, namespaces and templates alone.
        KeyEvent e;
        e.key = key;
        e.mods = mods;
        return keys.OnKey(e);
    }

    FakeCanvas canvas;
    Workbench bench;
    CommandActions actions;
    CommandKeys keys;
    std::vector<GridCell> goals, heroes;
    std::vector<int> paces;
    int edits = 0;
};

TEST(InputRouter, AnEventTakenByAnEarlierConsumerReachesNoLaterOne) {
    struct Taker : InputConsumer {
        bool takes;
        std::vector<std::string>* seen;
        std::string name;
        Taker(bool t, std::vector<std::string>* s, std::string n) : takes(t), seen(s), name(std::move(n)) {}
        bool OnPointer(const PointerEvent&) override { return Note(); }
        bool OnKey(const KeyEvent&) override { return Note(); }
        bool Note() {
            seen->push_back(name);
            return takes;
        }
    };
    std::vector<std::string> seen;
    Taker inspector(true, &seen, "inspector"), tools(false, &seen, "tools");
    InputRouter router;
    router.Add(&inspector);
    router.Add(&tools);
    EXPECT_TRUE(router.Dispatch(PointerEvent{}));
    EXPECT_TRUE(router.Dispatch(KeyEvent{}));
    // Two events, and both stopped at the first consumer: "tools" is missing from the list.
    EXPECT_EQ(seen, (std::vector<std::string>{"inspector", "inspector"}));
    // The router was given pointers, so the change takes effect without adding the consumer again.
    // With both declining, Dispatch returns false, and the order of the names is the order of Add.
    inspector.takes = false;
    seen.clear();
    EXPECT_FALSE(router.Dispatch(KeyEvent{}));
    EXPECT_EQ(seen, (std::vector<std::string>{"inspector", "tools"}));
}

TEST(InputRouter, AWindowsPressTakenByTheInspectorPaintsNoWall) {
    struct Inspector : InputConsumer {
        bool OnPointer(const PointerEvent& e) override { return e.x < 20; }  // its window: x < 20
    } inspector;
    FakeCanvas canvas(4, 4);
    WorkbenchHooks hooks;
    hooks.cellAt = [](int x, int y) { return std::optional<GridCell>(GridCell{y / 10, x / 10}); };
    Workbench bench(hooks);
    bench.SetCanvas(&canvas, "map");
    InputRouter router;
    // The order of Add decides: the inspector must come before the workbench to shield the grid
    // under its window.
    router.Add(&inspector);
    router.Add(&bench);
    PointerEvent press;
    press.phase = PointerPhase::Press;
    press.button = PointerButton::Left;
    press.mods = kModShift;
    press.x = 5;
    press.y = 5;
    EXPECT_TRUE(router.Dispatch(press));
    // y stays 5, so the press is on row 0, column 3, outside the inspector's 20 pixels, and the
    // workbench paints that one wall.
    press.x = 35;
    EXPECT_TRUE(router.Dispatch(press));
    EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{"...@", "....", "....", "...."}));
}

TEST(ModifierNames, ReadInAnyOrderAndWriteInOne) {
    EXPECT_EQ(ModifiersFromName("ctrl+shift"), kModCtrl | kModShift);
    EXPECT_EQ(ModifiersFromName("SHIFT+Alt+ctrl"), kModAll);
    EXPECT_EQ(ModifiersName(kModCtrl | kModShift), "shift+ctrl");
    // Empty parts, an unknown word and a name given twice are all refused; nothing is read
    // halfway.
    for (const char* bad : {"", "meta", "ctrl+", "+ctrl", "ctrl+ctrl", "ctrl++shift"})
        EXPECT_EQ(ModifiersFromName(bad), std::nullopt) << bad;
    EXPECT_EQ(PointerButtonFromName("Middle"), PointerButton::Middle);
    EXPECT_EQ(PointerButtonFromName("wheel"), std::nullopt);
}

TEST(CellsAlongLine, EveryStepIsOneRowOrOneColumnAndTheLineStaysClose) {
    struct Case {
        GridCell from, to;
    };
    for (const Case& c : {Case{{0, 0}, {0, 0}}, Case{{0, 0}, {0, 7}}, Case{{5, 2}, {0, 2}}, Case{{0, 0}, {5, 5}},
                          Case{{3, 9}, {0, 0}}, Case{{0, 0}, {1, 20}}, Case{{-3, -4}, {6, 2}}}) {
        const std::vector<GridCell> cells = CellsAlongLine(c.from, c.to);
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells.front(), c.from);
        EXPECT_EQ(cells.back(), c.to);
        // Steps go along one axis at a time, so their number is the sum of both distances: (0, 0)
        // to (5, 5) takes 10 steps and has 11 cells.
        EXPECT_EQ(cells.size(), static_cast<size_t>(std::abs(c.to.row - c.from.row) + std::abs(c.to.col - c.from.col) + 1));
        for (size_t i = 1; i < cells.size(); ++i) {
            // No diagonal step, so a wall drawn along the line has no corner to slip through.
            EXPECT_EQ(std::abs(cells[i].row - cells[i - 1].row) + std::abs(cells[i].col - cells[i - 1].col), 1);
            // Each cell's centre lies within one cell of the segment between the end centres.
            const double dr = c.to.row - c.from.row, dc = c.to.col - c.from.col;
            // The length is 0 when both ends are the same cell, but then the list has one entry
            // and this loop does not run, so nothing is divided by zero.
            const double len = std::sqrt(dr * dr + dc * dc);
            // The cross product over the length is the distance from the line: for (0, 1) on the
            // way from (0, 0) to (5, 5) it is 5 / 7.07, about 0.71.
            const double off = std::abs((cells[i].row - c.from.row) * dc - (cells[i].col - c.from.col) * dr) / len;
            EXPECT_LE(off, 1.0) << i;
        }
    }
}

TEST_F(WorkbenchTest, AFastShiftDragLeavesNoGapAndTheFirstCellChoosesTheKind) {
    // Two pointer positions far apart: every cell between is a wall.
    Stroke(kModShift, {{0, 0}, {5, 7}});
    // Thirteen walls, 5 rows down plus 7 columns across plus 1, each sharing a side with the next.
    EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{"@@......",  // row 0
                                                          ".@@.....",
                                                          "..@@@...",
                                                          "....@@..",
                                                          ".....@@.",
                                                          "......@@"}));
    // A second stroke from a wall makes floor of everything it passes.
    Stroke(kModShift, {{0, 0}, {0, 7}, {5, 7}});
    // The press on (0, 0) finds a wall, so the stroke clears: along row 0, then down column 7 to
    // (5, 7). Row 0 was partly floor already and stays floor, because the kind is not chosen again
    // for each cell.
    EXPECT_EQ(canvas.Picture()[0], "........");
    EXPECT_EQ(canvas.Picture()[5][7], '.');
}

TEST_F(WorkbenchTest, TheHerosAndTheGoalsCellsNeverBecomeWalls) {
    canvas.hero = GridCell{1, 2};
    canvas.goal = GridCell{1, 5};
    Stroke(kModShift, {{1, 0}, {1, 7}});
    // The stroke passes over columns 2 and 5 and goes on behind them; a kept cell does not end it.
    EXPECT_EQ(canvas.Picture()[1], "@@.@@.@@");
    // A press on the hero's own cell still paints walls on the way.
    Stroke(kModShift, {{1, 2}, {3, 2}});
    // The hero's cell is floor, so the press chooses walls, although that cell itself is left out.
    EXPECT_EQ(canvas.Picture()[2], "..@.....");
    EXPECT_EQ(canvas.Picture()[1][2], '.');
}

TEST_F(WorkbenchTest, TheCostBrushPaintsTheChosenDigitOnFloorAndOneIsPlainFloorAgain) {
    Stroke(kModShift, {{2, 3}, {2, 3}});
    Stroke(kModCtrl, {{2, 0}, {2, 7}});
    // The brush starts at 3. It passes over the wall at column 3 without changing it.
    EXPECT_EQ(canvas.Picture()[2], "333@3333");
    EXPECT_TRUE(Key(Key::Digit7));
    EXPECT_EQ(bench.Brush(), 7);
    Stroke(kModCtrl, {{0, 1}, {4, 1}});
    // Column 1 was 3 and becomes 7: a cost replaces the earlier one and is not added to it.
    EXPECT_EQ(canvas.Picture()[2], "373@3333");
    Key(Key::Digit1);
    Stroke(kModCtrl, {{2, 7}, {2, 0}});
    // Brush 1 runs back along row 2 and leaves floor there, with the wall still standing. The 7s
    // of column 1 in the other rows were not on its way.
    EXPECT_EQ(canvas.Picture(),
              (std::vector<std::string>{".7......", ".7......", "...@....", ".7......", ".7......", "........"}));
}

TEST_F(WorkbenchTest, TheModifiersOfThePressChooseTheTool) {
    Pointer(PointerPhase::Press, {0, 0}, kModNone);
    Pointer(PointerPhase::Release, {0, 0}, kModNone);
    EXPECT_EQ(goals, (std::vector<GridCell>{GridCell{0, 0}}));
    // Alt, or Shift with Ctrl: no tool; the left button is taken all the same.
    EXPECT_TRUE(Pointer(PointerPhase::Press, {1, 1}, kModAlt));
    EXPECT_TRUE(Pointer(PointerPhase::Release, {1, 1}, kModAlt));
    Stroke(kModShift | kModCtrl, {{1, 1}, {1, 4}});
    EXPECT_EQ(goals.size(), 1u);
    // Not even a write of an unchanged value was made.
    EXPECT_EQ(canvas.sets, 0);
    // The held modifiers during a drag do not change the tool of the press.
    Pointer(PointerPhase::Press, {3, 0}, kModShift);
    // The Shift key is let go before the drag, yet (3, 1) to (3, 3) become walls.
    Pointer(PointerPhase::Drag, {3, 3}, kModNone);
    Pointer(PointerPhase::Release, {3, 3}, kModNone);
    EXPECT_EQ(canvas.Picture()[3], "@@@@....");
    // The release without modifiers looks like the end of a goal click, but the press belonged to
    // the wall tool.
    EXPECT_EQ(goals.size(), 1u);
    // The right button and plain motion are the camera's.
    EXPECT_FALSE(Pointer(PointerPhase::Press, {0, 0}, kModNone, PointerButton::Right));
    // False leaves the event to whoever comes later in the input order.
    EXPECT_FALSE(Pointer(PointerPhase::Move, {0, 0}, kModNone, PointerButton::None));
}

TEST_F(WorkbenchTest, KeysWithAModifierAreNotTheBareKeys) {
    // A key event carries no position, so T uses the cell of the last pointer event; this move
    // supplies it.
    Pointer(PointerPhase::Move, {4, 6}, kModNone, PointerButton::None);
    EXPECT_FALSE(Key(Key::T, kModCtrl));
    EXPECT_FALSE(Key(Key::Digit5, kModShift));
    EXPECT_EQ(bench.Brush(), Workbench::kDefaultBrush);
    EXPECT_TRUE(heroes.empty());
    EXPECT_TRUE(Key(Key::T));
    EXPECT_EQ(heroes, (std::vector<GridCell>{GridCell{4, 6}}));
    // T over a wall or off the grid places nothing.
    Stroke(kModShift, {{4, 6}, {4, 6}});
    // The pointer is still on (4, 6), now a wall, and the one hero placed before remains the only
    // entry.
    Key(Key::T);
    Pointer(PointerPhase::Move, {9, 9}, kModNone, PointerButton::None);
    Key(Key::T);
    EXPECT_EQ(heroes.size(), 1u);
    // Undo needs Ctrl, so a bare Z is not taken, and neither is a combination that no command has.
    EXPECT_FALSE(Key(Key::Z));
    EXPECT_FALSE(Key(Key::S, kModCtrl));
}

TEST_F(WorkbenchTest, BracketsDoubleAndHalveThePaceWithinItsBounds) {
    // Twelve doublings lead from 1 to 4096; the last two presses change nothing.
    for (int i = 0; i < 14; ++i) Key(Key::BracketRight);
    EXPECT_EQ(bench.Pace(), kFastestPace);
    Key(Key::BracketLeft);
    // With Ctrl the bracket is a different key, so just the bare press above halves 4096 to 2048.
    Key(Key::BracketLeft, kModCtrl);
    EXPECT_EQ(bench.Pace(), 2048);
    for (int i = 0; i < 14; ++i) Key(Key::BracketLeft);
    EXPECT_EQ(bench.Pace(), kSlowestPace);
    ASSERT_EQ(paces.size(), 24u);  // 12 doublings, 12 halvings: only changes are told
    EXPECT_EQ(paces.front(), 2);
    EXPECT_EQ(paces[11], 4096);
}

// Each event that changes cells is told once, and no other event.
TEST_F(WorkbenchTest, EveryChangeIsToldAndNothingElse) {
    Stroke(kModShift, {{0, 0}, {0, 2}});
    EXPECT_EQ(edits, 2) << "the press's cell, then the drag's two; the release where the drag ended paints nothing";
    Stroke(kModShift, {{3, 0}, {3, 0}});
    EXPECT_EQ(edits, 3) << "a press and release on one cell";
    // One undo takes back a whole stroke and is told once, even for the first stroke, which was
    // told twice while it was drawn.
    Key(Key::Z, kModCtrl);
    Key(Key::Z, kModCtrl);
    EXPECT_EQ(edits, 5) << "two undos";
    Key(Key::Z, kModCtrl);
    EXPECT_EQ(edits, 5) << "nothing left to undo";
    Key(Key::Y, kModCtrl);
    EXPECT_EQ(edits, 6) << "a redo";
    Stroke(kModCtrl, {{5, 0}, {5, 1}});
    EXPECT_EQ(edits, 8) << "a cost stroke: press and drag";
    // The cells already cost 3, so no cell differs and the hook stays silent, though the tool ran.
    Stroke(kModCtrl, {{5, 0}, {5, 1}});
    EXPECT_EQ(edits, 8) << "the same cost again changes nothing";
    Pointer(PointerPhase::Press, {2, 2}, kModNone);
    Pointer(PointerPhase::Release, {2, 2}, kModNone);
    Key(Key::Digit5);
    Key(Key::BracketRight);
    EXPECT_EQ(edits, 8) << "a goal, a brush, a pace";
}

// The history: a table of sequences against the grids they leave.
struct HistoryCase {
    // The name becomes part of the test's name, so it must be made of letters and digits and be
    // unlike the others.
    const char* name;
    std::string steps;  // a: wall stroke on row 0, b: cost stroke on row 1, c: wall on (2,0),
                        // e: wall stroke pressed on (0,0) to (0,1), u undo, r redo,
                        // R redo by Ctrl+Shift+Z, x clear, H the hero moves onto (0,1)
    std::vector<std::string> grid;
    // How many steps can be undone and redone after the whole sequence.
    size_t undo, redo;
};

// WorkbenchTest is a Test already, so the parameter comes in through the interface; TestWithParam
// would bring a second Test base.
class HistoryTable : public WorkbenchTest, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(HistoryTable, LeavesTheExpectedGrid) {
    const HistoryCase& c = GetParam();
    for (char step : c.steps) {
        switch (step) {
            // The first cell decides, so "a" again turns the row back into floor, and "e" after
            // "a" clears (0, 0) and (0, 1).
            case 'a': Stroke(kModShift, {{0, 0}, {0, 3}}); break;
            case 'b': Stroke(kModCtrl, {{1, 0}, {1, 2}}); break;
            case 'c': Stroke(kModShift, {{2, 0}, {2, 0}}); break;
            case 'e': Stroke(kModShift, {{0, 0}, {0, 1}}); break;
            case 'u': Key(Key::Z, kModCtrl); break;
            case 'r': Key(Key::Y, kModCtrl); break;
            case 'R': Key(Key::Z, kModCtrl | kModShift); break;
            case 'x': Key(Key::Delete); break;
            // Sets the field directly: this is no stroke and leaves both counts as they were.
            case 'H': canvas.hero = GridCell{0, 1}; break;
            // FAIL returns from the test, so a mistyped letter is reported and the grid is not
            // compared.
            default: FAIL() << step;
        }
    }
    std::vector<std::string> expected = c.grid;
    // Rows left out at the end of a case are plain floor; 6 rows of 8 cells is the fixture's
    // canvas.
    for (size_t r = expected.size(); r < 6; ++r) expected.push_back("........");
    EXPECT_EQ(canvas.Picture(), expected);
    EXPECT_EQ(bench.History().UndoCount(), c.undo);
    EXPECT_EQ(bench.History().RedoCount(), c.redo);
}

// In "aeuurr" the strokes a and e cross: a walls columns 0 to 3, e clears 0 and 1. Redoing a first
// and then e leaves "..@@....", while the other order would leave four walls. In "auuHr" the
// second undo has nothing to do, the hero steps onto (0, 1), and the redo walls the other three
// cells and still counts as done. In "aaHu" the undo would bring back four walls and leaves out
// the hero's cell. In "abcx" the clear is the fourth step, however many cells it changed.
INSTANTIATE_TEST_SUITE_P(
    Sequences, HistoryTable,
    ::testing::Values(
        HistoryCase{"TwoStrokes", "ab", {"@@@@....", "333....."}, 2, 0},
        HistoryCase{"UndoTakesBackTheLastStrokeWhole", "abu", {"@@@@...."}, 1, 1},
        HistoryCase{"UndoAll", "abuu", {}, 0, 2},
        HistoryCase{"UndoPastTheStartIsHarmless", "abuuu", {}, 0, 2},
        HistoryCase{"RedoByCtrlY", "abuur", {"@@@@...."}, 1, 1},
        HistoryCase{"RedoByCtrlShiftZ", "abuuRR", {"@@@@....", "333....."}, 2, 0},
        // Redo takes the strokes back in the order they were drawn, and
        // where two strokes cross, the order shows.
        HistoryCase{"RedoFirstTheFirstStrokeUndone", "aeuur", {"@@@@...."}, 1, 1},
        HistoryCase{"RedoThenTheLater", "aeuurr", {"..@@...."}, 2, 0},
        HistoryCase{"RedoTwoOfThree", "abcuuurr", {"@@@@....", "333....."}, 2, 1},
        HistoryCase{"RedoUndoRedo", "aecuuuRur", {"@@@@...."}, 1, 2},
        HistoryCase{"ANewStrokeDropsTheRedoBranch", "abuc", {"@@@@....", "........", "@......."}, 2, 0},
        HistoryCase{"RedoAfterTheDroppedBranchDoesNothing", "abucr", {"@@@@....", "........", "@......."}, 2, 0},
        HistoryCase{"ClearIsOneStroke", "abcx", {}, 4, 0},
        HistoryCase{"ClearUndone", "abcxu", {"@@@@....", "333.....", "@......."}, 3, 1},
        HistoryCase{"ClearOfAPlainMapIsNoStroke", "x", {}, 0, 0},
        HistoryCase{"UndoNeverWallsTheHero", "auuH" "r", {"@.@@...."}, 1, 0},
        HistoryCase{"UndoOfAnUnwallingStrokeKeepsTheHeroFree", "aaHu", {"@.@@...."}, 1, 1}),
    [](const ::testing::TestParamInfo<HistoryCase>& param) { return std::string(param.param.name); });

TEST_F(WorkbenchTest, TheNewestHundredStrokesAreKept) {
    // (0, 0) is flipped for even i, 51 times, and ends as a wall; (1, 0) is flipped 50 times and
    // ends as floor.
    for (int i = 0; i < 101; ++i) Stroke(kModShift, {{i % 2, 0}, {i % 2, 0}});  // 101 flips of (0,0) and (1,0)
    EXPECT_EQ(bench.History().UndoCount(), StrokeHistory::kKeptStrokes);
    // More undos than are kept: the last 50 find nothing and must change neither the grid nor the
    // count.
    for (int i = 0; i < 150; ++i) Key(Key::Z, kModCtrl);
    EXPECT_EQ(bench.History().RedoCount(), StrokeHistory::kKeptStrokes);
    // The first stroke (a wall on (0,0)) is beyond the limit and stays.
    EXPECT_EQ(canvas.Picture()[0], "@.......");
    EXPECT_EQ(canvas.Picture()[1], "........");
}

TEST(StrokeHistory, APaintOutsideAStrokeIsOneAndACellPaintedTwiceUndoesToItsStart) {
    FakeCanvas canvas(2, 2);
    StrokeHistory history;
    history.SetMap("m");
    EXPECT_TRUE(history.Paint(canvas, {0, 0}, {true, 1}));
    EXPECT_FALSE(history.InStroke());
    EXPECT_EQ(history.UndoCount(), 1u);
    history.BeginStroke();
    // The first paint in the stroke changes the cost and the second the wall. The history must
    // remember the cell as it was before the first, or the undo would stop at a '5'.
    EXPECT_TRUE(history.Paint(canvas, {1, 1}, {false, 5}));
    EXPECT_TRUE(history.Paint(canvas, {1, 1}, {true, 1}));
    EXPECT_FALSE(history.Paint(canvas, {1, 1}, {true, 1}));  // no change
    // FakeCanvas would index past its four cells here, so the history has to check the range
    // before it reads or writes.
    EXPECT_FALSE(history.Paint(canvas, {2, 0}, {true, 1}));  // off the grid
    history.EndStroke();
    EXPECT_EQ(history.UndoCount(), 2u);
    EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{"@.", ".@"}));
    EXPECT_TRUE(history.Undo(canvas));
    // The cell is '.' and not '5': both paints went back in one step, and the wall from the
    // earlier step stays.
    EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{"@.", ".."}));
    EXPECT_TRUE(history.Redo(canvas));
    EXPECT_EQ(canvas.Picture(), (std::vector<std::string>{"@.", ".@"}));
    // A stroke that changed nothing is no step.
    history.BeginStroke();
    history.EndStroke();
    EXPECT_EQ(history.UndoCount(), 2u);
}

TEST_F(WorkbenchTest, AnUndoOrALostFocusInTheMiddleOfAStrokeEndsIt) {
    Pointer(PointerPhase::Press, {0, 0}, kModShift);
    Pointer(PointerPhase::Drag, {0, 2}, kModShift);
    Key(Key::Z, kModCtrl);  // the stroke so far is one step, and it is undone
    EXPECT_EQ(canvas.Picture()[0], "........");
    // The broken-off stroke was closed as a step before the undo, so it can be redone.
    EXPECT_EQ(bench.History().RedoCount(), 1u);
    Pointer(PointerPhase::Drag, {0, 5}, kModShift);  // the rest of the drag paints nothing
    Pointer(PointerPhase::Release, {0, 5}, kModShift);
    EXPECT_EQ(canvas.Picture()[0], "........");
    Pointer(PointerPhase::Press, {1, 0}, kModShift);
    // Unlike the undo, a lost focus keeps what was painted: the stroke ends as one step, and the
    // wall on (1, 0) remains.
    bench.OnFocusLost();
    EXPECT_EQ(bench.History().UndoCount(), 1u);
    Pointer(PointerPhase::Drag, {1, 5}, kModShift);
    // The button was not pressed again, so the drag to (1, 5) has no stroke to continue.
    EXPECT_EQ(canvas.Picture()[1], "@.......");
}

TEST_F(WorkbenchTest, EachMapKeepsItsOwnHistory) {
    Stroke(kModShift, {{0, 0}, {0, 1}});
    FakeCanvas other(3, 3);
    // The name chooses the history, so the new map starts with none, although the stroke on "map"
    // is still remembered.
    bench.SetCanvas(&other, "other");
    EXPECT_EQ(bench.History().UndoCount(), 0u);
    Stroke(kModShift, {{2, 2}, {2, 2}});
    Key(Key::Z, kModCtrl);
    EXPECT_EQ(bench.History().RedoCount(), 1u);
    // Back to the first map, with its one step intact. The fixture's canvas also outlives the
    // local one, which ends with this test while the workbench does not.
    bench.SetCanvas(&canvas, "map");
    EXPECT_EQ(bench.History().UndoCount(), 1u);
    Key(Key::Z, kModCtrl);
    EXPECT_EQ(canvas.Picture()[0], "........");
    EXPECT_EQ(other.Picture(), (std::vector<std::string>{"...", "...", "..."}));
}

TEST(CellUnderPoint, AnyGridIsCentredOnTheUnitSquareWithSquareCells) {
    // Cells are 0.05 wide: x 0.026 lies in column 0 and z 0.074 in row 1. The point comes as x, z
    // but the cell as row, column.
    EXPECT_EQ(CellUnderPoint(20, 20, 0.026f, 0.074f), (GridCell{1, 0}));
    EXPECT_EQ(CellUnderPoint(20, 20, 0.999f, 0.999f), (GridCell{19, 19}));
    // 2 rows by 4 columns: cells of 0.25, the rows from z 0.25 to 0.75.
    EXPECT_EQ(CellUnderPoint(2, 4, 0.3f, 0.3f), (GridCell{0, 1}));
    // z 0.2 is 0.05 before the first row, or -0.2 cells. It must round down to -1; cutting off the
    // fraction would give row 0.
    EXPECT_EQ(CellUnderPoint(2, 4, 0.3f, 0.2f), (GridCell{-1, 1}));
    EXPECT_EQ(CellUnderPoint(2, 4, 0.9f, 0.74f), (GridCell{1, 3}));
}

TEST(CellSquareOnFloor, IsWhereCellUnderPointFindsTheCell) {
    for (const auto& [rows, columns] : {std::pair{20, 20}, std::pair{2, 4}, std::pair{64, 7}}) {
        for (const GridCell cell : {GridCell{0, 0}, GridCell{rows - 1, columns - 1}, GridCell{rows / 2, columns / 3}}) {
            const CellSquare s = CellSquareOnFloor(rows, columns, cell);
            // Takes the middle of the square, since on an edge a rounding error could choose the
            // neighbour.
            EXPECT_EQ(CellUnderPoint(rows, columns, (s.x0 + s.x1) / 2, (s.z0 + s.z1) / 2), cell) << rows << "x" << columns;
            // The longer side fills the unit square and sets the cell size: 64 x 7 has cells of
            // 1/64.
            EXPECT_NEAR(s.x1 - s.x0, 1.0f / std::max(rows, columns), 1e-6f);
        }
    }
    const CellSquare first = CellSquareOnFloor(20, 20, {0, 0});
    EXPECT_NEAR(first.x0, 0.0f, 1e-7f);
    EXPECT_NEAR(first.z1, 0.05f, 1e-7f);
}

TEST(WorkbenchPanelLines, SayNothingUntilThereIsSomethingToSay) {
    EXPECT_TRUE(WorkbenchPanelLines(0, 0, kSlowestPace).empty());
    // Pace 1 is the slowest, so its line is left out even though the undo line is shown.
    EXPECT_EQ(WorkbenchPanelLines(3, 0, 1), (std::vector<std::string>{"Undo: 3   Redo: 0"}));
    EXPECT_EQ(WorkbenchPanelLines(0, 0, 64), (std::vector<std::string>{"Nodes a Frame:       64"}));
    // They come below everything else (here, without a state list, where
    // the list would begin): no line of the panel moves.
    const ShellOptions options;
    const std::vector<TextLine> plain = BuildPanelText(options, 1);
    const std::vector<TextLine> more = BuildPanelText(options, 1, WorkbenchPanelLines(1, 1, 2));
    ASSERT_EQ(more.size(), plain.size() + 2);
    // The plain panel has seven lines, 0 to 6, so the first added one is at index 7.
    EXPECT_EQ(more[7].text, "Undo: 1   Redo: 1");
    EXPECT_EQ(more[7].y, plain[6].y + kStateListGap);
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(more[i].text, plain[i].text);
        EXPECT_EQ(more[i].y, plain[i].y);
    }
    EXPECT_EQ(more[8].text, "Nodes a Frame:       2");
}

}  // namespace
}  // namespace astar::front
