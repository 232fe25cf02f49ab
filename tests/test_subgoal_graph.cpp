// Subgoal graphs with their contraction hierarchy: optimal routes of
// allowed moves on generated maps against the independent Dijkstra, and
// the subgoals and edges themselves on a small picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

#include "moving_ai_files.h"
#include "path/subgoal_graph.h"
#include "test_planner_support.h"

namespace astar {
namespace {

TEST(SubgoalGraph, SubgoalsSitAtTheConvexCornersOfWalls) {
    const WallGrid grid = WallGrid::FromPicture({
        ".....",
        ".##..",
        ".##..",
        ".....",
    });
    SubgoalGraph graph;
    graph.Preprocess(grid);
    std::vector<GridCoord> subgoals = graph.GetSubgoals();
    const std::vector<GridCoord> corners{{0, 0}, {0, 3}, {3, 0}, {3, 3}};
    EXPECT_EQ(subgoals, corners);
    // The four corners see each other round the block: (0,0)-(0,3),
    // (0,0)-(3,0), (0,3)-(3,3), (3,0)-(3,3); the diagonals pass the block.
    EXPECT_EQ(graph.GetEdges().size(), 4u);
}

// Both joins of the ends (through the hub labels, by the upward searches),
// each with the ends' subgoals read from the cells' cache or walked.
struct JoinCase {
    bool labels, cache;
};
class SubgoalGraphJoin : public testing::TestWithParam<JoinCase> {};

TEST_P(SubgoalGraphJoin, OptimalRoutesOfAllowedMovesOnGeneratedMaps) {
    for (const test::NamedMap& map : test::TestMaps()) {
        SubgoalGraph graph;
        graph.SetLabels(GetParam().labels);
        graph.SetReachCache(GetParam().cache);
        graph.Preprocess(map.grid);
        ASSERT_EQ(graph.HasLabels(), GetParam().labels && !graph.GetSubgoals().empty()) << map.name;
        ASSERT_EQ(graph.HasReachCache(), GetParam().cache) << map.name;
        for (const auto& [start, goal] : test::FloorPairs(map.grid, 60, 37)) {
            const double optimum =
                test::OracleCosts(map.grid, start)[static_cast<size_t>(goal.row) * map.grid.GetColumns() + goal.col];
            const std::string what = map.name + " (" + std::to_string(start.row) + "," + std::to_string(start.col) +
                                     ")->(" + std::to_string(goal.row) + "," + std::to_string(goal.col) + ")";
            const PlanResult result = graph.Run(start, goal);
            ASSERT_EQ(result.found, std::isfinite(optimum)) << what;
            if (!result.found) continue;
            ASSERT_EQ(result.cells.front(), start) << what;
            ASSERT_EQ(result.cells.back(), goal) << what;
            for (size_t i = 1; i < result.cells.size(); ++i)
                ASSERT_TRUE(IsValidMove(map.grid, result.cells[i - 1], result.cells[i])) << what << " step " << i;
            EXPECT_NEAR(result.cost, optimum, 1e-4 * std::max(1.0, optimum)) << what;
        }
    }
}

// What a query leaves behind for the next (the hubs' costs, the searches'
// stamps) is cleared: the same queries run in the opposite order give the
// same routes and figures.
TEST_P(SubgoalGraphJoin, AQueryDoesNotDependOnTheQueriesBefore) {
    for (const test::NamedMap& map : test::TestMaps()) {
        SubgoalGraph forward, backward;
        for (SubgoalGraph* graph : {&forward, &backward}) {
            graph->SetLabels(GetParam().labels);
            graph->SetReachCache(GetParam().cache);
            graph->Preprocess(map.grid);
        }
        const auto pairs = test::FloorPairs(map.grid, 60, 41);
        std::vector<PlanResult> results;
        for (const auto& [start, goal] : pairs) results.push_back(forward.Run(start, goal));
        for (size_t k = pairs.size(); k-- > 0;) {
            const PlanResult again = backward.Run(pairs[k].first, pairs[k].second);
            ASSERT_EQ(again.cells, results[k].cells) << map.name << " query " << k;
            ASSERT_EQ(again.expansions, results[k].expansions) << map.name << " query " << k;
            ASSERT_EQ(again.touched, results[k].touched) << map.name << " query " << k;
        }
    }
}

// The figure a screen shows while a real map is preprocessed: watched from
// another thread, it moves through several values on the way and ends at 100.
TEST(SubgoalGraph, ProgressGrowsThroughTheStagesAndEndsAtHundred) {
    if (!std::filesystem::is_directory(ASTAR_MOVINGAI_DIR)) GTEST_SKIP() << "no folder " << ASTAR_MOVINGAI_DIR;
    test::MovingAiCase map;
    std::string error;
    ASSERT_TRUE(test::ReadMovingAiCase(ASTAR_MOVINGAI_DIR, "AR0011SR", map, error)) << error;
    PreprocessProgress progress;
    std::atomic<bool> done{false};
    std::vector<int> seen;
    std::thread watcher([&] {
        while (!done.load()) {
            const int percent = progress.GetPercent();
            if (seen.empty() || seen.back() != percent) seen.push_back(percent);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    SubgoalGraph graph;
    graph.Preprocess(map.grid, &progress);
    const int atEnd = progress.GetPercent();
    done = true;
    watcher.join();
    EXPECT_EQ(atEnd, 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    const auto between = std::count_if(seen.begin(), seen.end(), [](int percent) { return percent > 0 && percent < 100; });
    EXPECT_GE(between, 8) << "values seen on the way: " << testing::PrintToString(seen);
}

INSTANTIATE_TEST_SUITE_P(SubgoalGraph, SubgoalGraphJoin,
                         testing::Values(JoinCase{true, true}, JoinCase{true, false}, JoinCase{false, true},
                                         JoinCase{false, false}),
                         [](const testing::TestParamInfo<JoinCase>& param) {
                             return std::string(param.param.labels ? "Labels" : "Search") +
                                    (param.param.cache ? "Cached" : "Walked");
                         });

}  // namespace
}  // namespace astar
