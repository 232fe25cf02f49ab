// The hero planning with every planner through its Movement: each reaches
// the goal along its own route at its own cost, paints its search frame by
// frame (JPS's scanned cells pale yellow, Theta*'s parents as lines), and
// JPS and Theta* leave a map with dearer cells to A*.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "draw/debug_drawing.h"
#include "path/planners.h"
#include "path/search_space.h"
#include "snapshot/planner_comparison.h"
#include "snapshot/workbench_report.h"
#include "test_movement_support.h"
#include "test_planner_support.h"
#include "world/body.h"

namespace astar::test {
namespace {

using inspect::QueryOnTerrain;
using test::GeometricSight;
using test::OracleCosts;

constexpr GridCoord kStart{2, 2};
constexpr GridCoord kGoal{17, 16};

class MovementPlanners : public HeroWorld {
protected:
    void SetUp() override {
        // Walls on the empty map: a long one across the way and a short one
        // beside the start, so that every planner must turn.
        Terrain& terrain = GetTerrain();
        for (int row = 0; row <= 15; ++row) terrain.SetWall(row, 10, true);
        for (int col = 3; col <= 8; ++col) terrain.SetWall(5, col, true);
        terrain.ResetColors();
        PlaceHero(kStart.row, kStart.col);
    }

    // The planner's own result on a copy of the map.
    PlanResult Expected(PlannerKind kind) const {
        const inspect::PlannerQuery query = QueryOnTerrain(GetTerrain(), kStart, kGoal, PlanOptions{1.0f, 0});
        Planners<WallGrid> planners(query.grid);
        return planners.Plan(kind, kStart, kGoal, NoPainter(), query.options);
    }

    void Click(PlannerKind kind, bool singleStep) {
        HeroMovement().SetPlanner(kind);
        Send(MSG_SetSingleStep, MSG_Data(singleStep));
        ClickCell(kGoal.row, kGoal.col);
    }

    std::vector<GridCoord> CellsOf(DebugDrawingColor color) const {
        std::vector<GridCoord> cells;
        for (int row = 0; row < GetTerrain().GetRows(); ++row)
            for (int col = 0; col < GetTerrain().GetColumns(); ++col)
                if (GetTerrain().GetColor(row, col) == color) cells.push_back({row, col});
        return cells;
    }
};

// The cheapest cost by the tests' own Dijkstra, not the library's.
double OctileOptimum(const WallGrid& grid, GridCoord start, GridCoord goal) {
    return OracleCosts(grid, start)[static_cast<size_t>(goal.row) * grid.GetColumns() + goal.col];
}

// The route the hero shows, checked against the terrain's walls without the
// planners' code: it runs from the start to the goal through floor cells,
// each next to the one before (no corner cut, unless it is Theta*'s cells
// beneath a line of sight, which may pass a corner); Theta*'s corners see
// each other by geometry.
void ExpectRouteOnFloor(const Terrain& terrain, const std::vector<GridCoord>& cells,
                        const std::list<Vector3>& path, PlannerKind kind) {
    const WallGrid walls = QueryOnTerrain(terrain, kStart, kGoal, {}).grid;
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), kStart);
    EXPECT_EQ(cells.back(), kGoal);
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_FALSE(terrain.IsWall(cells[i].row, cells[i].col)) << "cell " << i << " is a wall";
        if (i == 0) continue;
        const int dr = std::abs(cells[i].row - cells[i - 1].row), dc = std::abs(cells[i].col - cells[i - 1].col);
        EXPECT_EQ(std::max(dr, dc), 1) << "cells " << i - 1 << " and " << i << " are not neighbours";
        if (kind != PlannerKind::kTheta && dr == 1 && dc == 1) {
            EXPECT_FALSE(terrain.IsWall(cells[i - 1].row, cells[i].col) || terrain.IsWall(cells[i].row, cells[i - 1].col))
                << "step " << i << " cuts a corner";
        }
    }
    if (kind != PlannerKind::kTheta) return;
    // The walked waypoints after the hero's own position: the corners, each in sight of the one before.
    GridCoord previous = kStart;
    for (auto point = std::next(path.begin()); point != path.end(); ++point) {
        int row = -1, col = -1;
        ASSERT_TRUE(terrain.GetRowColumn(*point, &row, &col));
        EXPECT_TRUE(GeometricSight(walls, previous, {row, col})) << "(" << row << "," << col << ") out of sight";
        previous = {row, col};
    }
    EXPECT_EQ(previous, kGoal);
}

TEST_F(MovementPlanners, EveryPlannerReachesTheGoalAtItsOwnCost) {
    const double optimum = OctileOptimum(QueryOnTerrain(GetTerrain(), kStart, kGoal, {}).grid, kStart, kGoal);
    struct Case {
        PlannerKind kind;
        const char* reportName;
        bool optimal;
    };
    for (const Case& c : {Case{PlannerKind::kAStar, "astar", true}, Case{PlannerKind::kJps, "jps", true},
                          Case{PlannerKind::kTheta, "theta", false}, Case{PlannerKind::kDijkstra, "dijkstra", true},
                          Case{PlannerKind::kBestFirst, "best-first", false}}) {
        SCOPED_TRACE(c.reportName);
        PlaceHero(kStart.row, kStart.col);
        Click(c.kind, false);
        ASSERT_TRUE(RunUntilSearchEnds());
        const PlanResult expected = Expected(c.kind);
        const PlanStatistics& plan = HeroMovement().GetPlanStatistics();
        ASSERT_TRUE(plan.found);
        EXPECT_EQ(plan.requested, c.kind);
        EXPECT_EQ(plan.plannedBy, c.kind);
        ExpectRouteOnFloor(GetTerrain(), HeroMovement().GetRouteCells(), HeroMovement().GetPath(), c.kind);
        EXPECT_EQ(HeroMovement().GetRouteCells(), expected.cells);
        EXPECT_EQ(HeroMovement().GetExpansionCount(), expected.expansions);
        EXPECT_NEAR(plan.routeCost, expected.cost, 1e-4 * expected.cost);
        if (c.optimal) {
            EXPECT_NEAR(plan.routeCost, optimum, 1e-4 * optimum);
        } else {
            EXPECT_GE(plan.routeCost, (c.kind == PlannerKind::kTheta ? 0.0 : optimum) - 1e-4);
        }
        if (c.kind == PlannerKind::kTheta) {
            EXPECT_LE(plan.routeCost, optimum + 1e-4);
            EXPECT_GE(plan.routeCost, std::hypot(kGoal.row - kStart.row, kGoal.col - kStart.col) - 1e-4);
            // The hero walks the any-angle waypoints, not the cells they cross.
            EXPECT_EQ(HeroMovement().GetPath().size(), expected.waypoints.size());
        } else {
            EXPECT_EQ(HeroMovement().GetPath().size(), expected.cells.size());
        }
        EXPECT_NE(inspect::WorkbenchReportJson().find(std::string("\"planner\": \"") + c.reportName + "\""),
                  std::string::npos);
        ASSERT_TRUE(RunUntilState(Agent::STATE_Idle));
        const Vector3 goal = GetTerrain().GetCoordinates(kGoal.row, kGoal.col);
        EXPECT_LT(glm::length(HeroBody().GetPos() - goal), Movement::kArrivalDistance);
    }
}

// A hero may search in a space it shares with other searchers (a crowd
// plans through a few spaces): when another query takes the space in the
// middle of the hero's search, the hero's search starts again and ends
// with its own route, as if alone.
TEST_F(MovementPlanners, ASearchInASharedSpaceThatAnotherQueryTookEndsWithItsOwnRoute) {
    SearchSpace shared;
    HeroMovement().UseSearchSpace(&shared);
    const PlanResult expected = Expected(PlannerKind::kAStar);
    Click(PlannerKind::kAStar, true);
    for (int frame = 0; frame < 5; ++frame) m_world.RunFrame();
    ASSERT_EQ(HeroMovement().GetMode(), MOVE_Searching);
    const inspect::PlannerQuery other = QueryOnTerrain(GetTerrain(), GridCoord{0, 0}, GridCoord{19, 19}, {});
    Planners<WallGrid> crowd(other.grid, shared);
    ASSERT_TRUE(crowd.Plan(PlannerKind::kAStar, GridCoord{0, 0}, GridCoord{19, 19}).found);
    ASSERT_TRUE(RunUntilSearchEnds());
    EXPECT_EQ(HeroMovement().GetRouteCells(), expected.cells);
    EXPECT_EQ(HeroMovement().GetExpansionCount(), expected.expansions);
    HeroMovement().UseSearchSpace(nullptr);
}

// With JPS the route costs what A* with the octile heuristic finds, the
// hero's A* with its default Euclidean heuristic included.
TEST_F(MovementPlanners, JpsCostsWhatTheHerosAStarCosts) {
    Click(PlannerKind::kAStar, false);
    ASSERT_TRUE(RunUntilSearchEnds());
    const double astarCost = HeroMovement().GetPlanStatistics().routeCost;
    ASSERT_TRUE(RunUntilState(Agent::STATE_Idle));
    PlaceHero(kStart.row, kStart.col);
    Click(PlannerKind::kJps, false);
    ASSERT_TRUE(RunUntilSearchEnds());
    EXPECT_NEAR(HeroMovement().GetPlanStatistics().routeCost, astarCost, 1e-5);
    EXPECT_LT(HeroMovement().GetExpansionCount(), 40);  // jump points, far fewer than A*'s cells
}

TEST_F(MovementPlanners, SingleStepJpsPaintsScannedCellsPaleAndExpandsOneJumpPointAFrame) {
    Click(PlannerKind::kJps, true);
    RecordingPainter recording;
    const inspect::PlannerQuery query = QueryOnTerrain(GetTerrain(), kStart, kGoal, {});
    Planners<WallGrid> planners(query.grid);
    const PlanResult expected = planners.Plan(PlannerKind::kJps, kStart, kGoal, recording);
    ASSERT_GT(expected.scanned, 0);
    long frames = 0;
    while (HeroMovement().GetMode() == MOVE_Searching && frames < 1000) {
        m_world.RunFrame();
        ++frames;
        if (HeroMovement().GetMode() == MOVE_Searching) {
            EXPECT_EQ(HeroMovement().GetExpansionCount(), frames);
        }
    }
    EXPECT_EQ(HeroMovement().GetExpansionCount(), expected.expansions);
    // Pale yellow: every cell scanned and neither opened, closed nor the goal.
    std::vector<GridCoord> pale;
    std::vector<GridCoord> painted = {kGoal};
    for (const PaintEvent& event : recording.events)
        if (event.kind != PaintEvent::kScanned) painted.push_back(event.cell);
    for (const PaintEvent& event : recording.events)
        if (event.kind == PaintEvent::kScanned &&
            std::find(painted.begin(), painted.end(), event.cell) == painted.end() &&
            std::find(pale.begin(), pale.end(), event.cell) == pale.end())
            pale.push_back(event.cell);
    std::sort(pale.begin(), pale.end(), [](GridCoord a, GridCoord b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    ASSERT_FALSE(pale.empty());
    EXPECT_EQ(CellsOf(DEBUG_COLOR_PALE_YELLOW), pale);
    // Lighter than the expanded cells' yellow, in every channel.
    const Rgba paleRgba = DebugDrawing::ToRgba(DEBUG_COLOR_PALE_YELLOW);
    const Rgba yellow = DebugDrawing::ToRgba(DEBUG_COLOR_YELLOW);
    EXPECT_GE(paleRgba.r, yellow.r);
    EXPECT_GE(paleRgba.g, yellow.g);
    EXPECT_GT(paleRgba.b, yellow.b);
    EXPECT_LT(paleRgba.b, 1.0f);  // still yellow, not white
}

TEST_F(MovementPlanners, SingleStepThetaRecordsItsParentsAsLinesAndDrawsThem) {
    Click(PlannerKind::kTheta, true);
    ASSERT_TRUE(RunUntilSearchEnds());
    RecordingPainter recording;
    const inspect::PlannerQuery query = QueryOnTerrain(GetTerrain(), kStart, kGoal, {});
    Planners<WallGrid> planners(query.grid);
    planners.Plan(PlannerKind::kTheta, kStart, kGoal, recording);
    std::vector<SearchParentLine> expected;
    for (const PaintEvent& event : recording.events) {
        if (event.kind != PaintEvent::kParentLine) continue;
        auto it = std::find_if(expected.begin(), expected.end(),
                               [&](const SearchParentLine& line) { return line.child == event.cell; });
        if (it == expected.end())
            expected.push_back({event.cell, event.parent});
        else
            it->parent = event.parent;
    }
    EXPECT_EQ(HeroMovement().GetParentLines(), expected);
    // Some parent lies beyond the neighbouring cells: a line of sight.
    EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [](const SearchParentLine& line) {
        return std::abs(line.child.row - line.parent.row) > 1 || std::abs(line.child.col - line.parent.col) > 1;
    }));
    // Drawn through the lists, one magenta segment each.
    DebugDrawing& drawing = DebugDrawing::GetSingleton();
    drawing.Clear();
    HeroMovement().Draw(nullptr, Matrix4(1.0f));
    const Rgba magenta = DebugDrawing::ToRgba(DEBUG_COLOR_MAGENTA);
    const auto lines = std::count_if(drawing.GetLines().begin(), drawing.GetLines().end(), [&](const DebugPolyline& p) {
        return p.color.r == magenta.r && p.color.g == magenta.g && p.color.b == magenta.b && p.points.size() == 2;
    });
    EXPECT_EQ(lines, static_cast<long>(expected.size()));
    // Gone with the next plan by another planner.
    ASSERT_TRUE(RunUntilState(Agent::STATE_Idle));
    Click(PlannerKind::kAStar, false);
    EXPECT_TRUE(HeroMovement().GetParentLines().empty());
}

TEST_F(MovementPlanners, JpsAndThetaOnDearerCellsSaySoAndLeaveTheSearchToAStar) {
    GetTerrain().SetCost(12, 12, 5);
    Click(PlannerKind::kAStar, false);
    ASSERT_TRUE(RunUntilSearchEnds());
    const std::vector<GridCoord> astarRoute = HeroMovement().GetRouteCells();
    const long astarExpansions = HeroMovement().GetExpansionCount();
    for (PlannerKind kind : {PlannerKind::kJps, PlannerKind::kTheta}) {
        SCOPED_TRACE(PlannerName(kind));
        m_log.Clear();
        ASSERT_TRUE(RunUntilState(Agent::STATE_Idle));
        PlaceHero(kStart.row, kStart.col);
        Click(kind, false);
        ASSERT_TRUE(RunUntilSearchEnds());
        const std::string expected =
            std::string(PlannerName(kind)) + " needs uniform costs: the map has dearer cells; planned with astar\n";
        EXPECT_EQ(std::count(m_log.Lines().begin(), m_log.Lines().end(), expected), 1);
        EXPECT_EQ(HeroMovement().GetPlanStatistics().requested, kind);
        EXPECT_EQ(HeroMovement().GetPlanStatistics().plannedBy, PlannerKind::kAStar);
        EXPECT_EQ(HeroMovement().GetRouteCells(), astarRoute);
        EXPECT_EQ(HeroMovement().GetExpansionCount(), astarExpansions);
        EXPECT_NE(inspect::WorkbenchReportJson().find("\"planner\": \"astar\""), std::string::npos);
    }
}

// Dijkstra on dear ground, where charging the cell a step leaves instead of
// the one it enters would cost otherwise: the start and the goal are dear,
// and a column of mud lies across the way. The route costs what
// an independent Dijkstra of the cost rule finds, and its own cells add up
// to that cost, each step charged for the cell it enters.
TEST_F(MovementPlanners, DijkstraOnDearGroundPaysForEveryCellItEntersAndNoOther) {
    Terrain& terrain = GetTerrain();
    terrain.SetCost(kStart.row, kStart.col, 9);
    terrain.SetCost(kGoal.row, kGoal.col, 5);
    for (int row = 0; row < 20; ++row) terrain.SetCost(row, 12, 6);
    Click(PlannerKind::kDijkstra, false);
    ASSERT_TRUE(RunUntilSearchEnds());
    const PlanStatistics& plan = HeroMovement().GetPlanStatistics();
    ASSERT_TRUE(plan.found);
    EXPECT_EQ(plan.plannedBy, PlannerKind::kDijkstra);
    const WallGrid grid = QueryOnTerrain(terrain, kStart, kGoal, {}).grid;
    const double best = OracleCosts(grid, kStart)[static_cast<size_t>(kGoal.row * 20 + kGoal.col)];
    EXPECT_NEAR(plan.routeCost, best, 1e-4);

    const std::vector<GridCoord> cells = HeroMovement().GetRouteCells();
    ASSERT_GE(cells.size(), 2u);
    EXPECT_EQ(cells.front(), kStart);
    EXPECT_EQ(cells.back(), kGoal);
    double entered = 0.0, left = 0.0;
    bool crossesMud = false;
    for (size_t i = 1; i < cells.size(); ++i) {
        const int dr = std::abs(cells[i].row - cells[i - 1].row), dc = std::abs(cells[i].col - cells[i - 1].col);
        ASSERT_TRUE(dr <= 1 && dc <= 1 && dr + dc > 0) << i;
        ASSERT_FALSE(terrain.IsWall(cells[i].row, cells[i].col)) << i;
        const double length = dr + dc == 2 ? std::sqrt(2.0) : 1.0;
        entered += length * terrain.GetCost(cells[i].row, cells[i].col);
        left += length * terrain.GetCost(cells[i - 1].row, cells[i - 1].col);
        crossesMud = crossesMud || cells[i].col == 12;
    }
    EXPECT_TRUE(crossesMud);
    EXPECT_NEAR(plan.routeCost, entered, 1e-4);
    EXPECT_GT(std::abs(entered - left), 1.0) << "the map tells the two rules apart";
}

// An edit while a single-step search of another planner runs starts it
// again on the edited map: the route never crosses the new wall.
TEST_F(MovementPlanners, AnEditDuringASingleStepJpsSearchStartsItAgain) {
    Click(PlannerKind::kJps, true);
    m_world.RunFrames(2);
    ASSERT_EQ(HeroMovement().GetMode(), MOVE_Searching);
    for (int row = 16; row <= 18; ++row) GetTerrain().SetWall(row, 13, true);
    ASSERT_TRUE(RunUntilSearchEnds());
    ASSERT_TRUE(HeroMovement().GetPlanStatistics().found);
    for (GridCoord cell : HeroMovement().GetRouteCells()) EXPECT_FALSE(GetTerrain().IsWall(cell.row, cell.col));
}

// jps+ preprocessing elsewhere: the hero's routes come from JPS until the
// build for the map as it is now is done; a build of the map before an edit,
// ending after it, is never searched.
TEST_F(MovementPlanners, AnEditDuringPreprocessingLeavesTheRouteToJpsAndOnTheEditedMap) {
    std::vector<std::function<void()>> jobs;  // run when the test says
    HeroMovement().SetPreprocessExecutor([&](std::function<void()> job) { jobs.push_back(std::move(job)); });
    const auto plan = [&](PlannerKind plannedBy) {
        PlaceHero(kStart.row, kStart.col);
        Click(PlannerKind::kJpsPlus, false);
        ASSERT_TRUE(RunUntilSearchEnds());
        EXPECT_EQ(HeroMovement().GetPlanStatistics().plannedBy, plannedBy);
        ASSERT_TRUE(HeroMovement().GetPlanStatistics().found);
        ExpectRouteOnFloor(GetTerrain(), HeroMovement().GetRouteCells(), HeroMovement().GetPath(), plannedBy);
    };
    plan(PlannerKind::kJps);
    ASSERT_EQ(jobs.size(), 1u);
    // The route walled up: the next takes another way.
    for (GridCoord cell : HeroMovement().GetRouteCells())
        if (cell != kStart && cell != kGoal) GetTerrain().SetWall(cell.row, cell.col, true);
    plan(PlannerKind::kJps);
    ASSERT_EQ(jobs.size(), 2u);
    jobs[0]();
    plan(PlannerKind::kJps);
    EXPECT_TRUE(HeroMovement().IsPreprocessing());
    jobs[1]();
    plan(PlannerKind::kJpsPlus);
    EXPECT_FALSE(HeroMovement().IsPreprocessing());
}

// With an executor, picking jps+ or sg starts its build, and so do an edit
// and a new map while it is the planner, in the frame after (a drag that
// edits every frame starts one when it ends), not at the next search; a
// finished build is taken in the next frame, so what it worked out shows
// without a search.
TEST_F(MovementPlanners, ThePickAnEditAndANewMapEachStartABuildAtOnce) {
    for (const PlannerKind kind : {PlannerKind::kJpsPlus, PlannerKind::kSubgoalGraph}) {
        SCOPED_TRACE(PlannerName(kind));
        std::vector<std::function<void()>> jobs;  // run when the test says
        HeroMovement().SetPlanner(PlannerKind::kAStar);
        HeroMovement().SetPreprocessExecutor([&](std::function<void()> job) { jobs.push_back(std::move(job)); });
        EXPECT_EQ(jobs.size(), 0u);
        HeroMovement().SetPlanner(kind);
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(HeroMovement().GetPreprocessPercent(), 0);
        jobs[0]();
        m_world.RunFrames(1);
        EXPECT_EQ(HeroMovement().GetPreprocessPercent(), -1);
        const bool built = kind == PlannerKind::kJpsPlus ? HeroMovement().GetJpsPlus() != nullptr
                                                         : HeroMovement().GetSubgoalGraph() != nullptr;
        EXPECT_TRUE(built);

        for (int frame = 0; frame < 5; ++frame) {  // a drag across five frames
            GetTerrain().SetWall(3, 3 + frame, !GetTerrain().IsWall(3, 3 + frame));
            m_world.RunFrames(1);
        }
        ASSERT_EQ(jobs.size(), 1u);
        m_world.RunFrames(1);
        ASSERT_EQ(jobs.size(), 2u);
        EXPECT_TRUE(HeroMovement().IsPreprocessing());
        GoToNextMap();
        m_world.RunFrames(2);
        EXPECT_EQ(jobs.size(), 3u);

        // Another planner: edits start nothing.
        HeroMovement().SetPlanner(PlannerKind::kJps);
        GetTerrain().SetWall(4, 4, !GetTerrain().IsWall(4, 4));
        m_world.RunFrames(2);
        EXPECT_EQ(jobs.size(), 3u);
        HeroMovement().SetPreprocessExecutor(nullptr);
    }
}

// The builds on threads of their own, as on the desktop, while the hero
// plans and the map is edited: every route lies on the floor of the map as
// it is then, and once the build for it is in, jps+ and sg plan on it as A*
// does. (The thread-sanitizer build, `make check-threads`, runs this.)
TEST_F(MovementPlanners, BuildsOnThreadsWhileTheMapIsEditedNeverGiveAStaleRoute) {
    std::vector<std::thread> threads;  // started and joined on this thread
    HeroMovement().SetPreprocessExecutor([&](std::function<void()> job) { threads.emplace_back(std::move(job)); });
    const auto plan = [&](PlannerKind kind) {
        PlaceHero(kStart.row, kStart.col);
        Click(kind, false);
        ASSERT_TRUE(RunUntilSearchEnds());
        ASSERT_TRUE(HeroMovement().GetPlanStatistics().found);
        ExpectRouteOnFloor(GetTerrain(), HeroMovement().GetRouteCells(), HeroMovement().GetPath(),
                           HeroMovement().GetPlanStatistics().plannedBy);
    };
    for (const PlannerKind kind : {PlannerKind::kJpsPlus, PlannerKind::kSubgoalGraph}) {
        SCOPED_TRACE(PlannerName(kind));
        HeroMovement().SetPlanner(kind);
        for (int edit = 0; edit < 4; ++edit) {
            GetTerrain().SetWall(12 + edit, 4, !GetTerrain().IsWall(12 + edit, 4));
            plan(kind);
            EXPECT_GE(HeroMovement().GetPreprocessPercent(), -1);
        }
        ASSERT_TRUE(m_world.RunUntil([&] { return !HeroMovement().IsPreprocessing(); }, 1000000));
        plan(kind);
        EXPECT_EQ(HeroMovement().GetPlanStatistics().plannedBy, kind);
        EXPECT_NEAR(HeroMovement().GetPlanStatistics().routeCost, Expected(PlannerKind::kAStar).cost, 1e-4);
    }
    for (std::thread& thread : threads) thread.join();
    HeroMovement().SetPreprocessExecutor(nullptr);
}

// A new map while it searches: the search starts again on it (JPS keeps a
// copy of the walls it began with), so that the route fits the new map.
TEST_F(MovementPlanners, ANewMapDuringASingleStepJpsSearchStartsItAgainOnTheNewMap) {
    Click(PlannerKind::kJps, true);
    m_world.RunFrames(2);
    ASSERT_EQ(HeroMovement().GetMode(), MOVE_Searching);
    GoToNextMap();
    ASSERT_FALSE(GetTerrain().IsWall(kGoal.row, kGoal.col));
    ASSERT_TRUE(RunUntilSearchEnds());
    ASSERT_TRUE(HeroMovement().GetPlanStatistics().found);
    const PlanResult expected = Expected(PlannerKind::kJps);
    EXPECT_EQ(HeroMovement().GetRouteCells(), expected.cells);
    for (GridCoord cell : HeroMovement().GetRouteCells()) EXPECT_FALSE(GetTerrain().IsWall(cell.row, cell.col));
}

// The inspector's table: one row per planner in G's order, each the
// planner's own figures on the query.
TEST(PlannerComparison, RowsAreEveryPlannersFiguresInTheCycleOrder) {
    WallGrid grid = WallGrid::FromPicture({
        "..........",
        "....#.....",
        "....#.....",
        "....#..3..",
        "....#.....",
        "..........",
    });
    inspect::PlannerQuery query;
    query.grid = grid;
    query.start = {2, 1};
    query.goal = {3, 8};
    query.options = PlanOptions{1.0f, 1};
    const std::vector<inspect::PlannerRow> rows = inspect::ComparePlanners(query);
    ASSERT_EQ(rows.size(), std::size(kPlannerCycle));
    Planners<WallGrid> planners(grid);
    for (size_t i = 0; i < rows.size(); ++i) {
        const PlanResult expected = planners.Plan(kPlannerCycle[i], query.start, query.goal, NoPainter(), query.options);
        SCOPED_TRACE(PlannerName(kPlannerCycle[i]));
        EXPECT_EQ(rows[i].requested, kPlannerCycle[i]);
        EXPECT_EQ(rows[i].plannedBy, expected.plannedBy);
        EXPECT_TRUE(rows[i].found);
        EXPECT_EQ(rows[i].cost, expected.cost);
        EXPECT_EQ(rows[i].routeCells, static_cast<int>(expected.cells.size()));
        EXPECT_EQ(rows[i].expansions, expected.expansions);
        EXPECT_GE(rows[i].microseconds, 0.0);
    }
    // The map has a dearer cell: JPS and Theta* are planned by A*.
    EXPECT_EQ(rows[1].plannedBy, PlannerKind::kAStar);
    EXPECT_EQ(rows[2].plannedBy, PlannerKind::kAStar);
    EXPECT_EQ(rows[3].plannedBy, PlannerKind::kDijkstra);

    // Off the main thread: the same rows once the work is in.
    inspect::PlannerComparison comparison;
    comparison.Request(query);
    EXPECT_TRUE(comparison.IsCurrent(query));
    for (int i = 0; i < 2000 && !comparison.Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(comparison.GetRows().size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(comparison.GetRows()[i].cost, rows[i].cost);
    // A newer query asked for while older work runs replaces it.
    inspect::PlannerQuery other = query;
    other.goal = {5, 9};
    comparison.Request(query);  // the rows' own query: nothing to do
    EXPECT_FALSE(comparison.IsBusy());
    comparison.Request(other, true);
    EXPECT_TRUE(comparison.GetRowsQuery()->SameQuery(other));
    EXPECT_EQ(comparison.GetRows()[0].routeCells,
              static_cast<int>(planners.Plan(PlannerKind::kAStar, other.start, other.goal, NoPainter(), other.options)
                                   .cells.size()));
}

}  // namespace
}  // namespace astar::test
