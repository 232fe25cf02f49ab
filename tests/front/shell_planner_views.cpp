// The views of what jps+ and sg worked out: sg's subgoals and edges over the
// grid, the eight jumps of the cell under the pointer for jps+, and nothing
// for the other planners.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "draw/debug_drawing.h"
#include "path/jump_table.h"
#include "path/movement.h"
#include "path/subgoal_graph.h"
#include "path/terrain_grid.h"
#include "shell/lh_math.h"
#include "shell/planner_views.h"
#include "shell/shell.h"
#include "shell_test_support.h"
#include "terrain/moving_ai_map.h"

namespace astar::front {
namespace {

using Lines = std::vector<std::string>;
using CellPair = std::pair<std::pair<int, int>, std::pair<int, int>>;

class PlannerViewsTest : public test::ShellWorld {
protected:
    void Load(const Lines& lines) {
        std::string text = "type octile\nheight " + std::to_string(lines.size()) + "\nwidth " +
                           std::to_string(lines.front().size()) + "\nmap\n";
        for (const std::string& line : lines) text += line + "\n";
        std::string error;
        ASSERT_TRUE(ParseMovingAiMap(text, "views.map", m_grid, error)) << error;
        GoToLoadedMap(m_grid, "views.map");
        Send(MSG_SetSingleStep, MSG_Data(false));
        DebugDrawing::GetSingleton().Clear();
    }
    std::pair<int, int> CellAt(const Vector3& point) const {
        int row = -1, column = -1;
        EXPECT_TRUE(GetTerrain().GetRowColumn(point, &row, &column));
        return {row, column};
    }
    // The two-point lines drawn, as (from cell, to cell), and the cells of the rings.
    std::multiset<CellPair> Segments() const {
        std::multiset<CellPair> segments;
        for (const DebugPolyline& line : DebugDrawing::GetSingleton().GetLines())
            if (line.points.size() == 2) segments.insert({CellAt(line.points[0]), CellAt(line.points[1])});
        return segments;
    }
    std::multiset<std::pair<int, int>> Rings() const {
        std::multiset<std::pair<int, int>> rings;
        for (const DebugPolyline& line : DebugDrawing::GetSingleton().GetLines())
            if (line.points.size() > 2) rings.insert(CellAt(line.points[0]));
        return rings;
    }
    WallGrid m_grid;
    Matrix4 m_viewProjection{1.0f};
};

TEST_F(PlannerViewsTest, TheSubgoalViewListsExactlyTheGraphsSubgoalsAndEdges) {
    Load({"........", "..#.....", "......#.", "...#....", "........"});
    SubgoalGraph graph;
    graph.Preprocess(TerrainGrid(GetTerrain()));
    const std::vector<GridCoord> subgoals = graph.GetSubgoals();
    ASSERT_GT(graph.GetEdges().size(), 3u);
    DrawSubgoalView(DebugDrawing::GetSingleton(), GetTerrain(), graph, m_viewProjection);
    std::multiset<std::pair<int, int>> cells;
    for (const GridCoord& s : subgoals) cells.insert({s.row, s.col});
    EXPECT_EQ(Rings(), cells);
    std::multiset<CellPair> edges;
    for (const SubgoalGraph::Edge& e : graph.GetEdges()) {
        const GridCoord a = subgoals[static_cast<size_t>(e.from)], b = subgoals[static_cast<size_t>(e.to)];
        edges.insert({{a.row, a.col}, {b.row, b.col}});
    }
    EXPECT_EQ(Segments(), edges);
}

// A map of `size` x `size` cells, a fifth of them walls, the same every run.
Lines RandomLines(int size) {
    std::mt19937 rng(7);
    Lines lines(static_cast<size_t>(size), std::string(static_cast<size_t>(size), '.'));
    for (std::string& line : lines)
        for (char& cell : line)
            if (rng() % 5 == 0) cell = '@';
    return lines;
}

// A camera close above the map's top-left quarter: the subgoal view keeps
// every edge there and leaves out those that lie wholly beyond the view.
TEST_F(PlannerViewsTest, TheSubgoalViewLeavesOutWhatLiesOutOfSight) {
    Load(RandomLines(40));
    SubgoalGraph graph;
    graph.Preprocess(TerrainGrid(GetTerrain()));
    const Matrix4 view = MatrixLookAtLH(Vector3(0.25f, 0.2f, 0.25f), Vector3(0.25f, 0.0f, 0.25f), Vector3(0.0f, 0.0f, 1.0f));
    const Matrix4 viewProjection = MatrixMultiply(view, MatrixPerspectiveFovLH(Shell::kFieldOfView, 1.0f, 0.001f, 100.0f));
    EXPECT_EQ(DrawSubgoalView(DebugDrawing::GetSingleton(), GetTerrain(), graph, viewProjection), "");
    const std::multiset<CellPair> drawn = Segments();
    const std::vector<GridCoord> subgoals = graph.GetSubgoals();
    const auto near = [&](GridCoord cell) {  // well inside the view (half of it is 0.115 across)
        const Vector3 p = GetTerrain().GetCoordinates(cell.row, cell.col);
        return std::abs(p.x - 0.25f) < 0.09f && std::abs(p.z - 0.25f) < 0.09f;
    };
    const auto far = [&](GridCoord cell) { return GetTerrain().GetCoordinates(cell.row, cell.col).x > 0.6f; };
    int kept = 0, dropped = 0;
    for (const SubgoalGraph::Edge& e : graph.GetEdges()) {
        const GridCoord a = subgoals[static_cast<size_t>(e.from)], b = subgoals[static_cast<size_t>(e.to)];
        const bool shown = drawn.count({{a.row, a.col}, {b.row, b.col}}) > 0;
        if (near(a) && near(b)) {
            EXPECT_TRUE(shown) << a.row << "," << a.col << " to " << b.row << "," << b.col;
            ++kept;
        }
        if (far(a) && far(b)) {
            EXPECT_FALSE(shown) << a.row << "," << a.col << " to " << b.row << "," << b.col;
            ++dropped;
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(dropped, 0);
}

// More edges and subgoals in sight than a frame records: every k-th is
// shown, across the whole map, and the note says how many.
TEST_F(PlannerViewsTest, OnABigGraphTheSubgoalViewThinsOutEvenlyAndSaysSo) {
    Load(RandomLines(224));
    SubgoalGraph graph;
    graph.Preprocess(TerrainGrid(GetTerrain()));
    const size_t edges = graph.GetEdges().size(), subgoals = graph.GetSubgoals().size();
    ASSERT_GT(edges, kMaxSubgoalViewEdges);
    ASSERT_GT(subgoals, kMaxSubgoalViewRings);
    const std::string note = DrawSubgoalView(DebugDrawing::GetSingleton(), GetTerrain(), graph, m_viewProjection);
    const std::multiset<CellPair> segments = Segments();
    const std::multiset<std::pair<int, int>> rings = Rings();
    EXPECT_LE(segments.size(), kMaxSubgoalViewEdges);
    EXPECT_GT(segments.size(), kMaxSubgoalViewEdges / 2);
    EXPECT_LE(rings.size(), kMaxSubgoalViewRings);
    EXPECT_GT(rings.size(), kMaxSubgoalViewRings / 2);
    EXPECT_GT(std::count_if(segments.begin(), segments.end(), [](const CellPair& s) { return s.first.first >= 210; }), 0);
    EXPECT_GT(std::count_if(rings.begin(), rings.end(), [](const std::pair<int, int>& r) { return r.first >= 210; }), 0);
    EXPECT_EQ(note, "Subgoal view: " + std::to_string(segments.size()) + " of " + std::to_string(edges) +
                        " edges and " + std::to_string(rings.size()) + " of " + std::to_string(subgoals) +
                        " subgoals in sight shown; zoom in for all");
}

TEST_F(PlannerViewsTest, TheJumpViewEndsWhereEachJumpStops) {
    // In the open every jump from the middle runs to the edge, two steps on.
    Load({".....", ".....", ".....", ".....", "....."});
    JumpTable open;
    open.Build(TerrainGrid(GetTerrain()));
    DrawJumpView(DebugDrawing::GetSingleton(), GetTerrain(), open, GridCoord{2, 2}, m_viewProjection);
    EXPECT_EQ(Segments(), (std::multiset<CellPair>{{{2, 2}, {0, 2}}, {{2, 2}, {0, 4}}, {{2, 2}, {2, 4}},
                                                   {{2, 2}, {4, 4}}, {{2, 2}, {4, 2}}, {{2, 2}, {4, 0}},
                                                   {{2, 2}, {2, 0}}, {{2, 2}, {0, 0}}}));
    // With walls: the ends are the table's, jump points and walls alike.
    Load({"........", "..#.....", "......#.", "...#....", "........"});
    JumpTable table;
    table.Build(TerrainGrid(GetTerrain()));
    const GridCoord cell{2, 2};
    ASSERT_FALSE(GetTerrain().IsWall(cell.row, cell.col));
    DrawJumpView(DebugDrawing::GetSingleton(), GetTerrain(), table, cell, m_viewProjection);
    std::multiset<CellPair> ends;
    bool jumpPoint = false;
    for (int direction = 0; direction < 8; ++direction) {
        const int d = table.Distance(static_cast<size_t>(cell.row * table.GetColumns() + cell.col), direction);
        jumpPoint = jumpPoint || d > 0;
        GridCoord end = cell;
        for (int i = 0; i < std::abs(d); ++i) end = end.Neighbor(direction);
        if (end != cell) ends.insert({{cell.row, cell.col}, {end.row, end.col}});
    }
    EXPECT_TRUE(jumpPoint);
    EXPECT_EQ(Segments(), ends);
    // A wall has no jumps.
    DebugDrawing::GetSingleton().Clear();
    GridCoord wall = kNoCell;
    for (int row = 0; row < GetTerrain().GetRows(); ++row)
        for (int col = 0; col < GetTerrain().GetColumns(); ++col)
            if (GetTerrain().IsWall(row, col)) wall = GridCoord{row, col};
    ASSERT_NE(wall, kNoCell);
    DrawJumpView(DebugDrawing::GetSingleton(), GetTerrain(), table, wall, m_viewProjection);
    EXPECT_TRUE(DebugDrawing::GetSingleton().GetLines().empty());
}

TEST_F(PlannerViewsTest, OnlyTheHerosJpsPlusOrSgDrawsItsViewOnceBuilt) {
    Load({"........", "..#.....", "......#.", "...#....", "........"});
    auto drawn = [&](PlannerKind kind) {
        HeroMovement().SetPlanner(kind);
        PlaceHero(0, 0);
        ClickCell(4, 7);
        for (int frame = 0; frame < 5; ++frame) m_world.RunFrame();
        DebugDrawing::GetSingleton().Clear();
        DrawPlannerView(DebugDrawing::GetSingleton(), GetTerrain(), HeroMovement(), GridCoord{2, 2},
                        m_viewProjection);
        return DebugDrawing::GetSingleton().GetLines().size();
    };
    EXPECT_GT(drawn(PlannerKind::kSubgoalGraph), 0u);
    // The graph stays built, but the other planners show nothing of it.
    for (PlannerKind kind : {PlannerKind::kAStar, PlannerKind::kJps, PlannerKind::kTheta, PlannerKind::kDijkstra})
        EXPECT_EQ(drawn(kind), 0u) << static_cast<int>(kind);
    EXPECT_GT(drawn(PlannerKind::kJpsPlus), 0u);
    // A wall placed: the build is for the old walls, nothing is drawn.
    GetTerrain().SetWall(0, 7, true);
    DebugDrawing::GetSingleton().Clear();
    DrawPlannerView(DebugDrawing::GetSingleton(), GetTerrain(), HeroMovement(), GridCoord{2, 2}, m_viewProjection);
    EXPECT_TRUE(DebugDrawing::GetSingleton().GetLines().empty());
}

}  // namespace
}  // namespace astar::front
