// The optimal planners on the real benchmark maps (ASTAR_MOVINGAI_DIR): an
// even sample of every scenario file's queries, each route a chain of
// allowed moves whose cost is the file's optimum to one unit of its last
// written decimal.
// The whole files run in the competition entry's driver (make check).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "moving_ai_files.h"
#include "path/planners.h"

namespace astar {
namespace {

constexpr size_t kSampledQueries = 48;

TEST(PlannersOnBenchmarkMaps, OptimalPlannersMatchEveryFilesOptimum) {
    if (!std::filesystem::is_directory(ASTAR_MOVINGAI_DIR)) GTEST_SKIP() << "no folder " << ASTAR_MOVINGAI_DIR;
    for (const std::string& name : test::MovingAiNames()) {
        test::MovingAiCase map;
        std::string error;
        ASSERT_TRUE(test::ReadMovingAiCase(ASTAR_MOVINGAI_DIR, name, map, error)) << error;
        Planners<WallGrid> planners(map.grid);
        const size_t stride = std::max<size_t>(1, map.queries.size() / kSampledQueries);
        for (size_t i = map.queries.size() % stride; i < map.queries.size(); i += stride) {  // the last one included
            const Scenario& query = map.queries[i];
            const GridCoord start{query.startY, query.startX}, goal{query.goalY, query.goalX};
            // The files cut their optima off after two or three decimals
            // (205.7645 is written 205.764): one unit of the last one.
            const double tolerance = query.optimalText.find('.') == std::string::npos
                                         ? 1.0
                                         : std::pow(10.0, -double(query.optimalText.size() -
                                                                  query.optimalText.find('.') - 1));
            for (PlannerKind kind : {PlannerKind::kJps, PlannerKind::kJpsPlus, PlannerKind::kSubgoalGraph}) {
                const std::string what = name + " line " + std::to_string(query.line) + ", " + PlannerName(kind);
                const PlanResult result = planners.Plan(kind, start, goal);
                ASSERT_TRUE(result.found) << what;
                ASSERT_EQ(result.cells.front(), start) << what;
                ASSERT_EQ(result.cells.back(), goal) << what;
                for (size_t step = 1; step < result.cells.size(); ++step)
                    ASSERT_TRUE(IsValidMove(map.grid, result.cells[step - 1], result.cells[step])) << what;
                EXPECT_NEAR(result.cost, query.optimal, std::max(tolerance, 1e-4)) << what;
            }
        }
    }
}

}  // namespace
}  // namespace astar
