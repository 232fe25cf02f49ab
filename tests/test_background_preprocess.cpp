// jps+ and sg preprocessing handed to an executor: JPS plans until a build
// for the walls as they are now is done, and a build for walls since changed
// is never searched.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "path/background_preprocess.h"
#include "path/planners.h"
#include "path/wall_grid.h"

namespace astar {
namespace {

// Every cell a floor cell, each step to a neighbour without cutting a corner.
bool IsWalkable(const WallGrid& grid, const std::vector<GridCoord>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
        if (grid.IsWall(cells[i].row, cells[i].col)) return false;
        if (i == 0) continue;
        const int dr = cells[i].row - cells[i - 1].row, dc = cells[i].col - cells[i - 1].col;
        if (std::abs(dr) > 1 || std::abs(dc) > 1 || (dr == 0 && dc == 0)) return false;
        if (dr != 0 && dc != 0 &&
            (grid.IsWall(cells[i - 1].row + dr, cells[i - 1].col) || grid.IsWall(cells[i - 1].row, cells[i - 1].col + dc)))
            return false;
    }
    return true;
}

TEST(BackgroundPreprocess, AnEditDuringTheBuildLeavesJpsPlanningUntilTheBuildForTheEditedWallsIsDone) {
    for (const PlannerKind kind : {PlannerKind::kJpsPlus, PlannerKind::kSubgoalGraph}) {
        SCOPED_TRACE(PlannerName(kind));
        WallGrid grid = WallGrid::FromPicture({"..........",
                                               "..........",
                                               "..........",
                                               "..........",
                                               ".........."});
        Planners<WallGrid> planners(grid);
        std::vector<std::function<void()>> jobs;  // run when the test says
        planners.SetPreprocessExecutor([&](std::function<void()> job) { jobs.push_back(std::move(job)); });
        const GridCoord start{2, 0}, goal{2, 9};

        PlanResult r = planners.Plan(kind, start, goal);
        EXPECT_EQ(r.plannedBy, PlannerKind::kJps);
        EXPECT_EQ(r.status, PlanStatus::kPreprocessing);
        EXPECT_TRUE(r.found);
        ASSERT_EQ(jobs.size(), 1u);

        // A wall across the middle but for the top row: JPS plans round it
        // and a build of the edited walls starts. The build of the open map
        // ends after that, and is dropped.
        for (int row = 1; row < 5; ++row) grid.SetWall(row, 5, true);
        planners.OnGridChanged();
        for (int query = 0; query < 2; ++query) {
            SCOPED_TRACE(query == 0 ? "before the old build ends" : "after");
            r = planners.Plan(kind, start, goal);
            EXPECT_EQ(r.plannedBy, PlannerKind::kJps);
            ASSERT_TRUE(r.found);
            EXPECT_TRUE(IsWalkable(grid, r.cells));
            ASSERT_EQ(jobs.size(), 2u);
            if (query == 0) jobs[0]();
        }

        // The build for the edited walls: it plans, on them, as A* does.
        jobs[1]();
        r = planners.Plan(kind, start, goal);
        EXPECT_EQ(r.plannedBy, kind);
        EXPECT_EQ(r.status, PlanStatus::kPlanned);
        ASSERT_TRUE(r.found);
        EXPECT_TRUE(IsWalkable(grid, r.cells));
        EXPECT_NEAR(r.cost, planners.Plan(PlannerKind::kAStar, start, goal).cost, 1e-6);
    }
}

// The build on a thread of its own, its figure read while it is written:
// it never goes back while the build runs, and the build is then searched.
TEST(BackgroundPreprocess, OnAThreadTheFigureGrowsUntilTheBuildIsIn) {
    std::vector<std::string> picture(64, std::string(64, '.'));
    for (size_t row = 0; row < picture.size(); ++row)
        for (size_t col = 0; col < picture[row].size(); ++col)
            if ((row * 7 + col * 13) % 11 == 0) picture[row][col] = '#';
    const WallGrid grid = WallGrid::FromPicture(picture);
    for (const PlannerKind kind : {PlannerKind::kJpsPlus, PlannerKind::kSubgoalGraph}) {
        SCOPED_TRACE(PlannerName(kind));
        Planners<WallGrid> planners(grid);
        std::vector<std::thread> threads;
        planners.SetPreprocessExecutor([&](std::function<void()> job) { threads.emplace_back(std::move(job)); });
        planners.StartPreprocessing(kind);
        int last = 0;
        while (planners.IsBuilding(kind)) {
            const int percent = planners.GetPreprocessPercent(kind);
            if (percent < 0) break;  // done since IsBuilding
            EXPECT_GE(percent, last);
            last = percent;
        }
        for (std::thread& thread : threads) thread.join();
        const GridCoord start{1, 1}, goal{62, 58};
        const PlanResult r = planners.Plan(kind, start, goal);
        EXPECT_EQ(r.plannedBy, kind);
        EXPECT_NEAR(r.cost, planners.Plan(PlannerKind::kAStar, start, goal).cost, 1e-4);
    }
}

// A build that reports its progress, and lets the test look halfway.
struct ReportingBuild {
    static inline std::function<void()> s_halfway;
    template <class Grid>
    void Preprocess(const Grid&, PreprocessProgress* progress) {
        progress->Set(0.42);
        if (s_halfway) s_halfway();
    }
};
// A build that cannot say how far it is.
struct SilentBuild {
    template <class Grid>
    void Preprocess(const Grid&) {}
};

TEST(BackgroundPreprocess, TheFigureIsTheRunningBuildsForItsRevisionOnly) {
    const WallGrid grid = WallGrid::FromPicture({"....", "...."});
    std::vector<std::function<void()>> jobs;  // run when the test says
    BackgroundPreprocess<ReportingBuild> build([&](std::function<void()> job) { jobs.push_back(std::move(job)); });
    EXPECT_EQ(build.GetPercent(1), -1);
    build.Start(grid, 1);
    EXPECT_EQ(build.GetPercent(1), 0);
    EXPECT_EQ(build.GetPercent(2), -1);
    int halfway = -2;
    ReportingBuild::s_halfway = [&] { halfway = build.GetPercent(1); };
    jobs[0]();
    ReportingBuild::s_halfway = nullptr;
    EXPECT_EQ(halfway, 42);
    EXPECT_EQ(build.GetPercent(1), -1);  // done
    EXPECT_NE(build.Take(1), nullptr);

    // A build for an edit starts from nothing, whatever the dropped one reports.
    build.Start(grid, 2);
    build.Start(grid, 3);
    jobs[1]();
    EXPECT_EQ(build.GetPercent(3), 0);
}

TEST(BackgroundPreprocess, ABuildThatCannotSayGoesFromNothingToDone) {
    const WallGrid grid = WallGrid::FromPicture({"....", "...."});
    std::vector<std::function<void()>> jobs;
    BackgroundPreprocess<SilentBuild> build([&](std::function<void()> job) { jobs.push_back(std::move(job)); });
    build.Start(grid, 1);
    EXPECT_EQ(build.GetPercent(1), 0);
    jobs[0]();
    EXPECT_EQ(build.GetPercent(1), -1);
    EXPECT_NE(build.Take(1), nullptr);
}

}  // namespace
}  // namespace astar
