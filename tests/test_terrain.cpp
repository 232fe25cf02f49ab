// The terrain: the fourteen generated maps, the cycle, cell colours and the
// mapping between cells and world positions.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "draw/debug_drawing.h"
#include "terrain/terrain.h"
#include "test_support.h"

namespace astar {
namespace {

// Counts from a fresh BuildMap, whose map numbers start at 0, so that the cycle test has something
// to compare Terrain's own count with.
int CountWalls(int map) {
    bool walls[GRID_SIZE * GRID_SIZE];
    Terrain::BuildMap(map, walls);
    int count = 0;
    for (bool wall : walls) count += wall ? 1 : 0;
    return count;
}

TEST(TerrainMaps, WallCountsOfEveryMap) {
    // The position in the list is BuildMap's map number. Exact counts pin the generator: a change
    // in how it draws shows up here. The last map is the open one, with no walls.
    const int expected[Terrain::kMapCount] = {27, 40, 52, 128, 139, 128, 135, 137, 136, 150, 126, 149, 139, 0};
    for (int map = 0; map < Terrain::kMapCount; ++map) EXPECT_EQ(CountWalls(map), expected[map]) << "map " << map;
}

TEST(TerrainMaps, PictureOfMapZero) {
    // String r is grid row r and character c is column c, with row 0 first. The first string puts
    // walls in columns 4, 6, 7 and 11 of row 0.
    const std::vector<std::string> picture = {
        "....#.##...#........", "....................", "....................", "...........#........",
        "......#.##..........", "...........#........", "...#........#.#.....", ".........#..........",
        "...#................", "..................#.", "....................", "........#...........",
        ".#........#....#....", "....................", "..................#.", "...#...............#",
        "..........#.#.......", "....#....#..........", "....#...............", "....................",
    };
    Terrain terrain;
    terrain.Initialize();
    // Initialize starts on the last map, so one step wraps round to the first.
    terrain.NextMap();  // map 0
    for (int row = 0; row < GRID_SIZE; ++row) {
        std::string line;
        for (int col = 0; col < GRID_SIZE; ++col) line += terrain.IsWall(row, col) ? '#' : '.';
        EXPECT_EQ(line, picture[row]) << "row " << row;
    }
}

TEST(TerrainMaps, MapsDoNotDependOnEarlierDraws) {
    bool first[GRID_SIZE * GRID_SIZE];
    bool second[GRID_SIZE * GRID_SIZE];
    Terrain::BuildMap(5, first);
    // If a map went on drawing from where the one before it stopped, the second map 5 would differ
    // from the first. The map 11 stored here is overwritten by the next call.
    Terrain::BuildMap(11, second);  // draws from the same generator in between
    Terrain::BuildMap(5, second);
    EXPECT_TRUE(std::equal(first, first + GRID_SIZE * GRID_SIZE, second));
}

TEST(TerrainCycle, StartsOnTheOpenMapAndCyclesThroughAllFourteen) {
    Terrain terrain;
    terrain.Initialize();
    // GetMapIndex is one more than BuildMap's number, so 14 means map 13, the open one.
    EXPECT_EQ(terrain.GetMapIndex(), 14);
    EXPECT_EQ(terrain.CountWalls(), 0);
    for (int row = 0; row < GRID_SIZE; ++row)
        for (int col = 0; col < GRID_SIZE; ++col) ASSERT_EQ(terrain.GetColor(row, col), DEBUG_COLOR_WHITE);

    terrain.NextMap();
    EXPECT_EQ(terrain.GetMapIndex(), 1);
    EXPECT_EQ(terrain.CountWalls(), 27);
    // Each step shows BuildMap's map of the same number: map = 1 gives index 2 and 40 walls. The
    // last step, map = 13, lands on the open map again.
    for (int map = 1; map <= 13; ++map) {
        terrain.NextMap();
        EXPECT_EQ(terrain.GetMapIndex(), map + 1);
        EXPECT_EQ(terrain.CountWalls(), CountWalls(map)) << "map " << map;
    }
    EXPECT_EQ(terrain.GetMapIndex(), 14);
    terrain.NextMap();
    EXPECT_EQ(terrain.GetMapIndex(), 1);
    EXPECT_EQ(terrain.CountWalls(), 27);
}

TEST(TerrainCycle, TheHeroStartCellIsAWallOnMapsThreeFourAndSix) {
    for (int map = 0; map < Terrain::kMapCount; ++map) {
        bool walls[GRID_SIZE * GRID_SIZE];
        Terrain::BuildMap(map, walls);
        const bool expected = map == 3 || map == 4 || map == 6;
        // The array is stored row by row, so 2 * 20 + 2 = 42 is cell (2, 2), the one that holds
        // position (0.1, 0.1).
        EXPECT_EQ(walls[2 * GRID_SIZE + 2], expected) << "map " << map;
    }
}

// Rows follow z and columns follow x, both scaled by 20: x = 0.999 gives 19.98 and so column 19. x
// = 1.0 still counts as inside but gives 20, one past the last column, so a true result alone does
// not make the indices usable on the grid.
struct RowColumnCase {
    const char* name;
    Vector3 position;
    bool inside;
    int row, column;
};

TEST(TerrainCoordinates, GetRowColumn) {
    const RowColumnCase cases[] = {
        {"hero start", {0.1f, 0.0f, 0.1f}, true, 2, 2},
        {"last column", {0.999f, 0.0f, 0.0f}, true, 0, 19},
        {"origin", {0.0f, 0.0f, 0.0f}, true, 0, 0},
        {"far edge gives index 20", {1.0f, 0.0f, 0.5f}, true, 10, 20},
        {"height ignored", {0.5f, 7.0f, 0.5f}, true, 10, 10},
        {"left of the grid", {-0.01f, 0.0f, 0.5f}, false, -1, -1},
        {"beyond the far row", {0.5f, 0.0f, 1.01f}, false, -1, -1},
    };
    // Not initialized on purpose of the mapping alone: turning a position into a cell works before
    // any map has been set up.
    Terrain terrain;
    for (const RowColumnCase& c : cases) {
        int row = -1, column = -1;
        EXPECT_EQ(terrain.GetRowColumn(c.position, &row, &column), c.inside) << c.name;
        EXPECT_EQ(row, c.row) << c.name;
        EXPECT_EQ(column, c.column) << c.name;
    }
}

TEST(TerrainCoordinates, CellCentres) {
    Terrain terrain;
    // A centre is index / 20 plus half a cell, 0.025. Row 19 gives z = 0.95 + 0.025 = 0.975, while
    // column 0 gives x = 0.025.
    const struct {
        int row, col;
        Vector3 centre;
    } cases[] = {{2, 2, {0.125f, 0.0f, 0.125f}}, {19, 0, {0.025f, 0.0f, 0.975f}}, {0, 19, {0.975f, 0.0f, 0.025f}}};
    for (const auto& c : cases) {
        const Vector3 centre = terrain.GetCoordinates(c.row, c.col);
        EXPECT_FLOAT_EQ(centre.x, c.centre.x) << c.row << "," << c.col;
        EXPECT_EQ(centre.y, 0.0f);
        EXPECT_FLOAT_EQ(centre.z, c.centre.z) << c.row << "," << c.col;
    }
    // Every centre maps back to its own cell.
    for (int row = 0; row < GRID_SIZE; ++row) {
        for (int col = 0; col < GRID_SIZE; ++col) {
            int r = -1, c = -1;
            ASSERT_TRUE(terrain.GetRowColumn(terrain.GetCoordinates(row, col), &r, &c));
            ASSERT_EQ(r, row);
            ASSERT_EQ(c, col);
        }
    }
}

TEST(TerrainColors, PaintResetAndRefuseWalls) {
    test::CheckCapture checks;
    Terrain terrain;
    terrain.Initialize();
    terrain.NextMap();  // map 0: (0, 4) is a wall, (0, 0) floor
    // Stops here if the premise fails, since the refusal tested below means nothing unless this
    // cell is a wall.
    ASSERT_TRUE(terrain.IsWall(0, 4));
    EXPECT_EQ(terrain.GetColor(0, 4), DEBUG_COLOR_BLACK);

    terrain.SetColor(0, 0, DEBUG_COLOR_BLUE);
    EXPECT_EQ(terrain.GetColor(0, 0), DEBUG_COLOR_BLUE);
    terrain.ResetColors();
    EXPECT_EQ(terrain.GetColor(0, 0), DEBUG_COLOR_WHITE);

    // Painting a wall reports a failed check and leaves it black, so code that paints cells has to
    // test IsWall first.
    terrain.SetColor(0, 4, DEBUG_COLOR_YELLOW);
    EXPECT_EQ(terrain.GetColor(0, 4), DEBUG_COLOR_BLACK);
    EXPECT_TRUE(checks.Saw("Can't set color to a grid square that is a wall"));

    // (1, 1) is floor on map 0, so the colour is accepted and there is something for NextMap to
    // clear.
    terrain.SetColor(1, 1, DEBUG_COLOR_YELLOW);
    terrain.NextMap();  // a new map clears every colour
    for (int row = 0; row < GRID_SIZE; ++row)
        for (int col = 0; col < GRID_SIZE; ++col)
            ASSERT_EQ(terrain.GetColor(row, col), terrain.IsWall(row, col) ? DEBUG_COLOR_BLACK : DEBUG_COLOR_WHITE);
}

TEST(TerrainDrawing, OneTileOrBlockPerCellChosenByColour) {
    // Draw is not handed this object, yet the tiles end up in it, so it has to exist before the
    // first Draw.
    DebugDrawing drawing;
    Terrain terrain;
    terrain.Initialize();
    terrain.Draw(nullptr);
    ASSERT_EQ(drawing.GetTiles().size(), 400u);
    for (const DebugTile& tile : drawing.GetTiles()) EXPECT_FALSE(tile.wallBlock);

    // Empties the list so that the counts below cover the second Draw alone.
    drawing.Clear();
    terrain.NextMap();
    terrain.SetColor(1, 1, DEBUG_COLOR_BLUE);
    terrain.Draw(nullptr);
    ASSERT_EQ(drawing.GetTiles().size(), 400u);
    int blocks = 0;
    for (const DebugTile& tile : drawing.GetTiles()) blocks += tile.wallBlock ? 1 : 0;
    EXPECT_EQ(blocks, 27);
    // Tiles come row by row, one per cell, so cell (1, 1) is at 1 * 20 + 1 = 21. Its corner lies
    // at 1 / 20 = 0.05 on both x and z.
    const DebugTile& blue = drawing.GetTiles()[1 * GRID_SIZE + 1];
    EXPECT_EQ(blue.corner, Vector3(0.05f, 0.005f, 0.05f));
    EXPECT_FLOAT_EQ(blue.scale, 0.05f);
    EXPECT_EQ(blue.color.b, 1.0f);
    EXPECT_EQ(blue.color.r, 0.0f);
}

}  // namespace
}  // namespace astar
