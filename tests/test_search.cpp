// The A* search: moves, costs, heuristics, the open list's order, reopening,
// and the two open-list variants agreeing on every expansion.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "reference_astar.h"
#include "path/grid_astar.h"
#include "path/grid_search.h"
#include "path/move_mask_grid.h"
#include "path/open_list.h"
#include "path/wall_grid.h"
#include "test_search_support.h"

namespace astar {
namespace {

// Records the cells the search opens and closes, in order.
struct RecordingPainter {
    std::vector<GridCoord> opened;
    std::vector<GridCoord> closed;
    void Opened(GridCoord cell) { opened.push_back(cell); }
    void Closed(GridCoord cell) { closed.push_back(cell); }
};

WallGrid OpenGrid(int size) { return WallGrid(size, size); }

TEST(SearchCosts, DiagonalCostIsTheSinglePrecisionRootOfTwo) {
    EXPECT_EQ(kSqrt2, std::sqrt(2.0f));
    for (int d = 0; d < 8; ++d) EXPECT_EQ(StepCost(d), d % 2 ? std::sqrt(2.0f) : 1.0f) << d;
}

TEST(SearchCosts, DirectionsRunClockwiseFromRowMinusOne) {
    const GridCoord expected[8] = {{4, 5}, {4, 6}, {5, 6}, {6, 6}, {6, 5}, {6, 4}, {5, 4}, {4, 4}};
    for (int d = 0; d < 8; ++d) EXPECT_EQ(GridCoord({5, 5}).Neighbor(d), expected[d]) << d;
}

struct HeuristicCase {
    const char* name;
    GridCoord from, to;
    float euclidean, octile, manhattan, chebyshev;
};

TEST(SearchHeuristic, ValuesOfEveryHeuristic) {
    const HeuristicCase cases[] = {
        {"same cell", {7, 7}, {7, 7}, 0.0f, 0.0f, 0.0f, 0.0f},
        {"three rows four columns", {0, 0}, {3, 4}, 5.0f, 5.2426405f, 7.0f, 4.0f},
        {"swapped and mirrored", {3, 4}, {0, 0}, 5.0f, 5.2426405f, 7.0f, 4.0f},
        {"straight line", {2, 9}, {2, 1}, 8.0f, 8.0f, 8.0f, 8.0f},
        {"pure diagonal", {0, 0}, {5, 5}, std::sqrt(50.0f), 5.0f * std::sqrt(2.0f), 10.0f, 5.0f},
    };
    for (const HeuristicCase& c : cases) {
        EXPECT_EQ(Heuristic(c.from, c.to, kHeuristicEuclidean), c.euclidean) << c.name;
        EXPECT_EQ(Heuristic(c.from, c.to, kHeuristicOctile), c.octile) << c.name;
        EXPECT_EQ(Heuristic(c.from, c.to, 7), c.octile) << c.name << " (a value not named is octile)";
        EXPECT_EQ(Heuristic(c.from, c.to, kHeuristicManhattan), c.manhattan) << c.name;
        EXPECT_EQ(Heuristic(c.from, c.to, kHeuristicChebyshev), c.chebyshev) << c.name;
    }
}

// The whole-query search takes the heuristic from a table on small grids:
// the table follows the setting. The admissible heuristics find the same
// cost; Manhattan, which overestimates diagonals, expands fewer nodes than
// octile and Chebyshev, which underestimates them, more.
TEST(SearchHeuristic, TheQuerySearchUsesTheHeuristicAsked) {
    const WallGrid grid = WallGrid::FromPicture({
        "............",
        "............",
        "...######...",
        "........#...",
        "............",
        "............",
    });
    GridAStar search;
    float costs[4] = {};
    long expansions[4] = {};
    for (int calc = 0; calc < 4; ++calc) {
        const GridSearchOutcome outcome = search.Run(grid, {5, 0}, SearchGoal{{0, 11}, 1.0f, calc});
        ASSERT_TRUE(outcome.found) << calc;
        costs[calc] = outcome.goal->m_givenCost;
        expansions[calc] = outcome.expansions;
    }
    EXPECT_EQ(costs[kHeuristicEuclidean], costs[kHeuristicOctile]);
    EXPECT_EQ(costs[kHeuristicChebyshev], costs[kHeuristicOctile]);
    EXPECT_GE(costs[kHeuristicManhattan], costs[kHeuristicOctile]);
    EXPECT_LT(expansions[kHeuristicManhattan], expansions[kHeuristicOctile]);
    EXPECT_GT(expansions[kHeuristicChebyshev], expansions[kHeuristicOctile]);
}

// The squares of the distances are summed exactly before the conversion to
// float, however far apart two cells of a grid are.
TEST(SearchHeuristic, EuclideanDistancesOfFarCellsDoNotOverflow) {
    struct Case {
        const char* name;
        GridCoord to;  // from (0, 0)
    };
    const Case cases[] = {
        {"one row, 50000 columns", {0, 50000}},
        {"46341 each way", {46341, 46341}},
        {"3 rows, 60000 columns", {3, 60000}},
        {"corner to corner of the widest grid", {2147483646, 2147483646}},
    };
    for (const Case& c : cases) {
        const double exact = std::hypot(static_cast<double>(c.to.row), static_cast<double>(c.to.col));
        EXPECT_FLOAT_EQ(Heuristic({0, 0}, c.to, kHeuristicEuclidean), static_cast<float>(exact)) << c.name;
        EXPECT_FLOAT_EQ(Heuristic(c.to, {0, 0}, kHeuristicEuclidean), static_cast<float>(exact)) << c.name;
    }
    EXPECT_EQ(Heuristic({0, 0}, {0, 50000}, kHeuristicEuclidean), 50000.0f);
}

struct MoveCase {
    const char* name;
    std::vector<std::string> picture;  // 3 x 3 around the centre cell (1, 1)
    int direction;
    bool valid;
};

TEST(SearchMoves, CornerRuleAndGridBounds) {
    const MoveCase cases[] = {
        {"open diagonal", {"...", "...", "..."}, 1, true},
        {"diagonal past a wall in the column it enters", {"..", "..#", "..."}, 1, false},
        {"diagonal past a wall in the row it enters", {".#.", "...", "..."}, 1, false},
        {"diagonal onto a wall", {"..#", "...", "..."}, 1, false},
        {"straight next to walls", {"#.#", "...", "..."}, 0, true},
        {"straight onto a wall", {".#.", "...", "..."}, 0, false},
        {"opposite corner wall does not matter", {"...", "...", "#.."}, 1, true},
    };
    for (const MoveCase& c : cases) {
        std::vector<std::string> rows = c.picture;
        for (auto& row : rows) row.resize(3, '.');
        const WallGrid grid = WallGrid::FromPicture(rows);
        const GridCoord from{1, 1};
        EXPECT_EQ(IsValidMove(grid, from, from.Neighbor(c.direction)), c.valid) << c.name;
    }
    const WallGrid grid = OpenGrid(3);
    EXPECT_FALSE(IsValidMove(grid, GridCoord{0, 0}, GridCoord{-1, 0}));
    EXPECT_FALSE(IsValidMove(grid, GridCoord{2, 2}, GridCoord{3, 3}));
    EXPECT_FALSE(IsValidMove(grid, GridCoord{0, 2}, GridCoord{0, 3}));
}

TEST(SearchRoutes, NeverCutsTheCornerOfAWall) {
    WallGrid grid = OpenGrid(20);
    grid.SetWall(5, 6, true);
    GridAStar<> search;
    const GridRoute route = search.Search(grid, {5, 5}, {{4, 6}, 1.0f, kHeuristicEuclidean});
    ASSERT_TRUE(route.found);
    const std::vector<GridCoord> expected = {{5, 5}, {4, 5}, {4, 6}};
    EXPECT_EQ(route.cells, expected);
    EXPECT_EQ(route.cost, 2.0);
}

TEST(SearchRoutes, GoalInTheStartCellIsOneExpansion) {
    const WallGrid grid = OpenGrid(20);
    GridAStar<> search;
    const GridRoute route = search.Search(grid, {3, 3}, {{3, 3}, 1.0f, 1});
    EXPECT_TRUE(route.found);
    EXPECT_EQ(route.expansions, 1);
    EXPECT_EQ(route.cells, (std::vector<GridCoord>{GridCoord{3, 3}}));
}

TEST(SearchRoutes, AWalledInGoalExhaustsTheReachableRegion) {
    const WallGrid grid = WallGrid::FromPicture({
        "..........",
        "......###.",
        "......#.#.",
        "......###.",
        "..........",
    });
    GridAStar<> search;
    RecordingPainter painter;
    const GridRoute route = search.Search(grid, {0, 0}, {{2, 7}, 1.0f, 1}, painter);
    EXPECT_FALSE(route.found);
    EXPECT_TRUE(route.cells.empty());
    const long floorOutside = 5 * 10 - 8 - 1;
    EXPECT_EQ(route.expansions, floorOutside);
    EXPECT_EQ(static_cast<long>(painter.closed.size()), floorOutside);
}

// Weight 0 ignores the heuristic: nodes come off the list in order of given
// cost, and the route is a cheapest one.
TEST(SearchRoutes, WeightZeroIsUniformCostSearch) {
    const WallGrid grid = test::RandomGrid(30, 30, 0.25, 7);
    GridAStar<> search;
    for (int calc : {kHeuristicEuclidean, 1}) {
        const GridCoord start{0, 0};
        const GridCoord goal{29, 29};
        std::vector<float> popped;
        struct GivenOrder {
            GridAStar<>* search;
            std::vector<float>* popped;
            void Opened(GridCoord) {}
            void Closed(GridCoord cell) { popped->push_back(search->GetNode(cell).m_givenCost); }
        } painter{&search, &popped};
        WallGrid open = grid;
        open.SetWall(start.row, start.col, false);
        open.SetWall(goal.row, goal.col, false);
        const GridRoute route = search.Search(open, start, {goal, 0.0f, calc}, painter);
        EXPECT_TRUE(std::is_sorted(popped.begin(), popped.end())) << calc;
        const std::vector<double> oracle = test::DijkstraCosts(open, start.row, start.col);
        const double best = oracle[static_cast<size_t>(goal.row * 30 + goal.col)];
        ASSERT_EQ(route.found, std::isfinite(best));
        if (route.found) {
            EXPECT_NEAR(route.cost, best, 1e-4) << calc;
        }
    }
}

// A weight above 1 makes the heuristic inconsistent: on this grid the cell
// (3, 2) is expanded with a roundabout cost, then reached more cheaply,
// reopened, painted again and expanded again with its true cost.
TEST(SearchRoutes, ACheaperRouteReopensAClosedCell) {
    const WallGrid grid = WallGrid::FromPicture({
        "...#..",
        ".#....",
        ".#...#",
        "#.....",
    });
    GridAStar<> search;
    RecordingPainter painter;
    const GridCoord reopened{3, 2};
    const GridRoute route = search.Search(grid, {3, 4}, {{1, 0}, 2.0f, 1}, painter);
    ASSERT_TRUE(route.found);

    const auto firstClosed = std::find(painter.closed.begin(), painter.closed.end(), reopened);
    ASSERT_NE(firstClosed, painter.closed.end());
    EXPECT_EQ(std::count(painter.closed.begin(), painter.closed.end(), reopened), 2);
    EXPECT_EQ(std::count(painter.opened.begin(), painter.opened.end(), reopened), 2);
    const PathNode& node = search.GetNode(reopened);
    EXPECT_EQ(node.m_givenCost, 2.0f);  // (3, 4) -> (3, 3) -> (3, 2)
    EXPECT_EQ(node.m_parent, (GridCoord{3, 3}));
    EXPECT_TRUE(node.m_onClosedList);
    EXPECT_NEAR(route.cost, 4.0 + 2.0 * std::sqrt(2.0), 1e-6);
}

// A node asked for before any search, or off the last search's grid, is one
// that no search reached (the compact and the scanning search alike).
template <class Search>
void ExpectUnreachedNodesOffTheGrid() {
    Search search;
    const auto expectUnreached = [&search](std::initializer_list<GridCoord> cells) {
        for (const GridCoord cell : cells) {
            const PathNode node = search.GetNode(cell);
            EXPECT_EQ(node.m_parent, kNoCell) << cell.row << ", " << cell.col;
            EXPECT_FALSE(node.m_onOpenList || node.m_onClosedList) << cell.row << ", " << cell.col;
        }
    };
    expectUnreached({{0, 0}, {2, 5}, {-1, 0}, {40, 40}});
    const WallGrid grid = test::RandomGrid(3, 6, 0.0, 1);
    ASSERT_TRUE(search.Search(grid, {0, 0}, {{2, 5}, 1.0f, 1}).found);
    EXPECT_NE(search.GetNode(GridCoord{2, 5}).m_parent, kNoCell);
    expectUnreached({{-1, 0}, {0, -1}, {3, 0}, {0, 6}, {40, 40}});
}

TEST(SearchRoutes, NodesBeforeAnySearchOrOffTheGridWereNeverReached) {
    ExpectUnreachedNodesOffTheGrid<GridAStar<>>();
    ExpectUnreachedNodesOffTheGrid<test::ScanningAStar>();
}

// --- Open list ---------------------------------------------------------

std::vector<PathNode> NodesWithTotals(const std::vector<float>& totals) {
    std::vector<PathNode> nodes(totals.size());
    for (size_t i = 0; i < totals.size(); ++i) {
        nodes[i].Reset(GridCoord{0, static_cast<int>(i)});
        nodes[i].m_totalCost = totals[i];
    }
    return nodes;
}

TEST(SearchOpenList, EqualTotalsPopInTheOrderTheHeapLeaves) {
    // A(2), B(1), C(1), D(1), E(1): not insertion order, not reverse order.
    std::vector<PathNode> nodes = NodesWithTotals({2, 1, 1, 1, 1});
    OpenList open;
    for (PathNode& node : nodes) open.Push(&node);
    std::string order;
    while (!open.IsEmpty()) order += static_cast<char>('A' + open.Pop()->m_cell.col);
    EXPECT_EQ(order, "BCEDA");
}

// The heap must make exactly the moves of the classic array-heap algorithms;
// the standard library's push_heap and pop_heap are those algorithms.
template <class List>
void ExpectSameOrderAsStandardHeap(uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> key(0, 5);  // few keys: many ties
    std::vector<PathNode> nodes(300);
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i].Reset(GridCoord{static_cast<int>(i / 20), static_cast<int>(i % 20)});
    List open;
    if constexpr (requires { open.SetNodeArray(nullptr, 0); }) open.SetNodeArray(nodes.data(), nodes.size());
    std::vector<PathNode*> reference;
    const auto below = [](const PathNode* a, const PathNode* b) { return a->m_totalCost > b->m_totalCost; };
    size_t next = 0;
    for (int op = 0; op < 2000; ++op) {
        const int kind = static_cast<int>(rng() % 3);
        if (kind == 0 && next < nodes.size()) {
            PathNode* node = &nodes[next++];
            node->m_totalCost = static_cast<float>(key(rng));
            open.Push(node);
            reference.push_back(node);
            std::push_heap(reference.begin(), reference.end(), below);
        } else if (kind == 1 && !reference.empty()) {
            std::pop_heap(reference.begin(), reference.end(), below);
            PathNode* expected = reference.back();
            reference.pop_back();
            ASSERT_EQ(open.Pop(), expected) << "op " << op;
        } else if (kind == 2 && !reference.empty()) {
            const size_t at = rng() % reference.size();
            PathNode* node = reference[at];
            node->m_totalCost -= 1.0f;
            open.Update(node);
            std::push_heap(reference.begin(), reference.begin() + static_cast<long>(at) + 1, below);
        }
        ASSERT_EQ(open.Size(), reference.size());
        for (size_t i = 0; i < reference.size(); ++i) ASSERT_EQ(open[i], reference[i]) << "op " << op;
    }
}

TEST(SearchOpenList, LinearScanListMatchesTheClassicHeap) {
    for (uint32_t seed = 1; seed <= 5; ++seed) ExpectSameOrderAsStandardHeap<OpenList>(seed);
}

TEST(SearchOpenList, IndexedListMatchesTheClassicHeap) {
    for (uint32_t seed = 1; seed <= 5; ++seed) ExpectSameOrderAsStandardHeap<IndexedOpenList>(seed);
}

TEST(SearchOpenList, UpdateOfANodeNotInTheListChangesNothing) {
    std::vector<PathNode> nodes = NodesWithTotals({3, 2, 1});
    OpenList open;
    open.Push(&nodes[0]);
    open.Push(&nodes[1]);
    open.Update(&nodes[2]);
    EXPECT_EQ(open.Size(), 2u);
    EXPECT_EQ(open[0], &nodes[1]);
}

// On random maps the position index finds the same heap slot as the scan,
// so both lists give the same expansion order and the same route; so does a
// grid whose moves are looked up in a table.
TEST(SearchOpenList, IndexedAndScanningListsExpandAlike) {
    std::mt19937 rng(2024);
    GridAStar<> indexed;
    test::ScanningAStar scanning;
    GridAStar<> tabled;
    for (int map = 0; map < 12; ++map) {
        const int size = 24 + map * 4;
        const WallGrid grid = test::RandomGrid(size, size, 0.1 + 0.03 * map, 100 + static_cast<uint32_t>(map));
        for (int query = 0; query < 6; ++query) {
            GridCoord start{static_cast<int>(rng() % size), static_cast<int>(rng() % size)};
            GridCoord goal{static_cast<int>(rng() % size), static_cast<int>(rng() % size)};
            WallGrid open = grid;
            open.SetWall(start.row, start.col, false);
            open.SetWall(goal.row, goal.col, false);
            const float weights[] = {0.0f, 1.0f, 1.2f, 2.0f};
            const SearchGoal settings{goal, weights[query % 4], query % 2};
            RecordingPainter a, b, c;
            const GridRoute ra = indexed.Search(open, start, settings, a);
            const GridRoute rb = scanning.Search(open, start, settings, b);
            const GridRoute rc = tabled.Search(MoveMaskGrid(open), start, settings, c);
            ASSERT_EQ(a.closed, b.closed) << "map " << map << " query " << query;
            ASSERT_EQ(a.opened, b.opened) << "map " << map << " query " << query;
            ASSERT_EQ(ra.cells, rb.cells);
            ASSERT_EQ(ra.expansions, rb.expansions);
            ASSERT_EQ(a.closed, c.closed) << "map " << map << " query " << query;
            ASSERT_EQ(a.opened, c.opened) << "map " << map << " query " << query;
            ASSERT_EQ(ra.cells, rc.cells);
        }
    }
}

// Larger and oddly shaped grids take the heuristic and a node's row by
// other means than the small ones above (a table read at the cell's
// difference to the goal, a row by multiplication or by division, or no
// table at all). On each the searches must still agree on every expansion,
// and every node the compact search reports must be the scanning search's
// node: given cost, total, parent and lists.
TEST(SearchOpenList, LargeAndLongGridsExpandAlike) {
    struct Shape {
        int rows, cols;
        double walls;
        bool costs;
        int reach;         // the goal at most this many rows and columns from the start
        bool fromLastCell; // every query starts at the grid's last cell
    };
    const Shape shapes[] = {
        {150, 130, 0.2, true, 150, false},   // the table by difference, rows by multiplication
        {520, 300, 0.25, false, 120, false}, // the same at the table's size
        // Rows by division: a multiplier would put the last cells in row 2.
        {2, 65537, 0.05, false, 3000, true},
        {1, 70000, 0.0, false, 4000, false},  // a single row
        {1100, 1000, 0.3, false, 60, false},  // past the table: the heuristic computed
    };
    std::mt19937 rng(77);
    GridAStar<> compact;
    test::ScanningAStar scanning;
    for (const Shape& shape : shapes) {
        WallGrid grid = test::RandomGrid(shape.rows, shape.cols, shape.walls, static_cast<uint32_t>(shape.cols));
        if (shape.costs) {
            for (int r = 0; r < shape.rows; ++r)
                for (int c = 0; c < shape.cols; ++c)
                    if (!grid.IsWall(r, c) && rng() % 3 == 0) grid.SetCost(r, c, 1 + static_cast<int>(rng() % 9));
        }
        for (int query = 0; query < 4; ++query) {
            const auto pick = [&](int size, int from) {
                const int low = std::max(0, from - shape.reach), high = std::min(size - 1, from + shape.reach);
                return low + static_cast<int>(rng() % static_cast<uint32_t>(high - low + 1));
            };
            const GridCoord start = shape.fromLastCell
                                        ? GridCoord{shape.rows - 1, shape.cols - 1}
                                        : GridCoord{static_cast<int>(rng() % static_cast<uint32_t>(shape.rows)),
                                                    static_cast<int>(rng() % static_cast<uint32_t>(shape.cols))};
            const GridCoord goal{pick(shape.rows, start.row), pick(shape.cols, start.col)};
            grid.SetWall(start.row, start.col, false);
            grid.SetWall(goal.row, goal.col, false);
            const float weights[] = {1.0f, 0.0f, 1.5f, 1.0f};
            const SearchGoal settings{goal, weights[query], query % 2 == 0 ? 1 : kHeuristicEuclidean};
            const MoveMaskGrid moves(grid);
            RecordingPainter a, b;
            const GridRoute ra = compact.Search(moves, start, settings, a);
            const GridRoute rb = scanning.Search(moves, start, settings, b);
            const std::string where = std::to_string(shape.rows) + " x " + std::to_string(shape.cols) + " query " +
                                      std::to_string(query);
            ASSERT_EQ(a.closed, b.closed) << where;
            ASSERT_EQ(a.opened, b.opened) << where;
            ASSERT_EQ(ra.cells, rb.cells) << where;
            ASSERT_EQ(ra.expansions, rb.expansions) << where;
            for (GridCoord cell : a.opened) {
                const PathNode x = compact.GetNode(cell), y = scanning.GetNode(cell);
                ASSERT_EQ(std::bit_cast<uint32_t>(x.m_totalCost), std::bit_cast<uint32_t>(y.m_totalCost)) << where;
                ASSERT_EQ(std::bit_cast<uint32_t>(x.m_givenCost), std::bit_cast<uint32_t>(y.m_givenCost)) << where;
                ASSERT_EQ(x.m_parent, y.m_parent) << where;
                ASSERT_EQ(x.m_onOpenList, y.m_onOpenList) << where;
                ASSERT_EQ(x.m_onClosedList, y.m_onClosedList) << where;
            }
        }
    }
}

// Weight 1 with either heuristic finds cheapest routes (checked against an
// independent Dijkstra), and weights above 1 stay within their bound.
TEST(SearchRoutes, CostsAgainstIndependentDijkstra) {
    std::mt19937 rng(99);
    GridAStar<> search;
    for (int map = 0; map < 6; ++map) {
        const WallGrid grid = test::RandomGrid(40, 40, 0.2 + 0.02 * map, 500 + static_cast<uint32_t>(map));
        for (int query = 0; query < 10; ++query) {
            GridCoord start{static_cast<int>(rng() % 40), static_cast<int>(rng() % 40)};
            WallGrid open = grid;
            open.SetWall(start.row, start.col, false);
            const std::vector<double> oracle = test::DijkstraCosts(open, start.row, start.col);
            GridCoord goal{static_cast<int>(rng() % 40), static_cast<int>(rng() % 40)};
            if (open.IsWall(goal.row, goal.col)) continue;
            const double best = oracle[static_cast<size_t>(goal.row * 40 + goal.col)];
            for (const float weight : {1.0f, 1.5f}) {
                for (const int calc : {kHeuristicEuclidean, 1}) {
                    const GridRoute route = search.Search(open, start, {goal, weight, calc});
                    ASSERT_EQ(route.found, std::isfinite(best));
                    if (!route.found) continue;
                    if (weight == 1.0f)
                        EXPECT_NEAR(route.cost, best, 1e-4);
                    else
                        EXPECT_LE(route.cost, weight * best + 1e-4);
                }
            }
        }
    }
}

}  // namespace
}  // namespace astar
