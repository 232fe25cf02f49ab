// Walking on maps whose cells are smaller than the hero's arrival radius of
// a built-in map (0.01, a fifth of a 20 x 20 cell): the hero still stops on
// its goal cell and turns at each waypoint inside the route's own cells, so
// that it never stands on a wall beside a route that goes round it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_movement_support.h"
#include "world/body.h"

namespace astar::test {
namespace {

class WalkSmallCells : public HeroWorld, public ::testing::WithParamInterface<int> {};

// A comb: walls in every other column, each with a gap at alternating ends,
// so that the route turns round a wall end at every column.
WallGrid Comb(int side) {
    std::vector<std::string> rows(static_cast<size_t>(side), std::string(static_cast<size_t>(side), '.'));
    for (int c = 1; c < side - 1; c += 2)
        for (int r = 0; r < side; ++r)
            if (r != ((c / 2) % 2 == 0 ? side - 1 : 0)) rows[static_cast<size_t>(r)][static_cast<size_t>(c)] = '#';
    return WallGrid::FromPicture(rows);
}

TEST_P(WalkSmallCells, TheHeroNeverStandsOnAWallAndStopsOnItsGoalCell) {
    const int side = GetParam();
    GoToLoadedMap(Comb(side), "comb.map");
    Send(MSG_SetSingleStep, MSG_Data(false));
    Terrain& terrain = GetTerrain();
    PlaceHero(0, 0);
    const int goalCol = side <= 20 ? side - 1 : side <= 150 ? 12 : 4;  // a few turns are enough
    const int goalRow = (goalCol / 2) % 2 == 0 ? side - 1 : 0;
    ClickCell(goalRow, goalCol);
    bool onWall = false;
    std::string where;
    ASSERT_TRUE(m_world.RunUntil(
        [&] {
            int row = -1, col = -1;
            const bool inside = terrain.GetRowColumn(HeroBody().GetPos(), &row, &col) && row >= 0 && col >= 0 &&
                                row < terrain.GetRows() && col < terrain.GetColumns();
            if (!onWall && (!inside || terrain.IsWall(row, col))) {
                onWall = true;
                where = std::to_string(row) + ", " + std::to_string(col);
            }
            return AgentState() == Agent::STATE_Idle;
        },
        200000));
    EXPECT_FALSE(onWall) << "on the wall at " << where;
    int row = -1, col = -1;
    ASSERT_TRUE(terrain.GetRowColumn(HeroBody().GetPos(), &row, &col));
    EXPECT_EQ(row, goalRow);
    EXPECT_EQ(col, goalCol);
}

INSTANTIATE_TEST_SUITE_P(Sides, WalkSmallCells, ::testing::Values(20, 64, 150, 256),
                         [](const ::testing::TestParamInfo<int>& side) { return std::to_string(side.param); });

}  // namespace
}  // namespace astar::test
