// The shared world commands: switching maps as the "(N)ext Map" button does,
// and finding the hero.
#include <gtest/gtest.h>

#include "test_movement_support.h"
#include "world/world_commands.h"

namespace astar::test {
namespace {

TEST(WorldCommands, FindHeroIsNullWithoutDatabaseOrBeforeTheHeroIsMade) {
    EXPECT_EQ(FindHero(), nullptr);
    HeadlessWorld headless(false);
    EXPECT_EQ(FindHero(), nullptr);
    headless.GetWorld().Initialize();
    ASSERT_NE(FindHero(), nullptr);
    EXPECT_STREQ(FindHero()->GetName(), "Hero1");
}

using WorldCommandsWithHero = HeroWorld;

// The map changes first and the agent hears of it afterwards: a
// Floyd-Warshall table rebuilt on MSG_MapChange sees the new walls.
TEST_F(WorldCommandsWithHero, GoToNextMapBuildsTheNextMapThenTellsEveryObject) {
    Send(MSG_CalcFloydWarshall);  // on the open map
    ASSERT_TRUE(HeroMovement().HasFloydWarshallTable());
    m_log.Clear();
    GoToNextMap();
    EXPECT_EQ(GetTerrain().GetMapIndex(), 1);
    EXPECT_EQ(GetTerrain().CountWalls(), 27);
    int handled = 0;
    for (const std::string& line : m_log.Lines())
        if (line == "0.000-[Hero1,2] STATE_Global:MSG_MapChange from:1 to:2 data:0 \n") ++handled;
    EXPECT_EQ(handled, 1);
    // Map 0 has a wall at row 0, column 4: no cell reaches it through the table.
    const int32_t* table = HeroMovement().GetFloydWarshallTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0 * Movement::kVertexCount + 4], -1);
}

}  // namespace
}  // namespace astar::test
