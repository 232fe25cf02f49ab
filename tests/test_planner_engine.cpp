// The planners' engine: what it counts for every planner (against what a
// recording painter saw), whole and sliced queries alike, the fall back
// decided once, plans without a painter, a shared search space, and the
// usage example of grid_astar.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "path/generated_maps.h"
#include "path/grid_astar.h"
#include "path/planners.h"
#include "path/wall_grid.h"
#include "reference_astar.h"
#include "test_planner_support.h"

namespace astar {
namespace {

// Drives the planners through their common interface and checks the answers against separate
// evidence: the events a painter recorded, a second set of planners, or a search written out step
// by step. A query runs whole through Plan, or through Start, then Step with a budget of
// expansions until IsFinished, then Result, and both ways must give the same events and figures.
// Later tests disturb a query between two steps, by taking its search space, announcing a changed
// grid or changing the weight. Maps and queries come from fixed seeds, so a failure can be
// repeated.
long CountEvents(const RecordingPainter& painter, PaintEvent::Kind kind) {
    return std::count_if(painter.events.begin(), painter.events.end(),
                         [kind](const PaintEvent& event) { return event.kind == kind; });
}

// Queries between floor cells of a grid, a few far apart and a few near.
std::vector<std::pair<GridCoord, GridCoord>> FloorQueries(const WallGrid& grid, int count, uint32_t seed) {
    // Pairs are drawn until enough have both ends on floor, so the grid must have at least one
    // floor cell or the loop would not end. Start and goal may be the same cell, and a pair may
    // come up twice.
    std::mt19937 rng(seed);
    std::vector<std::pair<GridCoord, GridCoord>> queries;
    while (static_cast<int>(queries.size()) < count) {
        // Braced initialisers are evaluated left to right, so the row is always drawn before the
        // column and a seed gives the same cells with any compiler.
        const GridCoord a{static_cast<int>(rng() % grid.GetRows()), static_cast<int>(rng() % grid.GetColumns())};
        const GridCoord b{static_cast<int>(rng() % grid.GetRows()), static_cast<int>(rng() % grid.GetColumns())};
        if (!grid.IsWall(a.row, a.col) && !grid.IsWall(b.row, b.col)) queries.push_back({a, b});
    }
    return queries;
}

// Every planner that expands nodes one at a time, and the table. (The
// subgoal graph answers a query whole in one step.)
const PlannerKind kEveryPlanner[] = {PlannerKind::kAStar, PlannerKind::kDijkstra, PlannerKind::kBestFirst,
                                     PlannerKind::kJps,   PlannerKind::kJpsPlus,  PlannerKind::kTheta,
                                     PlannerKind::kFloydWarshall};

TEST(PlannerEngine, CountsWhatThePainterSawForEveryPlannerWholeOrSliced) {
    const struct {
        const char* name;
        WallGrid grid;
    } maps[] = {
        {"random", MakeRandomMap(30, 30, 25, 7)},
        {"rooms", MakeRoomsMap(30, 7, 8)},
        {"maze", MakeMazeMap(30, 1, 9)},
    };
    // Small enough that longer searches take several slices and stop at many different points.
    constexpr long kSlice = 7;
    for (const auto& map : maps) {
        // One set of planners serves all queries on a map, so anything left over from an earlier
        // query or planner would show up as a wrong count or route.
        Planners<WallGrid> planners(map.grid);
        for (const auto& [start, goal] : FloorQueries(map.grid, 12, 11)) {
            for (PlannerKind kind : kEveryPlanner) {
                const std::string what = std::string(map.name) + " " + PlannerName(kind) + " (" +
                                         std::to_string(start.row) + "," + std::to_string(start.col) + ")->(" +
                                         std::to_string(goal.row) + "," + std::to_string(goal.col) + ")";
                RecordingPainter whole;
                const PlanResult r = planners.Plan(kind, start, goal, whole);
                // A fall back would count another planner's work, so it is ruled out before the
                // figures are compared.
                ASSERT_EQ(r.plannedBy, kind) << what;
                ASSERT_TRUE(r.found) << what;  // the generated maps are connected
                if (kind == PlannerKind::kFloydWarshall) {
                    // A table read expands nothing.
                    EXPECT_EQ(r.expansions, 0) << what;
                    EXPECT_EQ(r.touched, 0) << what;
                    EXPECT_TRUE(whole.events.empty()) << what;
                } else {
                    // Every node taken off the list is painted closed, but the goal;
                    // every push is painted opened, but the start's.
                    EXPECT_EQ(r.expansions, CountEvents(whole, PaintEvent::kClosed) + 1) << what;
                    EXPECT_EQ(r.touched, CountEvents(whole, PaintEvent::kOpened) + 1) << what;
                }
                if (kind == PlannerKind::kJps || kind == PlannerKind::kJpsPlus) {
                    // Only a lower bound: the jumping planners may count more scanned cells than
                    // they paint.
                    EXPECT_GE(r.scanned, CountEvents(whole, PaintEvent::kScanned)) << what;
                } else {
                    EXPECT_EQ(r.scanned, 0) << what;
                    EXPECT_EQ(CountEvents(whole, PaintEvent::kScanned), 0) << what;
                }
                EXPECT_EQ(r.steps, 1) << what;
                EXPECT_GE(r.microseconds, 0.0) << what;

                // The same query a slice at a time: the same events, the same
                // figures, one step a slice, no slice over its budget.
                RecordingPainter sliced;
                // Start only sets the query up; the loop then steps it with a fresh painter, so
                // its events can be compared with those of the whole run.
                planners.Start(kind, start, goal);
                int steps = 0;
                while (!planners.IsFinished()) {
                    const long closedBefore = CountEvents(sliced, PaintEvent::kClosed);
                    planners.Step(sliced, kSlice);
                    ++steps;
                    // Closed events stand in for expansions here. The goal's expansion is not
                    // painted, so the last slice may show one fewer than it did.
                    ASSERT_LE(CountEvents(sliced, PaintEvent::kClosed) - closedBefore, kSlice) << what;
                }
                const PlanResult s = planners.Result();
                // Compares the events in order, so a slice boundary may neither reorder, repeat
                // nor drop one.
                EXPECT_EQ(sliced.events, whole.events) << what;
                EXPECT_EQ(s.cells, r.cells) << what;
                EXPECT_EQ(s.expansions, r.expansions) << what;
                EXPECT_EQ(s.touched, r.touched) << what;
                EXPECT_EQ(s.scanned, r.scanned) << what;
                EXPECT_EQ(s.steps, steps) << what;
                if (kind != PlannerKind::kFloydWarshall) {
                    // The division rounds up: 14 expansions take (14 + 6) / 7 = 2 slices and 15
                    // take 3. The table is left out because its 0 expansions would give 0 slices.
                    EXPECT_EQ(steps, (r.expansions + kSlice - 1) / kSlice) << what;
                }
            }
        }
    }
}

TEST(PlannerEngine, TheFallBackIsDecidedAtStartAndSaidInTheStatus) {
    const test::CostlyGrid dear = test::WithCosts(MakeRandomMap(20, 20, 20, 3), 30, 4);
    const WallGrid large = MakeRandomMap(41, 41, 10, 5);  // 1681 cells: more than a table is built for
    const struct {
        const char* name;
        bool onDearGround;
        PlannerKind asked;
        PlannerKind fallback;
        PlannerKind planned;
        PlanStatus status;
    } cases[] = {
        {"jps on dear ground", true, PlannerKind::kJps, PlannerKind::kAStar, PlannerKind::kAStar,
         PlanStatus::kFellBackToAStar},
        {"theta on dear ground", true, PlannerKind::kTheta, PlannerKind::kAStar, PlannerKind::kAStar,
         PlanStatus::kFellBackToAStar},
        {"dijkstra on dear ground", true, PlannerKind::kDijkstra, PlannerKind::kAStar, PlannerKind::kDijkstra,
         PlanStatus::kPlanned},
        {"the table on dear ground", true, PlannerKind::kFloydWarshall, PlannerKind::kAStar,
         PlannerKind::kFloydWarshall, PlanStatus::kPlanned},
        {"the table on a large map", false, PlannerKind::kFloydWarshall, PlannerKind::kDijkstra,
         PlannerKind::kDijkstra, PlanStatus::kNoTable},
    };
    // The two grids have different types, so each needs its own planners, and each case picks its
    // set by onDearGround.
    Planners<test::CostlyGrid> dearPlanners(dear);
    Planners<WallGrid> largePlanners(large);
    for (const auto& c : cases) {
        PlanOptions options;
        // The fallback is used only when the planner asked for cannot serve the grid. Dijkstra on
        // dear ground is given A* as fallback and still plans itself, while the table on the large
        // map hands over to Dijkstra.
        options.fallback = c.fallback;
        // Both cells lie inside the 20 x 20 map as well as the 41 x 41 one.
        const GridCoord start{1, 1}, goal{18, 18};
        const PlanResult r = c.onDearGround ? dearPlanners.Plan(c.asked, start, goal, options)
                                            : largePlanners.Plan(c.asked, start, goal, options);
        EXPECT_EQ(r.requested, c.asked) << c.name;
        EXPECT_EQ(r.plannedBy, c.planned) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        // The message is empty exactly when the planner asked for did the planning, so a caller
        // can show it without looking at the status.
        EXPECT_EQ(PlanStatusMessage(r).empty(), c.status == PlanStatus::kPlanned) << c.name;
        // What planned is counted as that planner counts.
        const PlanResult direct = c.onDearGround ? dearPlanners.Plan(c.planned, start, goal, options)
                                                 : largePlanners.Plan(c.planned, start, goal, options);
        EXPECT_EQ(r.expansions, direct.expansions) << c.name;
        EXPECT_EQ(r.cells, direct.cells) << c.name;
    }
}

// A call with options and no painter, and a painter that is one.
template <class P>
concept PlansWith = requires(Planners<WallGrid>& planners, P argument) {
    // The call is never run; the concept only asks whether an overload accepts the argument. Plan
    // must therefore refuse a wrong type in its signature, since an error inside its body would
    // stop the build instead of making the concept false.
    planners.Plan(PlannerKind::kAStar, GridCoord{}, GridCoord{}, argument);
};
static_assert(SearchPainter<RecordingPainter> && SearchPainter<NoPainter>);
static_assert(!SearchPainter<PlanOptions>);
static_assert(PlansWith<PlanOptions> && PlansWith<RecordingPainter&>);
static_assert(!PlansWith<int>, "a wrong argument is refused by the call, not deep inside it");

TEST(PlannerEngine, PlansWithOptionsAndNoPainter) {
    const WallGrid grid = MakeRandomMap(40, 40, 15, 21);
    Planners<WallGrid> planners(grid);
    const GridCoord start{0, 0}, goal{39, 39};
    // Both corners must be floor, or the comparisons below would say nothing about the weight.
    ASSERT_FALSE(grid.IsWall(0, 0) || grid.IsWall(39, 39));
    // Weight 0 removes the heuristic's pull towards the goal, so the search spreads evenly and
    // expands more nodes than the default options do.
    const PlanResult uniform = planners.Plan(PlannerKind::kAStar, start, goal, PlanOptions{0.0f, 1});
    const PlanResult octile = planners.Plan(PlannerKind::kAStar, start, goal);
    RecordingPainter painter;
    const PlanResult painted = planners.Plan(PlannerKind::kAStar, start, goal, painter, PlanOptions{0.0f, 1});
    EXPECT_GT(uniform.expansions, octile.expansions);  // the weight was heard
    // The same options with and without a painter: recording must not change what the search does.
    EXPECT_EQ(uniform.expansions, painted.expansions);
    EXPECT_EQ(uniform.cells, painted.cells);
}

TEST(PlannerEngine, ASharedSpaceServesOneQueryAtATimeAndATakenQueryStartsAgain) {
    const WallGrid grid = MakeRoomsMap(40, 9, 31);
    const auto queries = FloorQueries(grid, 2, 32);
    // Declared before the planners that use it, so it is destroyed after them.
    SearchSpace shared;
    Planners<WallGrid> first(grid, shared), second(grid, shared);
    Planners<WallGrid> alone(grid);
    for (PlannerKind kind : kPlannerCycle) {
        // The expected answer comes from planners with a space of their own, which the
        // interruption below cannot touch.
        const PlanResult expected = alone.Plan(kind, queries[0].first, queries[0].second);
        first.Start(kind, queries[0].first, queries[0].second);
        // A few expansions leave the query with nodes in the shared space, which the second
        // planner then takes over.
        first.Step(NoPainter(), 3);
        // Another query takes the space in between.
        const PlanResult other = second.Plan(kind, queries[1].first, queries[1].second);
        EXPECT_EQ(other.cells, alone.Plan(kind, queries[1].first, queries[1].second).cells) << PlannerName(kind);
        while (!first.IsFinished()) first.Step(NoPainter(), 5);
        const PlanResult r = first.Result();
        EXPECT_EQ(r.cells, expected.cells) << PlannerName(kind);
        // Equal to an undisturbed run: the work done before the interruption is neither added to
        // the count nor built upon.
        EXPECT_EQ(r.expansions, expected.expansions) << PlannerName(kind);
    }
    EXPECT_EQ(&first.GetSpace(), &shared);
    EXPECT_GT(shared.GetMemoryBytes(), 0u);
}

TEST(PlannerEngine, AChangedGridEndsTheQueriesOfPlannersMadeFromItAndNoOther) {
    WallGrid grid = MakeRoomsMap(30, 7, 51);
    const auto queries = FloorQueries(grid, 1, 52);
    Planners<WallGrid> planners(grid);
    for (PlannerKind kind : {PlannerKind::kJps, PlannerKind::kJpsPlus, PlannerKind::kAStar}) {
        planners.Start(kind, queries[0].first, queries[0].second);
        // One step puts the query under way, so the notice below arrives in the middle of it.
        planners.Step(NoPainter(), 1);
        planners.OnGridChanged();  // JPS's bit rows and jps+'s jumps are gone with the old grid
        // A* keeps nothing built from the grid, so its query survives the notice. The grid itself
        // is not altered here, so the nodes already reached still hold.
        const bool madeFromTheGrid = kind != PlannerKind::kAStar;
        EXPECT_EQ(planners.IsStarted(), !madeFromTheGrid) << PlannerName(kind);
        if (madeFromTheGrid) {
            // A dropped query counts as finished although it is no longer started, so a loop that
            // steps until IsFinished ends instead of spinning. Its result is simply not found.
            EXPECT_TRUE(planners.IsFinished()) << PlannerName(kind);
            EXPECT_FALSE(planners.Result().found) << PlannerName(kind);
        } else {
            planners.Step(NoPainter(), kWholeQuery);
            EXPECT_TRUE(planners.Result().found);
        }
    }
}

// The hero's A* with the weight and heuristic changed after some
// expansions, written out literally on PathNodes. From the change on, the
// totals of nodes reached before it and after it are not comparable: a
// node may then be offered a parent that descends from it, which would
// close a loop of parents (the route walk from the goal would never end);
// such an offer is refused.
struct LiteralRun {
    std::vector<PaintEvent> events;
    std::vector<GridCoord> cells;
    long expansions = 0;
};

// The reference for a search whose weighting changes on the way: one PathNode per cell, one open
// list, and a loop that expands a node at a time with the goal settings in force at that moment.
LiteralRun RunLiterally(const WallGrid& grid, GridCoord start, SearchGoal before, long switchAfter, SearchGoal after) {
    // Nodes lie row by row. With 30 columns, index 65 becomes cell (2,5), and nodeAt goes back the
    // same way: 2 * 30 + 5.
    std::vector<PathNode> nodes(static_cast<size_t>(grid.GetRows()) * grid.GetColumns());
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i].Reset(GridCoord{static_cast<int>(i) / grid.GetColumns(), static_cast<int>(i) % grid.GetColumns()});
    auto nodeAt = [&](GridCoord cell) -> PathNode& { return nodes[static_cast<size_t>(cell.row) * grid.GetColumns() + cell.col]; };
    OpenList open;
    test::OpenStartNode(nodeAt(start), before, open);
    RecordingPainter painter;
    LiteralRun run;
    for (;;) {
        PathNode* popped = nullptr;
        // The count is read before the expansion. With switchAfter 10, expansions 0 to 9 use the
        // old settings and the eleventh node is the first under the new ones, the same point from
        // which the last argument below turns on the refusal of looping parents.
        const SearchGoal& goal = run.expansions < switchAfter ? before : after;
        const SearchStep step = test::ExpandNextNode(grid, nodeAt, open, goal, painter, popped, run.expansions >= switchAfter);
        // An empty open list ends the run before the count goes up, whereas the goal's own
        // expansion is counted, as the planners count it.
        if (step == SearchStep::kExhausted) break;
        ++run.expansions;
        if (step == SearchStep::kGoalReached) {
            // Parents lead from the goal back to the start, whose parent is kNoCell, so the list
            // comes out backwards and is reversed.
            for (GridCoord cell = popped->m_cell; cell != kNoCell; cell = nodeAt(cell).m_parent) run.cells.push_back(cell);
            std::reverse(run.cells.begin(), run.cells.end());
            break;
        }
    }
    run.events = painter.events;
    return run;
}

TEST(PlannerEngine, AWeightChangedDuringAnAStarSearchAppliesFromTheNextExpansion) {
    const WallGrid grid = MakeRandomMap(30, 30, 30, 41);
    Planners<WallGrid> planners(grid);
    const struct {
        float weightBefore;
        int calcBefore;
        float weightAfter;
        int calcAfter;
    } changes[] = {{1.0f, 0, 2.0f, 0}, {2.0f, 1, 1.0f, 1}, {1.0f, 1, 1.0f, 0}, {1.5f, 0, 0.0f, 1}};
    for (const auto& change : changes) {
        for (const auto& [start, goal] : FloorQueries(grid, 6, 42)) {
            // The same number sets the literal run's switch and the budget of the first Step. If
            // the goal is reached within these ten expansions, the literal run never gets to the
            // new settings.
            const long switchAfter = 10;
            const LiteralRun expected = RunLiterally(grid, start, {goal, change.weightBefore, change.calcBefore},
                                                     switchAfter, {goal, change.weightAfter, change.calcAfter});
            RecordingPainter painter;
            planners.Start(PlannerKind::kAStar, start, goal, PlanOptions{change.weightBefore, change.calcBefore});
            planners.Step(painter, switchAfter);
            // Called between two steps. The open list already holds nodes ranked under the old
            // weight, and the order in which they are taken must still match the literal run.
            planners.SetWeighting(change.weightAfter, change.calcAfter);
            planners.Step(painter, kWholeQuery);
            const PlanResult r = planners.Result();
            EXPECT_EQ(painter.events, expected.events) << change.weightBefore << " -> " << change.weightAfter;
            EXPECT_EQ(r.cells, expected.cells);
            // An empty route has no front or back to read.
            if (r.found) {
                EXPECT_EQ(r.cells.front(), start);
                EXPECT_EQ(r.cells.back(), goal);
            }
            EXPECT_EQ(r.expansions, expected.expansions);
        }
    }
}

// The lines of a header's comment between two markers, without "// ".
std::string CommentBlock(const std::string& path, const std::string& from, const std::string& to) {
    // A header that cannot be opened yields an empty block, which then fails the comparison in the
    // test.
    std::ifstream file(path);
    std::string line, block;
    bool inside = false;
    while (std::getline(file, line)) {
        // The end marker is looked for first and the start marker last, so neither marker line
        // ends up in the block.
        if (line.find(to) != std::string::npos) break;
        // Only lines indented by three spaces after the slashes belong to the example. Dropping
        // five characters turns "//   GridAStar<> search;" into "GridAStar<> search;".
        if (inside && line.rfind("//   ", 0) == 0) block += line.substr(5) + "\n";
        if (line.find(from) != std::string::npos) inside = true;
    }
    return block;
}

TEST(SearchUsage, TheExampleAtTheTopOfGridAStarIsCodeThatPlans) {
    // This text, the header's comment and the statements run below must stay alike; a change to
    // one needs the same change in the other two.
    const std::string example =
        "GridAStar<> search;\n"
        "GridRoute route = search.Search(grid, start, SearchGoal{goal, 1.0f, 1});\n"
        "// route.found, route.cells (start to goal), route.cost, route.expansions\n";
    EXPECT_EQ(CommentBlock(ASTAR_TEST_DATA_DIR "/../../src/path/grid_astar.h", "Whole queries on any grid:",
                           "Step by step"),
              example);
    // The example, as it reads.
    const WallGrid grid = WallGrid::FromPicture({"....", ".##.", "...."});
    const GridCoord start{0, 0}, goal{2, 3};
    GridAStar<> search;
    GridRoute route = search.Search(grid, start, SearchGoal{goal, 1.0f, 1});
    EXPECT_TRUE(route.found);
    EXPECT_EQ(route.cells.front(), start);
    EXPECT_EQ(route.cells.back(), goal);
    EXPECT_GT(route.expansions, 0);
}

}  // namespace
}  // namespace astar
