// The Terrain as a workbench: maps of any size on the floor's unit square,
// loaded maps and their file coordinates, edits and the revision counters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terrain/moving_ai_map.h"
#include "terrain/terrain.h"
#include "test_support.h"

namespace astar {
namespace {

// Writes the lines out as the text of a map file and parses it, so the grid has gone through the
// same reader as a real file. The width comes from the first line: the list must not be empty and
// the lines must be equally long.
WallGrid Picture(const std::vector<std::string>& lines) {
    WallGrid grid;
    std::string error;
    std::string text = "type octile\nheight " + std::to_string(lines.size()) + "\nwidth " +
                       std::to_string(lines.front().size()) + "\nmap\n";
    for (const std::string& line : lines) text += line + "\n";
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns a grid.
    EXPECT_TRUE(ParseMovingAiMap(text, "picture.map", grid, error)) << error;
    return grid;
}

TEST(TerrainGeometry, BuiltInSizeKeepsTheExactArithmetic) {
    Terrain terrain;
    terrain.Initialize();
    for (int row = 0; row < GRID_SIZE; ++row) {
        for (int col = 0; col < GRID_SIZE; ++col) {
            const Vector3 centre = terrain.GetCoordinates(row, col);
            // Compared with EXPECT_EQ, not EXPECT_FLOAT_EQ: at the built-in size the result must
            // match this formula to the last bit, so an equivalent formula that rounds differently
            // fails.
            EXPECT_EQ(centre.x, static_cast<float>(col) / 20.0f + 0.025f);
            EXPECT_EQ(centre.z, static_cast<float>(row) / 20.0f + 0.025f);
            const Vector3 corner = terrain.GetCorner(row, col);
            EXPECT_EQ(corner.x, static_cast<float>(col) / 20.0f);
            EXPECT_EQ(corner.z, static_cast<float>(row) / 20.0f);
        }
    }
    EXPECT_EQ(terrain.GetCellSize(), 0.05f);
}

// The longer side fills 0..1 and sets the cell size; the shorter one is centred. For 10 x 40 the
// cell is 1 / 40 = 0.025, the rows take 10 * 0.025 = 0.25 of z, and a margin of 0.375 is left on
// either side.
TEST(TerrainGeometry, AnySizeLiesCentredOnTheUnitSquareWithSquareCells) {
    struct Case {
        int rows, columns;
    };
    for (const Case c : {Case{1, 1}, Case{7, 3}, Case{10, 40}, Case{64, 64}, Case{300, 1024}}) {
        Terrain terrain;
        terrain.LoadMap(WallGrid(c.rows, c.columns), "m.map");
        const float side = 1.0f / static_cast<float>(std::max(c.rows, c.columns));
        EXPECT_FLOAT_EQ(terrain.GetCellSize(), side);
        const Vector3 first = terrain.GetCorner(0, 0);
        // This is the low corner of the last cell, so the grid's far edge is one cell side further
        // on.
        const Vector3 last = terrain.GetCorner(c.rows - 1, c.columns - 1);
        // Centred: the margins on both sides are equal; the longer side spans 0..1.
        EXPECT_NEAR(first.x, 1.0f - (last.x + side), 1e-5f) << c.rows << " x " << c.columns;
        EXPECT_NEAR(first.z, 1.0f - (last.z + side), 1e-5f) << c.rows << " x " << c.columns;
        EXPECT_NEAR(std::min(first.x, first.z), 0.0f, 1e-6f);
        // Both extreme cells and one inside. Integer division keeps the third in range: 300 x 1024
        // gives (150, 341), and 1 x 1 gives (0, 0) again.
        for (const auto& [row, col] : {std::pair{0, 0}, std::pair{c.rows - 1, c.columns - 1},
                                       std::pair{c.rows / 2, c.columns / 3}}) {
            int r = -1, k = -1;
            ASSERT_TRUE(terrain.GetRowColumn(terrain.GetCoordinates(row, col), &r, &k));
            EXPECT_EQ(r, row);
            EXPECT_EQ(k, col);
        }
    }
}

TEST(TerrainGeometry, APointInTheMarginBesideTheGridIsOutsideIt) {
    Terrain terrain;
    terrain.LoadMap(WallGrid(10, 40), "wide.map");  // rows cover z 0.375 .. 0.625
    int row = 99, col = 99;
    // The call returns true because the point is on the unit square, though no cell is there:
    // (0.37 - 0.375) / 0.025 = -0.2, rounded down to -1. Callers must compare the indices with the
    // map's size before using them.
    ASSERT_TRUE(terrain.GetRowColumn(Vector3(0.5f, 0.0f, 0.37f), &row, &col));
    EXPECT_EQ(row, -1);  // rounded down, not toward zero (which would give row 0)
    // Past the other edge the index runs on beyond the last row, 9: (0.9 - 0.375) / 0.025 is about
    // 21.
    ASSERT_TRUE(terrain.GetRowColumn(Vector3(0.5f, 0.0f, 0.9f), &row, &col));
    EXPECT_GE(row, 10);
}

TEST(TerrainLoadedMaps, TheFilesFirstLineIsTheTopRowAndEverythingReadsBack) {
    const std::vector<std::string> lines = {"@..3", ".9.@", "...."};
    Terrain terrain;
    terrain.Initialize();
    terrain.LoadMap(Picture(lines), "three.map");
    EXPECT_FALSE(terrain.IsBuiltInMap());
    EXPECT_EQ(terrain.GetMapName(), "three.map");
    EXPECT_EQ(terrain.GetRows(), 3);
    EXPECT_EQ(terrain.GetColumns(), 4);
    // Line 0 of the file is row 2 (the top of the start view, +z).
    EXPECT_TRUE(terrain.IsWall(2, 0));
    EXPECT_EQ(terrain.GetCost(2, 3), 3);
    EXPECT_EQ(terrain.GetCost(1, 1), 9);
    EXPECT_TRUE(terrain.IsWall(1, 3));
    EXPECT_EQ(terrain.GetColor(2, 0), DEBUG_COLOR_BLACK);
    EXPECT_EQ(terrain.GetColor(1, 1), DEBUG_COLOR_WHITE);
    EXPECT_TRUE(terrain.HasCosts());
    EXPECT_EQ(terrain.GetMapLines(), lines);
    EXPECT_TRUE(terrain.ToWallGrid() == Picture(lines));
    EXPECT_EQ(terrain.CountWalls(), 2);

    const GridCoord topLeft = terrain.FileCellToGrid(FileCell{0, 0});
    EXPECT_EQ(topLeft, (GridCoord{2, 0}));
    EXPECT_EQ(terrain.GridCellToFile(GridCoord{0, 3}), (FileCell{3, 2}));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(terrain.FileCellToGrid(terrain.GridCellToFile(GridCoord{row, col})), (GridCoord{row, col}));
}

TEST(TerrainLoadedMaps, BuiltInMapsAreNamedByThePanelsMapIndexAndTheCycleGoesOn) {
    Terrain terrain;
    terrain.Initialize();
    EXPECT_TRUE(terrain.IsBuiltInMap());
    EXPECT_EQ(terrain.GetMapName(), "built-in 14");
    terrain.NextMap();
    EXPECT_EQ(terrain.GetMapName(), "built-in 1");
    terrain.LoadMap(WallGrid(5, 6), "five.map");
    // A loaded map leaves the cycle's index alone, which is how NextMap knows where to go on.
    EXPECT_EQ(terrain.GetMapIndex(), 1);
    terrain.NextMap();  // back to the built-in cycle where it was
    EXPECT_EQ(terrain.GetMapName(), "built-in 2");
    // The step also has to bring back the built-in size, since the loaded map was 5 x 6.
    EXPECT_EQ(terrain.GetRows(), GRID_SIZE);
    EXPECT_EQ(terrain.CountWalls(), 40);
    EXPECT_FALSE(terrain.HasCosts());
}

TEST(TerrainLoadedMaps, AnEmptyGridIsRefusedAndTheMapStays) {
    test::CheckCapture checks;
    Terrain terrain;
    terrain.Initialize();
    // Taken before the refused load: an unchanged revision shows that the refusal came before
    // anything was touched.
    const uint64_t revision = terrain.GetRevision();
    terrain.LoadMap(WallGrid(), "empty.map");
    EXPECT_EQ(checks.Messages().size(), 1u);
    EXPECT_EQ(terrain.GetRevision(), revision);
    EXPECT_EQ(terrain.GetMapName(), "built-in 14");
}

TEST(TerrainEdits, EachChangeBumpsTheRevisionAndNothingElseDoes) {
    Terrain terrain;
    terrain.Initialize();
    // One edit and the state expected after it. The order matters, because each row starts from
    // what the row before left: the wall in row two is what the cost in row three turns into
    // floor.
    struct Edit {
        const char* name;
        bool wall;  // SetWall(wall) when cost is 0, else SetCost(cost)
        int cost;
        bool changes;
        bool wallAfter;
        int costAfter;
        DebugDrawingColor colorAfter;
    };
    // All on cell (4, 5), one after the other.
    const Edit edits[] = {
        {"floor to wall", true, 0, true, true, 1, DEBUG_COLOR_BLACK},
        {"wall to wall", true, 0, false, true, 1, DEBUG_COLOR_BLACK},
        {"a cost on a wall makes dear floor", false, 6, true, false, 6, DEBUG_COLOR_WHITE},
        {"the same cost again", false, 6, false, false, 6, DEBUG_COLOR_WHITE},
        {"floor on floor keeps the cost", false, 0, false, false, 6, DEBUG_COLOR_WHITE},
        {"a cost past 9 is 9", false, 40, true, false, 9, DEBUG_COLOR_WHITE},
        {"a wall loses the cost", true, 0, true, true, 1, DEBUG_COLOR_BLACK},
        {"wall to floor", false, 0, true, false, 1, DEBUG_COLOR_WHITE},
        {"cost 1 on plain floor", false, 1, false, false, 1, DEBUG_COLOR_WHITE},
    };
    for (const Edit& e : edits) {
        const uint64_t before = terrain.GetRevision();
        if (e.cost == 0)
            terrain.SetWall(4, 5, e.wall);
        else
            terrain.SetCost(4, 5, e.cost);
        // An edit that leaves the cell as it was must not raise the revision, or readers would see
        // a change where there is none.
        EXPECT_EQ(terrain.GetRevision() != before, e.changes) << e.name;
        if (e.changes) {
            // The changed cell is stamped with the terrain's new revision, so comparing stamps
            // tells which cells changed since a given one.
            EXPECT_EQ(terrain.GetCellRevision(4, 5), terrain.GetRevision()) << e.name;
        }
        EXPECT_EQ(terrain.IsWall(4, 5), e.wallAfter) << e.name;
        EXPECT_EQ(terrain.GetCost(4, 5), e.costAfter) << e.name;
        EXPECT_EQ(terrain.GetColor(4, 5), e.colorAfter) << e.name;
        // This is the only cell edited, so HasCosts must follow it alone: true at 6 or 9, false
        // again once the wall has reset the cost to 1.
        EXPECT_EQ(terrain.HasCosts(), e.costAfter > 1) << e.name;
    }
    const uint64_t edited = terrain.GetRevision();
    // Cell edits raise only the terrain's revision; the map revision stays at the value from when
    // the map was set.
    EXPECT_EQ(terrain.GetMapRevision() < edited, true);
    terrain.NextMap();
    EXPECT_GT(terrain.GetRevision(), edited);
    EXPECT_EQ(terrain.GetMapRevision(), terrain.GetRevision());
    // A new map puts the cell's stamp back to 0, so its earlier edit can no longer be seen there.
    // A reader that follows cell stamps has to check the map revision as well.
    EXPECT_EQ(terrain.GetCellRevision(4, 5), 0u);
    terrain.LoadMap(WallGrid(3, 3), "m.map");
    EXPECT_EQ(terrain.GetMapRevision(), terrain.GetRevision());
}

}  // namespace
}  // namespace astar
