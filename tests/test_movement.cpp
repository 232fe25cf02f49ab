// Movement: planning from the hero's position, single-step search, walking,
// arrival, the Floyd-Warshall mode and the route drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "draw/debug_drawing.h"
#include "path/floyd_warshall.h"
#include "path/terrain_grid.h"
#include "test_movement_support.h"
#include "test_search_support.h"
#include "world/body.h"
#include "world/character_model.h"
#include "world/world_commands.h"

namespace astar {
namespace {

using MovementTest = test::HeroWorld;

// A floor cell that cannot be reached from `from` on the current map.
GridCoord UnreachableFloorCell(const Terrain& terrain, GridCoord from) {
    // Dijkstra here is independent of the hero's own search: a cell it cannot reach keeps an
    // infinite cost. Walls can be infinite too, which is why the loop tests for floor first.
    const std::vector<double> costs = test::DijkstraCosts(
        GRID_SIZE, GRID_SIZE, [&](int r, int c) { return terrain.IsWall(r, c); }, from.row, from.col);
    // Cells are scanned row by row, with the quotient as row and the remainder as column: on the
    // 20-wide grid, 45 is cell (2, 5). The first match wins, so a given map and start yield the
    // same cell on each run.
    for (int i = 0; i < GRID_SIZE * GRID_SIZE; ++i)
        if (!terrain.IsWall(i / GRID_SIZE, i % GRID_SIZE) && std::isinf(costs[static_cast<size_t>(i)]))
            return {i / GRID_SIZE, i % GRID_SIZE};
    // No floor cell is cut off on this map; callers assert against this value before they click.
    return kNoCell;
}

TEST_F(MovementTest, StartsIdleWithTheDocumentedSettings) {
    const Movement& movement = HeroMovement();
    EXPECT_EQ(movement.GetMode(), MOVE_Idle);
    EXPECT_TRUE(movement.GetPath().empty());
    EXPECT_FALSE(movement.HasFloydWarshallTable());
    EXPECT_TRUE(movement.IsSingleStep());
    EXPECT_FALSE(movement.IsSmoothing());
    EXPECT_FALSE(movement.IsRubberbanding());
    EXPECT_EQ(movement.GetHeuristicWeight(), 1.0f);
    EXPECT_EQ(movement.GetHeuristicCalc(), 0);
    EXPECT_EQ(movement.GetWalkSpeed(), 1.0f / 5.7f);
    EXPECT_EQ(movement.GetJogSpeed(), 1.0f / 2.3f);
    EXPECT_EQ(movement.GetGoalCell(), kNoCell);
}

TEST_F(MovementTest, GoalInTheOwnCellArrivesWithoutMoving) {
    const Vector3 start = HeroBody().GetPos();  // (0.1, 0, 0.1): cell (2, 2), off its centre
    ClickCell(2, 2);
    ASSERT_TRUE(RunUntilSearchEnds());
    // The start is also the goal, so the search ends with the first node it takes.
    EXPECT_EQ(HeroMovement().GetExpansionCount(), 1);
    ASSERT_EQ(HeroMovement().GetPath().size(), 1u);
    // The only waypoint is the hero's exact position and not the cell's centre; otherwise the hero
    // would shuffle to the centre before arriving.
    EXPECT_EQ(HeroMovement().GetPath().front(), start);
    m_world.RunFrame();
    EXPECT_EQ(AgentState(), Agent::STATE_Idle);
    EXPECT_EQ(HeroBody().GetPos(), start);
    EXPECT_TRUE(HeroMovement().GetPath().empty());
    // Arrival empties the path but leaves the mode as it was, so the mode alone does not tell
    // whether the hero is still walking.
    EXPECT_EQ(HeroMovement().GetMode(), MOVE_FollowPath);
}

TEST_F(MovementTest, SingleStepExpandsOneNodePerFrame) {
    ShowMap(0);
    PlaceHero(2, 2);
    ClickCell(17, 15);
    EXPECT_EQ(HeroMovement().GetMode(), MOVE_Searching);
    EXPECT_EQ(HeroMovement().GetExpansionCount(), 0);  // nothing happens before the next frame
    // The goal is far enough away that 30 expansions do not reach it, so the mode must stay
    // MOVE_Searching throughout.
    for (long frame = 1; frame <= 30; ++frame) {
        m_world.RunFrame();
        ASSERT_EQ(HeroMovement().GetMode(), MOVE_Searching);
        ASSERT_EQ(HeroMovement().GetExpansionCount(), frame);
    }
    // Without single-step the next frame finishes the search. Frame 31 would have brought the
    // count to 31 in single-step, so a higher count proves that several nodes were expanded in one
    // frame.
    Send(MSG_SetSingleStep, MSG_Data(false));
    m_world.RunFrame();
    EXPECT_EQ(HeroMovement().GetMode(), MOVE_FollowPath);
    EXPECT_GT(HeroMovement().GetExpansionCount(), 31);
}

TEST_F(MovementTest, ASearchDoesNotAdvanceWhileTheBodyStands) {
    ClickCell(10, 10);
    // The click has opened a search; taking the body's speed away afterwards leaves that search
    // pending, and ten frames must not expand a node.
    HeroMovement().SetIdleSpeed();
    m_world.RunFrames(10);
    EXPECT_EQ(HeroMovement().GetMode(), MOVE_Searching);
    EXPECT_EQ(HeroMovement().GetExpansionCount(), 0);
}

TEST_F(MovementTest, SearchPaintsOpenCellsBlueAndClosedCellsYellow) {
    PlaceHero(5, 5);
    ClickCell(5, 9);
    ASSERT_TRUE(RunUntilSearchEnds());
    const Terrain& terrain = GetTerrain();
    EXPECT_EQ(terrain.GetColor(5, 9), DEBUG_COLOR_BLUE);  // the goal is popped, never closed
    // The route runs straight along row 5, so the cells from the start up to the one before the
    // goal have all been expanded.
    for (int col = 5; col < 9; ++col) EXPECT_EQ(terrain.GetColor(5, col), DEBUG_COLOR_YELLOW) << col;
    // A neighbour of the route that was opened but never expanded keeps the open colour.
    EXPECT_EQ(terrain.GetColor(4, 6), DEBUG_COLOR_BLUE);
    EXPECT_EQ(terrain.GetColor(0, 0), DEBUG_COLOR_WHITE);
}

// speedSetting is what the message carries; speed is what the body must then show, in units per
// second.
struct WalkCase {
    const char* name;
    int speedSetting;
    float speed;
};

// 0.3 units in a straight line: arrival when less than 0.01 remains, so the
// walk takes between 0.29 / speed and 0.3 / speed plus a frame (1.71 s at
// walking speed, 0.69 s jogging).
TEST_F(MovementTest, WalkingAndJoggingTimeOfAStraightRoute) {
    const WalkCase cases[] = {{"walk", Agent::kSpeedWalk, 1.0f / 5.7f}, {"jog", Agent::kSpeedJog, 1.0f / 2.3f}};
    for (const WalkCase& c : cases) {
        Send(MSG_SetAgentSpeed, MSG_Data(c.speedSetting));
        // The walk case ends at (2, 8), so the hero is put back to give the jog case the same
        // distance.
        PlaceHero(2, 2);
        ClickCell(2, 8);
        ASSERT_TRUE(RunUntilSearchEnds()) << c.name;
        EXPECT_EQ(HeroBody().GetSpeed(), c.speed) << c.name;
        // The clock is read once the search is over, so the frames spent planning do not count as
        // walking time.
        const double start = m_world.GetClock().Seconds();
        ASSERT_TRUE(RunUntilState(Agent::STATE_Idle)) << c.name;
        const double walked = m_world.GetClock().Seconds() - start;
        EXPECT_GE(walked, 0.29 / c.speed) << c.name;
        EXPECT_LE(walked, 0.3 / c.speed + m_world.GetStep()) << c.name;
        EXPECT_LT(glm::length(HeroBody().GetPos() - GetTerrain().GetCoordinates(2, 8)), 0.01f) << c.name;
        EXPECT_EQ(HeroBody().GetSpeed(), 0.0f) << c.name;
    }
}

TEST_F(MovementTest, TheBodyFacesTheWaypointItWalksTo) {
    ShowMap(0);
    PlaceHero(1, 1);
    Send(MSG_SetSmoothing, MSG_Data(true));
    ClickCell(18, 17);
    ASSERT_TRUE(RunUntilSearchEnds());
    int checked = 0;
    // Position and path are read before each frame and the facing after it, because the frame
    // turns the body towards the waypoint that was current when it began. The cap of 2000 keeps a
    // hero that never arrives from hanging the test.
    while (AgentState() == Agent::STATE_MoveToGoal && checked < 2000) {
        const Vector3 position = HeroBody().GetPos();
        const std::list<Vector3>& path = HeroMovement().GetPath();
        // Within 0.01 of the last waypoint the walk is over and there is no further direction to
        // check.
        if (glm::length(position - path.back()) < 0.01f) break;
        auto front = path.begin();
        // A waypoint closer than 0.01 counts as reached, so the frame heads for the one after it.
        // The check above has ruled out the last waypoint being that close, so stepping on cannot
        // run off the end of the list.
        if (glm::length(*front - position) < 0.01f) ++front;
        const Vector3 expected = glm::normalize(*front - position);
        m_world.RunFrame();
        const Vector3 facing = HeroBody().GetDir();
        ASSERT_NEAR(facing.x, expected.x, 1e-5f) << "frame " << checked;
        ASSERT_NEAR(facing.y, 0.0f, 1e-6f);
        ASSERT_NEAR(facing.z, expected.z, 1e-5f) << "frame " << checked;
        ASSERT_NEAR(glm::length(facing), 1.0f, 1e-5f);
        ++checked;
    }
    // Guards against a loop that stopped early and so checked next to nothing.
    EXPECT_GT(checked, 100);
    EXPECT_TRUE(RunUntilState(Agent::STATE_Idle));
}

TEST_F(MovementTest, AWalledInGoalExpandsTheReachableRegionAndStops) {
    ShowMap(3);
    PlaceHero(0, 0);
    ASSERT_FALSE(GetTerrain().IsWall(0, 0));
    const GridCoord goal = UnreachableFloorCell(GetTerrain(), {0, 0});
    ASSERT_NE(goal, kNoCell);
    // With single-step off, the one frame run below carries the search through to its failure.
    Send(MSG_SetSingleStep, MSG_Data(false));
    ClickCell(goal.row, goal.col);
    m_world.RunFrame();
    EXPECT_EQ(HeroMovement().GetMode(), MOVE_Idle);
    EXPECT_EQ(AgentState(), Agent::STATE_Idle);
    EXPECT_TRUE(HeroMovement().GetPath().empty());
    const Terrain& terrain = GetTerrain();
    // The costs from the hero's cell give the region that the failed search must have expanded
    // completely.
    const std::vector<double> costs = test::DijkstraCosts(
        GRID_SIZE, GRID_SIZE, [&](int r, int c) { return terrain.IsWall(r, c); }, 0, 0);
    for (int row = 0; row < GRID_SIZE; ++row) {
        for (int col = 0; col < GRID_SIZE; ++col) {
            DebugDrawingColor expected = terrain.IsWall(row, col) ? DEBUG_COLOR_BLACK : DEBUG_COLOR_WHITE;
            if (std::isfinite(costs[static_cast<size_t>(row * GRID_SIZE + col)])) expected = DEBUG_COLOR_YELLOW;
            // The goal has an infinite cost and would count as white by the rules above, yet it is
            // painted blue although the search never reaches it.
            if (GridCoord{row, col} == goal) expected = DEBUG_COLOR_BLUE;
            ASSERT_EQ(terrain.GetColor(row, col), expected) << row << "," << col;
        }
    }
    // The goal rings vanish with the failed search.
    m_world.RunFrame();
    EXPECT_TRUE(DebugDrawing::GetSingleton().GetLines().empty());
}

TEST_F(MovementTest, StartingOnAWallStillPlans) {
    ShowMap(3);  // the hero's start cell (2, 2) is a wall here
    // Checks the premise: if map 3 had floor here, the test would pass without trying a start on a
    // wall.
    ASSERT_TRUE(GetTerrain().IsWall(2, 2));
    ClickCell(0, 0);
    ASSERT_TRUE(RunUntilSearchEnds());
    EXPECT_EQ(HeroMovement().GetMode(), MOVE_FollowPath);
    EXPECT_EQ(GetTerrain().GetColor(2, 2), DEBUG_COLOR_BLACK);  // expanded but never painted
}

TEST_F(MovementTest, AHeroOffTheGridPlansFromTheNearestCell) {
    HeroBody().SetPos(Vector3(1.0f, 0.0f, 0.5f));  // the far edge: column 20
    ClickCell(10, 15);
    ASSERT_TRUE(RunUntilSearchEnds());
    EXPECT_EQ(HeroMovement().GetMode(), MOVE_FollowPath);
    // A cell is 0.05 wide, so z 0.5 lies in row 10 and x 1.0 gives column 20, which is pulled back
    // to the last column, 19.
    EXPECT_EQ(GetTerrain().GetColor(10, 19), DEBUG_COLOR_YELLOW);
    HeroBody().SetPos(Vector3(-3.0f, 0.0f, 7.0f));
    ClickCell(10, 15);
    ASSERT_TRUE(RunUntilSearchEnds());
    // Both axes are clamped here: x -3 goes up to column 0 and z 7 comes down to row 19.
    EXPECT_EQ(GetTerrain().GetColor(19, 0), DEBUG_COLOR_YELLOW);
}

// --- Floyd-Warshall mode ------------------------------------------------

TEST_F(MovementTest, FloydWarshallTogglesOnAndOff) {
    Send(MSG_CalcFloydWarshall);
    EXPECT_TRUE(HeroMovement().HasFloydWarshallTable());
    // The same message switches the mode off again and drops the table, so the click below starts
    // a search.
    Send(MSG_CalcFloydWarshall);
    EXPECT_FALSE(HeroMovement().HasFloydWarshallTable());
    ClickCell(5, 5);
    EXPECT_EQ(HeroMovement().GetMode(), MOVE_Searching);  // back to A*
}

TEST_F(MovementTest, FloydWarshallRouteStartsAtTheCentreOfTheHerosCell) {
    Send(MSG_CalcFloydWarshall);
    ClickCell(2, 6);  // the hero stands at (0.1, 0, 0.1), off the centre of (2, 2)
    // No frame has run since the click: the route is read from the table while the message is
    // handled, hence also no expansions.
    EXPECT_EQ(HeroMovement().GetMode(), MOVE_FollowPath);
    EXPECT_EQ(HeroMovement().GetExpansionCount(), 0);
    const std::vector<Vector3> path(HeroMovement().GetPath().begin(), HeroMovement().GetPath().end());
    // Columns 2 to 6 inclusive make five waypoints, the hero's own cell among them.
    ASSERT_EQ(path.size(), 5u);
    EXPECT_EQ(path.front(), GetTerrain().GetCoordinates(2, 2));
    EXPECT_EQ(path.back(), GetTerrain().GetCoordinates(2, 6));
    EXPECT_TRUE(RunUntilState(Agent::STATE_Idle));
}

TEST_F(MovementTest, FloydWarshallUnreachableGoalArrivesAtOnceWithoutPainting) {
    ShowMap(3);
    PlaceHero(0, 0);
    const GridCoord goal = UnreachableFloorCell(GetTerrain(), {0, 0});
    ASSERT_NE(goal, kNoCell);
    Send(MSG_CalcFloydWarshall);
    ClickCell(goal.row, goal.col);
    // The path is not left empty: it holds the hero's position, which the next frame counts as
    // reached, and that sends the agent back to idle.
    ASSERT_EQ(HeroMovement().GetPath().size(), 1u);
    EXPECT_EQ(HeroMovement().GetPath().front(), HeroBody().GetPos());
    m_world.RunFrame();
    EXPECT_EQ(AgentState(), Agent::STATE_Idle);
    for (int row = 0; row < GRID_SIZE; ++row)
        for (int col = 0; col < GRID_SIZE; ++col) ASSERT_NE(GetTerrain().GetColor(row, col), DEBUG_COLOR_YELLOW);
}

TEST_F(MovementTest, FloydWarshallTableFollowsMapChangesOnlyWhileOn) {
    ShowMap(0);
    // Showing a map while the mode is off must not build a table.
    EXPECT_FALSE(HeroMovement().HasFloydWarshallTable());
    Send(MSG_CalcFloydWarshall);
    ShowMap(5);
    ASSERT_TRUE(HeroMovement().HasFloydWarshallTable());
    // The expected table is built afresh from the terrain now showing, so a table kept from map 0
    // would fail the comparison.
    const std::vector<int32_t> expected = BuildFloydWarshallTable(TerrainGrid(GetTerrain()));
    const int32_t* table = HeroMovement().GetFloydWarshallTable();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), table));
}

// --- Drawing --------------------------------------------------------------

int CountCircles(const std::vector<DebugPolyline>& lines) {
    int circles = 0;
    // Only the number of points marks a circle: posts have two, and a ring is drawn with 24. A
    // change to the ring's resolution has to be made here too.
    for (const DebugPolyline& line : lines) circles += line.points.size() == 24 ? 1 : 0;
    return circles;
}

TEST_F(MovementTest, DrawsRoutePostsAndGoalRingsThenOnlyRingsAfterArrival) {
    Send(MSG_SetSingleStep, MSG_Data(false));
    PlaceHero(2, 2);
    ClickCell(2, 5);
    m_world.RunFrame();  // plans, then draws the fresh route
    const size_t waypoints = HeroMovement().GetPath().size();
    // Columns 2 to 5 inclusive, so four waypoints and, below, one post for each.
    ASSERT_EQ(waypoints, 4u);
    const std::vector<DebugPolyline>& lines = DebugDrawing::GetSingleton().GetLines();
    int posts = 0, red = 0;
    for (const DebugPolyline& line : lines) {
        // Posts are told apart from the red route lines by having neither red nor green in their
        // colour.
        if (line.points.size() == 2 && line.color.r == 0.0f && line.color.g == 0.0f) {
            ++posts;
            EXPECT_FLOAT_EQ(line.points[0].y, 0.01f);
            EXPECT_FLOAT_EQ(line.points[1].y, 0.04f);
        }
        if (line.color.r == 1.0f && line.color.g == 0.0f) ++red;
    }
    EXPECT_EQ(posts, 4);
    // Hero to first waypoint and three legs, each a line and an arrowhead; the
    // first line has zero length (a fresh route starts at the hero) and so no head.
    EXPECT_EQ(red, 2 * 4 - 1);
    EXPECT_EQ(CountCircles(lines), 5);
    for (const DebugPolyline& line : lines) {
        if (line.points.size() == 24) {
            EXPECT_FLOAT_EQ(line.points[0].y, 0.006f);
        }
    }

    ASSERT_TRUE(RunUntilState(Agent::STATE_Idle));
    // The total equals the number of circles counted next, so no post or route line is left.
    EXPECT_EQ(DebugDrawing::GetSingleton().GetLines().size(), 5u);
    EXPECT_EQ(CountCircles(DebugDrawing::GetSingleton().GetLines()), 5);
}

TEST_F(MovementTest, PostProcessingAppliesToNewRoutes) {
    Send(MSG_SetSingleStep, MSG_Data(false));
    // Sent before the click, since the setting shapes a route when it is planned.
    Send(MSG_SetRubberbanding, MSG_Data(true));
    PlaceHero(2, 2);
    ClickCell(9, 14);
    m_world.RunFrame();
    // Open ground: the hero's position and the goal centre.
    const std::vector<Vector3> path(HeroMovement().GetPath().begin(), HeroMovement().GetPath().end());
    // The hero's position is read after the planning frame and still equals the first waypoint, so
    // that frame plans without moving the body.
    EXPECT_EQ(path, (std::vector<Vector3>{HeroBody().GetPos(), GetTerrain().GetCoordinates(9, 14)}));
}

// --- With a character model -----------------------------------------------

// Records the Movement's calls; plays its tracks at a fixed speed.
class FakeModel : public CharacterModel {
public:
    explicit FakeModel(float trackSpeed) : m_trackSpeed(trackSpeed) {}
    void SetSounds(bool) override {}
    void AdvanceTime(double, const Vector3*) override {}
    void Draw() override {}
    void SaveAnimationState() override {}
    void RestoreAnimationState(RenderDevice*) override {}
    // The counters let a test compare the calls with the number of frames run.
    void UpdateWorldFromBody() override { ++placed; }
    void BlendToMove() override { ++toMove; }
    // Only blends that ask for a restart are counted; the others pass unrecorded.
    void BlendToIdle(bool restart) override { toIdle += restart ? 1 : 0; }
    void KeepLoiterLooping() override { ++loiter; }
    float GetTrackSpeedScale() const override { return m_trackSpeed; }

    int placed = 0, toMove = 0, toIdle = 0, loiter = 0;

private:
    float m_trackSpeed;
};

// The world is created without its usual hero and then initialised with a factory of the test's
// own, so the hero it makes carries a FakeModel.
class MovementWithModelTest : public ::testing::Test {
protected:
    MovementWithModelTest() : m_world(false) {
        m_world.GetWorld().Initialize([this](GameObject&, double) {
            auto model = std::make_unique<FakeModel>(0.5f);
            // The plain pointer is taken before ownership leaves with the return value; it is good
            // only while the hero keeps its model.
            m_model = model.get();
            return model;
        });
    }
    // Declared ahead of the world, so it is built before it and destroyed after it, and also
    // covers output from the world's setup and teardown.
    test::OutputCapture m_log;
    HeadlessWorld m_world;
    // This initialiser runs before the constructor's body, so it does not wipe out the pointer the
    // factory stores there.
    FakeModel* m_model = nullptr;
};

// The track speed scales every step: at half speed the same walk takes twice as long.
TEST_F(MovementWithModelTest, TrackSpeedScalesTheWalkAndTheModelFollowsTheBody) {
    ASSERT_NE(m_model, nullptr);
    EXPECT_EQ(m_model->toIdle, 1);  // STATE_Initialize stops the hero
    Database& database = Database::GetSingleton();
    GameObject* hero = FindHero();
    hero->GetBody()->SetPos(Terrain::GetSingleton().GetCoordinates(2, 2));
    m_world.RunFrames(3);
    // Standing idle, each of the three frames asks once for the loiter loop and once for the model
    // to be placed.
    EXPECT_EQ(m_model->loiter, 3);
    EXPECT_EQ(m_model->placed, 3);

    // Goes out before the goal so that the single frame below plans the whole route.
    database.SendMsgToAllObjects(MSG_SetSingleStep, MSG_Data(false));
    database.SendMsgToAllObjects(MSG_SetGoal, MSG_Data(Terrain::GetSingleton().GetCoordinates(2, 8)));
    // The blend starts while the goal message is handled, before a frame has run.
    EXPECT_EQ(m_model->toMove, 1);
    m_world.RunFrame();  // plans the route
    const double start = m_world.GetClock().Seconds();
    const StateMachine& agent = *hero->GetStateMachineManager()->GetStateMachine(STATE_MACHINE_QUEUE_0);
    ASSERT_TRUE(m_world.RunUntil([&] { return agent.GetState() == Agent::STATE_Idle; }, 1000));
    const double walked = m_world.GetClock().Seconds() - start;
    // Half of 1 / 5.7 is about 0.088 units per second, so the 0.3 units take up to about 3.42 s
    // instead of 1.71 s.
    const double speed = 0.5 / 5.7;
    EXPECT_GE(walked, 0.29 / speed);
    EXPECT_LE(walked, 0.3 / speed + m_world.GetStep());
    // One restart came from the setup and the second from the arrival.
    EXPECT_EQ(m_model->toIdle, 2);
    // The model is placed once per frame over the whole run, whether the hero stands, plans or
    // walks.
    EXPECT_EQ(m_model->placed, static_cast<int>(m_world.GetFrameCount()));
}

}  // namespace
}  // namespace astar
