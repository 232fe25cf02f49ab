// The workbench window's controls, done with the command table's actions:
// each control set from the window shows on the panel and in the hero's
// own settings, as its key does; and the state the window reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "path/movement.h"
#include "shell/command_bindings.h"
#include "shell/edit_tools.h"
#include "shell/route_notices.h"
#include "shell/terrain_canvas.h"
#include "shell/workbench_commands.h"
#include "shell_test_support.h"
#include "snapshot/workbench_report.h"

namespace astar::front {
namespace {

// Drives the workbench window's command object without a window and checks that each setting lands
// where a key would put it. The fixture joins one action table, the inherited shell, a canvas and
// a workbench. A test calls a setter on WorkbenchCommands or sends pointer events to the
// workbench, then compares the panel text, the hero's Movement or the terrain with what State()
// reports. The route tests also run world frames, since a route is planned there and not in the
// click itself.
class WorkbenchCommandsTest : public test::ShellWorld {
protected:
    WorkbenchCommandsTest()
        : m_workbench(Hooks(this)),
          m_commands(m_actions, m_shell, m_workbench, {}) {
        BindShellCommands(m_actions, m_shell);
        // Both Bind calls fill the same table that m_commands was given, so a test can change a
        // setting through a window setter or by invoking a CommandId.
        BindWorkbenchCommands(m_actions, m_workbench);
        m_workbench.SetCanvas(&m_canvas, "built-in 14");
    }
    // Pixel (x, y) is cell (y, x); T and the hero brush teleport.
    static WorkbenchHooks Hooks(WorkbenchCommandsTest* test) {
        WorkbenchHooks hooks;
        // Every pixel yields a cell, so no pointer event here counts as off the map. An event at x
        // = 4, y = 12 lands on row 12, column 4.
        hooks.cellAt = [](int x, int y) -> std::optional<GridCell> { return GridCell{y, x}; };
        hooks.placeHero = [](GridCell cell) { TeleportHero(cell.row, cell.col); };
        // Carries the workbench's pace into the hero's Movement; the "pace" case below depends on
        // it to read 64 there.
        hooks.paceChanged = [test](int pace) { test->HeroMovement().SetNodesPerFrame(pace); };
        return hooks;
    }
    // The panel's lines, as the demo builds them.
    std::vector<std::string> Panel() const {
        std::vector<std::string> lines;
        const StrokeHistory& h = m_workbench.History();
        for (const TextLine& line : m_shell.PanelText(WorkbenchPanelLines(h.UndoCount(), h.RedoCount(), m_workbench.Pace())))
            lines.push_back(line.text);
        return lines;
    }
    // Compares whole lines, padding included, so a change to the panel's column spacing fails the
    // cases below.
    bool PanelHas(const std::string& text) const {
        const std::vector<std::string> lines = Panel();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    // Members are built in this order and destroyed in reverse. m_commands is handed m_actions and
    // m_workbench, and m_workbench is given the canvas's address, so each must stay below what it
    // uses.
    CommandActions m_actions;
    TerrainCanvas m_canvas;
    Workbench m_workbench;
    WorkbenchCommands m_commands;
};

TEST_F(WorkbenchCommandsTest, EachControlShowsOnThePanelAndInTheHerosSettingsAsItsKeyDoes) {
    struct Case {
        const char* name;
        std::function<void(WorkbenchCommands&)> set;
        const char* panelLine;
        std::function<bool(const Movement&, const WorkbenchState&)> holds;
    };
    // The rows run in order on one world and build on each other. The last row needs
    // Floyd-Warshall switched on by the row before it, and its panel line still reads Off from the
    // earlier "single step" row, so reordering the rows can break them.
    const Case cases[] = {
        {"planner", [](auto& c) { c.SetPlanner(PlannerKind::kTheta); }, "Planner:                 Theta*",
         [](const Movement& m, const WorkbenchState& s) { return m.GetPlanner() == PlannerKind::kTheta && s.planner == PlannerKind::kTheta; }},
        {"weight", [](auto& c) { c.SetWeight(1.5f); }, "Heuristic Weight: 1.50",
         [](const Movement& m, const WorkbenchState& s) { return m.GetHeuristicWeight() == 1.5f && s.weight == 1.5f; }},
        {"Manhattan", [](auto& c) { c.SetHeuristic(kHeuristicManhattan); }, "Heuristic Calc:       Manhattan",
         [](const Movement& m, const WorkbenchState& s) { return m.GetHeuristicCalc() == kHeuristicManhattan && s.heuristic == 2; }},
        {"octile after Manhattan", [](auto& c) { c.SetHeuristic(kHeuristicOctile); },
         "Heuristic Calc:       Cardinal/Intercardinal",
         [](const Movement& m, const WorkbenchState& s) { return m.GetHeuristicCalc() == kHeuristicOctile && s.heuristic == 1; }},
        {"Chebyshev", [](auto& c) { c.SetHeuristic(kHeuristicChebyshev); }, "Heuristic Calc:       Chebyshev",
         [](const Movement& m, const WorkbenchState&) { return m.GetHeuristicCalc() == kHeuristicChebyshev; }},
        {"single step", [](auto& c) { c.SetSingleStep(false); }, "Single Step:            Off",
         [](const Movement& m, const WorkbenchState& s) { return !m.IsSingleStep() && !s.singleStep; }},
        {"pace", [](auto& c) { c.SetPace(64); }, "Nodes a Frame:       64",
         [](const Movement& m, const WorkbenchState& s) { return m.GetNodesPerFrame() == 64 && s.pace == 64; }},
        {"Floyd-Warshall", [](auto& c) { c.SetFloydWarshall(true); }, "Floyd-Warshall:            On",
         [](const Movement& m, const WorkbenchState& s) { return m.IsFloydWarshallOn() && s.floydWarshall; }},
        {"a planner turns the table off", [](auto& c) { c.SetPlanner(PlannerKind::kAStar); }, "Single Step:            Off",
         [](const Movement& m, const WorkbenchState& s) { return !m.IsFloydWarshallOn() && m.GetPlanner() == PlannerKind::kAStar && !s.floydWarshall; }},
    };
    for (const Case& c : cases) {
        c.set(m_commands);
        EXPECT_TRUE(PanelHas(c.panelLine)) << c.name;
        EXPECT_TRUE(c.holds(HeroMovement(), m_commands.State())) << c.name;
    }
    // The same controls set back by the keys read back in the window's state.
    m_actions.Invoke(CommandId::ToggleWeight);
    // The "weight" row left 1.5 and no later row changed it, so the toggle goes from 1.5 to 2.0.
    // The action bypasses m_commands, which shows that State() reads the live setting and not the
    // last value set through the window.
    EXPECT_EQ(m_commands.State().weight, 2.0f);
}

TEST_F(WorkbenchCommandsTest, TheBrushOfAPlainDragAndItsCostAndTheRouteTheWindowShows) {
    m_commands.SetCost(7);
    EXPECT_EQ(m_workbench.Brush(), 7);
    const auto drag = [&](int row, int fromCol, int toCol) {
        for (const PointerPhase phase : {PointerPhase::Press, PointerPhase::Drag, PointerPhase::Release}) {
            PointerEvent event;
            // The press is at fromCol, and both the drag and the release are at toCol. Columns
            // between them get no event of their own, so the workbench has to fill the gap:
            // drag(10, 4, 8) must still wall columns 5 to 7.
            event.x = phase == PointerPhase::Press ? fromCol : toCol;
            event.y = row;
            event.button = PointerButton::Left;
            event.phase = phase;
            m_workbench.OnPointer(event);
        }
    };
    m_commands.SetBrush(PlainBrush::kWall);
    drag(10, 4, 8);
    m_commands.SetBrush(PlainBrush::kCost);
    drag(12, 4, 8);
    for (int col = 4; col <= 8; ++col) {
        EXPECT_TRUE(GetTerrain().IsWall(10, col)) << col;
        EXPECT_EQ(GetTerrain().GetCost(12, col), 7) << col;
    }
    // A whole drag is one history entry: two strokes of five cells give 2, not 10, and choosing a
    // brush or a cost adds nothing.
    EXPECT_EQ(m_commands.State().undo, 2u);
    m_commands.SetBrush(PlainBrush::kErase);
    // Erases columns 4 to 6 only, so column 5 opens while column 7 keeps its wall; the undo then
    // restores the stroke and leaves one redo.
    drag(10, 4, 6);
    EXPECT_FALSE(GetTerrain().IsWall(10, 5));
    EXPECT_TRUE(GetTerrain().IsWall(10, 7));
    m_commands.Undo();
    EXPECT_TRUE(GetTerrain().IsWall(10, 5));
    EXPECT_EQ(m_commands.State().redo, 1u);
    m_commands.SetBrush(PlainBrush::kHero);
    drag(15, 2, 6);
    // The hero ends at the drag's last cell, column 6, not at the press in column 2. The route
    // below starts from here.
    EXPECT_EQ(m_canvas.HeroCell(), (GridCell{15, 6}));

    // The route: planned by A* over the dear ground's row, as the report has it.
    m_commands.SetSingleStep(false);
    m_commands.SetBrush(PlainBrush::kGoal);
    // Just one frame follows this click, yet the route must be found and no longer searching,
    // which is why single stepping was turned off first.
    ClickDrawnCell(17, 6, test::WindowViewport(640, 480));
    m_world.RunFrame();
    const WorkbenchRoute route = m_commands.State().route;
    EXPECT_TRUE(route.planned && route.found && !route.searching);
    EXPECT_EQ(route.planner, "A*");
    EXPECT_EQ(route.cells, 3);
    // From (15, 6) to (17, 6) the route holds three cells but takes two steps, and each step costs
    // 1 because the painted rows 10 and 12 lie outside it.
    EXPECT_EQ(route.cost, 2.0);
    // Compared with the live count rather than a fixed number, so a change in how many nodes the
    // search expands does not break the test.
    EXPECT_EQ(route.expansions, HeroMovement().GetExpansionCount());
    EXPECT_NE(inspect::WorkbenchReportJson().find("\"found\": true"), std::string::npos);
}

TEST_F(WorkbenchCommandsTest, ARouteNotFoundShowsWhyInTheWindowsState) {
    RouteNotices notices;
    WorkbenchCommandHooks hooks;
    // The fixture's own commands have empty hooks, so this test builds a second set. The hook
    // holds notices by reference, so notices must be declared before commands.
    hooks.noRoute = [&notices] { return notices.NoRoute(); };
    const WorkbenchCommands commands(m_actions, m_shell, m_workbench, std::move(hooks));
    WallGrid grid(4, 5);
    for (int row = 0; row < 4; ++row) grid.SetWall(row, 2, true);
    GoToLoadedMap(grid, "split.map");
    Send(MSG_SetSingleStep, MSG_Data(false));
    // File cells are given column first, unlike SetWall's row first: (0, 3) is column 0, row 3,
    // left of the wall in column 2, and (4, 0) is column 4, row 0, to its right.
    const GridCoord from = GetTerrain().FileCellToGrid({0, 3}), to = GetTerrain().FileCellToGrid({4, 0});
    PlaceHero(from.row, from.col);
    ClickCell(to.row, to.col);
    for (int frame = 0; frame < 3; ++frame) {
        m_world.RunFrame();
        // Observe comes after each frame so that it sees that frame's outcome. It is the only
        // source of the text that State() later fetches through the noRoute hook.
        notices.Observe(&HeroMovement(), GetTerrain());
    }
    const WorkbenchRoute route = commands.State().route;
    EXPECT_TRUE(route.planned && !route.found && !route.searching);
    EXPECT_EQ(route.why, "no route from (0, 3) to (4, 0): they lie in separate regions");
}

// The window's radio button picks sg as G does (passing jps+, whose build
// starts too), its build starts at once, and the window says so until the
// build is done.
TEST_F(WorkbenchCommandsTest, TheWindowSaysWhileSgPreprocesses) {
    m_commands.SetPlanner(PlannerKind::kSubgoalGraph);
    // Job 0 is the jps+ build and job 1 the sg build. This is an ASSERT because job 1 is indexed
    // below, and a shorter list would be read past its end.
    ASSERT_EQ(m_preprocessJobs.size(), 2u);
    EXPECT_EQ(m_commands.State().preprocessing, "Subgoal graph preprocessing the map (0 %): JPS plans");
    m_preprocessJobs[1]();
    // Job 0 has still not run, yet the text is empty: the window reports the build of the chosen
    // planner, not of every pending one.
    EXPECT_EQ(m_commands.State().preprocessing, "");
}

}  // namespace
}  // namespace astar::front
