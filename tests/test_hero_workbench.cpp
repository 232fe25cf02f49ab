// The hero on a workbench map: teleporting, planning again around a new
// wall or dearer ground, the Floyd-Warshall table after edits and on maps
// too large for it, the search's pace, a loaded map that puts the hero on a
// wall, and the report of it all.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "path/floyd_warshall.h"
#include "path/terrain_grid.h"
#include "snapshot/workbench_report.h"
#include "strict_json.h"
#include "terrain/moving_ai_map.h"
#include "test_movement_support.h"
#include "world/body.h"

namespace astar::test {
namespace {

// Drives a running world with one hero and checks how its movement reacts when the map changes
// under it. The tests place the hero, click a goal or run frames, edit the terrain, teleport or
// load another map, and then compare the hero's cell, the plan statistics, the captured log or the
// parsed JSON report. Two row directions meet here: the grid's rows count from the bottom, while
// pictures and the report count y from the top. Several tests switch single step off first, so
// that the search ends quickly and the hero is walking when the edit comes.
class HeroWorkbench : public HeroWorld {
protected:
    GridCoord HeroCell() const {
        GridCoord cell = kNoCell;
        GetTerrain().GetRowColumn(HeroBody().GetPos(), &cell.row, &cell.col);
        return cell;
    }
    bool Contains(const std::string& text) const {
        return std::any_of(m_log.Lines().begin(), m_log.Lines().end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    JsonValue Report() const {
        JsonValue value;
        std::string error;
        const std::string text = inspect::WorkbenchReportJson();
        EXPECT_TRUE(StrictJson::Parse(text, value, error)) << error << "\n" << text;
        return value;
    }
    // Runs until the hero stands idle, failing if it ever stands on a wall.
    void WalkToIdleOffWalls(long maxFrames = 5000) {
        // The state is tested before a frame is run, so a hero that is already idle passes without
        // moving; the caller first brings it to a walk. Running out of frames shows up in the
        // check after the loop.
        for (long i = 0; i < maxFrames && AgentState() != Agent::STATE_Idle; ++i) {
            m_world.RunFrame();
            const GridCoord cell = HeroCell();
            ASSERT_FALSE(GetTerrain().IsWall(cell.row, cell.col)) << "frame " << i << " at " << cell.row << ", " << cell.col;
        }
        ASSERT_EQ(AgentState(), Agent::STATE_Idle);
    }
    // The first line is file y 0, the top of the map. The width is taken from that line, so
    // `lines` must not be empty and its lines should be of equal length. A failed ASSERT leaves
    // just this helper, and the calling test goes on with the old map.
    void LoadPicture(const std::vector<std::string>& lines, const std::string& name) {
        std::string text = "type octile\nheight " + std::to_string(lines.size()) + "\nwidth " +
                           std::to_string(lines.front().size()) + "\nmap\n";
        for (const std::string& line : lines) text += line + "\n";
        WallGrid grid;
        std::string error;
        ASSERT_TRUE(ParseMovingAiMap(text, name, grid, error)) << error;
        GoToLoadedMap(grid, name);
    }
};

TEST_F(HeroWorkbench, TeleportWhileWalkingStopsTheHeroAsArrivalDoes) {
    Send(MSG_SetSingleStep, MSG_Data(false));
    PlaceHero(2, 2);
    ClickCell(15, 16);
    m_world.RunFrames(20);
    ASSERT_EQ(AgentState(), Agent::STATE_MoveToGoal);
    ASSERT_TRUE(TeleportHero(7, 3));
    m_world.RunFrame();
    EXPECT_EQ(AgentState(), Agent::STATE_Idle);
    EXPECT_EQ(HeroBody().GetSpeed(), 0.0f);
    EXPECT_EQ(HeroBody().GetPos(), GetTerrain().GetCoordinates(7, 3));
    EXPECT_TRUE(HeroMovement().GetPath().empty());
    EXPECT_EQ(HeroMovement().GetMode(), MOVE_Idle);
    const JsonValue report = Report();
    EXPECT_EQ(report["route"].kind, JsonValue::kNull);
    EXPECT_EQ(report["goal"].kind, JsonValue::kNull);
    EXPECT_EQ(report["hero"]["x"].number, 3);
    // The report's y counts from the top of the 20 rows, so row 7 is y 12.
    EXPECT_EQ(report["hero"]["y"].number, 19 - 7);
    EXPECT_EQ(report["hero"]["state"].text, "STATE_Idle");
}

TEST_F(HeroWorkbench, TeleportOfAStandingHeroKeepsItsStateAndAWallIsRefused) {
    ShowMap(0);  // (0, 4) is a wall
    ASSERT_TRUE(TeleportHero(5, 5));
    m_world.RunFrame();
    // A hero that was not walking gets no arrival: its state stays as it was and no MSG_Arrived is
    // logged.
    EXPECT_EQ(AgentState(), Agent::STATE_Initialize);
    EXPECT_FALSE(Contains("MSG_Arrived"));
    const Vector3 position = HeroBody().GetPos();
    // Refused in turn: a wall, a row below the grid, and column 20, one past the last. None of
    // them may move the hero.
    EXPECT_FALSE(TeleportHero(0, 4));
    EXPECT_FALSE(TeleportHero(-1, 4));
    EXPECT_FALSE(TeleportHero(3, 20));
    EXPECT_EQ(HeroBody().GetPos(), position);
}

TEST_F(HeroWorkbench, AWallAcrossTheRemainingRouteIsWalkedRound) {
    Send(MSG_SetSingleStep, MSG_Data(false));
    PlaceHero(2, 2);
    ClickCell(2, 17);  // straight along row 2 on the open map
    m_world.RunFrames(30);
    ASSERT_EQ(AgentState(), Agent::STATE_MoveToGoal);
    // The count of search steps serves to detect a new plan: it has to stay the same after a wall
    // off the route.
    const long searches = HeroMovement().GetPlanStatistics().searchSteps;
    GetTerrain().SetWall(15, 15, true);  // off the route: no new plan
    m_world.RunFrame();
    EXPECT_EQ(HeroMovement().GetPlanStatistics().searchSteps, searches);
    EXPECT_EQ(HeroMovement().GetPlanStatistics().goal, (GridCoord{2, 17}));
    // Column 10 is closed for rows 0 to 12, across the route on row 2, but rows 13 to 19 stay
    // open, so a way round exists.
    for (int row = 0; row <= 12; ++row) GetTerrain().SetWall(row, 10, true);
    WalkToIdleOffWalls();
    EXPECT_EQ(HeroCell(), (GridCoord{2, 17}));
    const std::vector<GridCoord>& cells = HeroMovement().GetRouteCells();
    ASSERT_FALSE(cells.empty());
    for (GridCoord cell : cells) EXPECT_FALSE(GetTerrain().IsWall(cell.row, cell.col));
    EXPECT_EQ(cells.back(), (GridCoord{2, 17}));
}

TEST_F(HeroWorkbench, DearGroundOnTheRemainingRoutePlansAgainAndAWalledGoalStops) {
    Send(MSG_SetSingleStep, MSG_Data(false));
    PlaceHero(2, 2);
    ClickCell(2, 17);
    m_world.RunFrames(10);
    // Copied, since the next plan overwrites the statistics.
    const GridCoord planned = HeroMovement().GetPlanStatistics().start;
    for (int row = 0; row < 20; ++row) GetTerrain().SetCost(row, 12, 9);  // mud right across the way
    m_world.RunFrames(2);
    const PlanStatistics& plan = HeroMovement().GetPlanStatistics();
    EXPECT_NE(plan.start, planned) << "planned again from where the hero stands";
    EXPECT_EQ(plan.start.row, 2);
    // The mud spans all 20 rows and cannot be avoided, so going straight along row 2 is still
    // cheapest. The steps cost 17 minus the start column, and the cell of cost 9 adds 8: from
    // column 3 that would be 14 + 8 = 22.
    EXPECT_NEAR(plan.routeCost, (17 - plan.start.col) + 8.0, 1e-6) << "the new plan pays for crossing the mud";
    // A wall on the goal cannot be walked round, so the hero stops and drops its path.
    GetTerrain().SetWall(2, 17, true);  // the goal itself becomes a wall
    m_world.RunFrames(2);
    EXPECT_EQ(AgentState(), Agent::STATE_Idle);
    EXPECT_TRUE(HeroMovement().GetPath().empty());
}

TEST_F(HeroWorkbench, FloydWarshallIsBuiltAgainAfterAnEdit) {
    Send(MSG_CalcFloydWarshall);
    PlaceHero(2, 2);
    ClickCell(2, 17);
    RunUntilState(Agent::STATE_Idle);
    ASSERT_EQ(HeroMovement().GetPlanStatistics().method, PlanMethod::kFloydWarshall);
    EXPECT_EQ(HeroMovement().GetRouteCells().size(), 16u);
    GetTerrain().SetWall(2, 9, true);
    GetTerrain().SetCost(3, 9, 9);
    PlaceHero(2, 2);
    ClickCell(2, 17);
    // Built here from the edited terrain and compared entry by entry, so a table left over from
    // before the edits would fail.
    const std::vector<int32_t> fresh = BuildFloydWarshallTable(TerrainGrid(GetTerrain()));
    ASSERT_TRUE(HeroMovement().HasFloydWarshallTable());
    EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), HeroMovement().GetFloydWarshallTable()));
    for (GridCoord cell : HeroMovement().GetRouteCells()) EXPECT_NE(cell, (GridCoord{2, 9}));
    // 15 columns are crossed, two of them by the diagonal steps round the wall: 13 + 2 x 1.414 =
    // 15.83. Passing through (3, 9) would cost more because of its 9, which leaves the way by row
    // 1.
    EXPECT_NEAR(HeroMovement().GetPlanStatistics().routeCost, 13.0 + 2.0 * static_cast<double>(kSqrt2) * 1.0 + 0.0, 1e-4);
}

TEST_F(HeroWorkbench, FloydWarshallIsRefusedOnALargeMapAndAStarPlans) {
    // 41 x 41 is 1681 cells, just over the limit of 1600, which is 40 x 40.
    LoadPicture(std::vector<std::string>(41, std::string(41, '.')), "large.map");
    Send(MSG_CalcFloydWarshall);
    EXPECT_TRUE(Contains("Floyd-Warshall: large.map has 1681 cells, more than the 1600 its table is built for; "
                         "planning with A*"));
    // The setting stays on without a table; the plan below is then made by A*.
    EXPECT_TRUE(HeroMovement().IsFloydWarshallOn());
    EXPECT_FALSE(HeroMovement().HasFloydWarshallTable());
    ClickCell(30, 30);
    RunUntilState(Agent::STATE_MoveToGoal, 5);
    RunUntilSearchEnds(100000);
    EXPECT_EQ(HeroMovement().GetPlanStatistics().method, PlanMethod::kAStar);
    EXPECT_TRUE(HeroMovement().GetPlanStatistics().found);
}

TEST_F(HeroWorkbench, ThePaceExpandsThatManyNodesAFrame) {
    PlaceHero(2, 2);
    HeroMovement().SetNodesPerFrame(16);
    ClickCell(17, 17);
    m_world.RunFrames(2);
    // Holds while each step uses its full 16 nodes. A search that reaches its goal may stop in the
    // middle of a step, so just two frames are run. The next check rules out 0 = 16 x 0.
    EXPECT_EQ(HeroMovement().GetExpansionCount(), 16 * HeroMovement().GetPlanStatistics().searchSteps);
    EXPECT_GT(HeroMovement().GetExpansionCount(), 0);
    // A pace out of range is not refused but clamped, to 1 below and to kMaxNodesPerFrame above.
    HeroMovement().SetNodesPerFrame(0);
    EXPECT_EQ(HeroMovement().GetNodesPerFrame(), 1);
    HeroMovement().SetNodesPerFrame(100000);
    EXPECT_EQ(HeroMovement().GetNodesPerFrame(), Movement::kMaxNodesPerFrame);
}

TEST_F(HeroWorkbench, ASearchUnderWayGoesOnOnAMapOfAnotherSize) {
    PlaceHero(2, 2);
    ClickCell(17, 17);
    m_world.RunFrames(5);
    ASSERT_EQ(HeroMovement().GetMode(), MOVE_Searching);
    LoadPicture(std::vector<std::string>(64, std::string(64, '.')), "open64.map");
    // Read after the load, because the same place in the world can be another cell on a grid of 64
    // x 64.
    const GridCoord standing = HeroCell();
    // 4096 is the number of cells of the 64 x 64 map, so the search needs few frames.
    HeroMovement().SetNodesPerFrame(4096);
    ASSERT_TRUE(RunUntilSearchEnds(100));
    EXPECT_TRUE(HeroMovement().GetPlanStatistics().found);
    // Searched again on the new map, from the cell the hero stands on there.
    ASSERT_FALSE(HeroMovement().GetRouteCells().empty());
    EXPECT_EQ(HeroMovement().GetRouteCells().front(), standing);
    EXPECT_EQ(HeroMovement().GetRouteCells().back(), (GridCoord{17, 17}));
}

TEST_F(HeroWorkbench, ALoadedMapMovesAHeroOnAWallToTheNearestFloor) {
    // The hero stands at (0.1, 0.1): row 2, column 2, which is line 17 of a
    // 20-line file. Walls all round it but one floor cell two lines up.
    std::vector<std::string> lines(20, std::string(20, '.'));
    for (int y = 15; y <= 19; ++y)
        for (int x = 0; x <= 4; ++x) lines[static_cast<size_t>(y)][static_cast<size_t>(x)] = '@';
    // Column 2 is open at y 15, two lines from the hero at y 17. Leaving the block sideways takes
    // 3 columns, to x 5, and upwards 3 lines, to y 14, so this cell is the nearest.
    lines[15][2] = '.';
    LoadPicture(lines, "walled.map");
    EXPECT_EQ(HeroCell(), GetTerrain().FileCellToGrid(FileCell{2, 15}));
    EXPECT_TRUE(Contains("Hero1 stood on a wall of walled.map; moved to the nearest floor cell, x 2, y 15"));

    // A wide map whose rows do not reach the hero's place: outside the grid.
    m_log.Clear();
    PlaceHero(2, 2);
    LoadPicture({"@@@@@@@@@@", ".........."}, "strip.map");
    EXPECT_EQ(HeroCell(), GetTerrain().FileCellToGrid(FileCell{1, 1}));  // x 0.1 is column 1 of 0.1 wide cells
    EXPECT_TRUE(Contains("Hero1 stood outside the grid of strip.map; moved to the nearest floor cell, x 1, y 1"));

    // The built-in maps leave the hero where it is (map 3 has a wall there).
    m_log.Clear();
    ShowMap(2);
    PlaceHero(2, 2);
    ShowMap(3);
    EXPECT_TRUE(GetTerrain().IsWall(2, 2));
    EXPECT_EQ(HeroCell(), (GridCoord{2, 2}));
    // The log was cleared before, since the messages of the two loads above contain the same
    // words.
    EXPECT_FALSE(Contains("nearest floor"));
}

TEST_F(HeroWorkbench, ALoadedMapPutsAHeroOnAWallIntoTheLargestRegionNotASealedPocket) {
    // The hero's cell, x 2 y 17, is a wall of a 7 x 6 block that seals a
    // pocket of three cells beside it; the rest of the map is one region.
    std::vector<std::string> lines(20, std::string(20, '.'));
    for (int y = 14; y <= 19; ++y)
        for (int x = 0; x <= 6; ++x) lines[static_cast<size_t>(y)][static_cast<size_t>(x)] = '@';
    lines[16][1] = lines[16][2] = lines[16][3] = '.';
    LoadPicture(lines, "pocket.map");
    // The nearest floor, y 16, is one line away but belongs to the pocket at x 1 to 3. Beyond the
    // block the closest floor is y 13, four lines up from y 17; sideways it would be x 7, five
    // columns away.
    EXPECT_EQ(HeroCell(), GetTerrain().FileCellToGrid(FileCell{2, 13}));
    EXPECT_TRUE(Contains("Hero1 stood on a wall of pocket.map; the nearest floor cell, x 2, y 16, lies in a pocket "
                         "of 3 cells; moved to the nearest cell of the largest region of floor, x 2, y 13"));
}

TEST_F(HeroWorkbench, TheReportHoldsTheMapTheHeroAndTheLastRouteInFileCoordinates) {
    LoadPicture({"..........", "...@@@....", "...@.3....", "..........", ".........."}, "small.map");
    Send(MSG_SetSingleStep, MSG_Data(false));
    // With 5 lines, file y 3 is row 1 and y 1 is row 3 (5 - 1 - y); x is the column.
    const GridCoord start = GetTerrain().FileCellToGrid(FileCell{1, 3});
    const GridCoord goal = GetTerrain().FileCellToGrid(FileCell{8, 1});
    TeleportHero(start.row, start.col);
    JsonValue report = Report();
    EXPECT_EQ(report["map"]["name"].text, "small.map");
    EXPECT_EQ(report["map"]["columns"].number, 10);
    EXPECT_EQ(report["map"]["rows"].number, 5);
    ASSERT_EQ(report["map"]["lines"].items.size(), 5u);
    EXPECT_EQ(report["map"]["lines"].items[2].text, "...@.3....");
    EXPECT_EQ(report["goal"].kind, JsonValue::kNull);
    EXPECT_EQ(report["route"].kind, JsonValue::kNull);
    EXPECT_EQ(report["hero"]["x"].number, 1);
    EXPECT_EQ(report["hero"]["y"].number, 3);

    ClickCell(goal.row, goal.col);
    RunUntilState(Agent::STATE_Idle);
    report = Report();
    EXPECT_EQ(report["goal"]["x"].number, 8);
    EXPECT_EQ(report["goal"]["y"].number, 1);
    // Bound to a part of `report`, so its last use has to come before `report` is assigned again
    // below.
    const JsonValue& route = report["route"];
    ASSERT_EQ(route.kind, JsonValue::kObject);
    EXPECT_TRUE(route["found"].boolean);
    EXPECT_EQ(route["planner"].text, "astar");
    EXPECT_EQ(route["expansions"].number, static_cast<double>(HeroMovement().GetExpansionCount()));
    // Compared exactly: the number must come through printing and parsing without loss.
    EXPECT_EQ(route["cost"].number, HeroMovement().GetPlanStatistics().routeCost);
    ASSERT_GE(route["cells"].items.size(), 2u);
    EXPECT_EQ(route["cells"].items.front().items[0].number, 1);
    EXPECT_EQ(route["cells"].items.front().items[1].number, 3);
    EXPECT_EQ(route["cells"].items.back().items[0].number, 8);
    EXPECT_EQ(route["cells"].items.back().items[1].number, 1);
    for (const JsonValue& cell : route["cells"].items) {
        // y picks the line and x the character, so the route is checked against the map given in
        // the same report.
        const std::string& line = report["map"]["lines"].items[static_cast<size_t>(cell.items[1].number)].text;
        EXPECT_NE(line[static_cast<size_t>(cell.items[0].number)], '@');
    }
    EXPECT_EQ(report["hero"]["x"].number, 8);
    EXPECT_EQ(report["hero"]["state"].text, "STATE_Idle");

    // Kept after arrival; gone with the map.
    m_world.RunFrames(5);
    EXPECT_EQ(Report()["route"].kind, JsonValue::kObject);
    GoToNextMap();
    report = Report();
    EXPECT_EQ(report["route"].kind, JsonValue::kNull);
    EXPECT_EQ(report["goal"].kind, JsonValue::kNull);
    EXPECT_EQ(report["map"]["name"].text, "built-in 1");
}

TEST_F(HeroWorkbench, AnUnreachableGoalIsReportedAsNotFound) {
    LoadPicture({".....", "@@@@@", "....."}, "cut.map");
    Send(MSG_SetSingleStep, MSG_Data(false));
    const GridCoord start = GetTerrain().FileCellToGrid(FileCell{0, 0});
    const GridCoord goal = GetTerrain().FileCellToGrid(FileCell{4, 2});
    TeleportHero(start.row, start.col);
    ClickCell(goal.row, goal.col);
    RunUntilState(Agent::STATE_Idle);
    // Copied out, because the report it comes from is a temporary.
    const JsonValue route = Report()["route"];
    ASSERT_EQ(route.kind, JsonValue::kObject);
    // A failed search still leaves a route object, unlike the null before a first search; its
    // cells are empty and its cost is 0.
    EXPECT_FALSE(route["found"].boolean);
    EXPECT_TRUE(route["cells"].items.empty());
    EXPECT_EQ(route["cost"].number, 0.0);
}

}  // namespace
}  // namespace astar::test
