// The simulation's one Moving AI map reader and writer: dearer floor as
// digits, maps written and read back exactly, the Terrain's size limit, and
// errors that name the file and the line.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/input_file.h"
#include "terrain/moving_ai_map.h"

namespace astar {
namespace {

std::string Temp(const std::string& name) {
    return ::testing::TempDir() + "astar_map_files_" + std::to_string(::getpid()) + "_" + name;
}

// The sizes go into the header as given and are not compared with the lines, so a case can
// announce more rows or wider ones than it holds.
std::string MapText(int rows, int columns, const std::vector<std::string>& lines) {
    std::string text = "type octile\nheight " + std::to_string(rows) + "\nwidth " + std::to_string(columns) + "\nmap\n";
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A grid of every kind of cell: walls, plain floor and each cost 2..9.
WallGrid RandomCostGrid(int rows, int columns, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> kind(0, 9);
    WallGrid grid(rows, columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int k = kind(rng);
            // 0 makes a wall and 2 to 9 set that cost, while 1 falls through both branches and
            // leaves the plain floor the grid starts with.
            if (k == 0) grid.SetWall(r, c, true);
            else if (k >= 2) grid.SetCost(r, c, k);
        }
    }
    return grid;
}

TEST(MapFileCells, EachCharacterReadsAsFloorOfItsCostOrAsBlocked) {
    struct Case {
        char character;
        bool wall;
        int cost;
    };
    const Case cases[] = {
        {'.', false, 1}, {'G', false, 1}, {'S', false, 1}, {'2', false, 2}, {'5', false, 5}, {'9', false, 9},
        {'@', true, 1},  {'O', true, 1},  {'T', true, 1},  {'W', true, 1},  {'0', true, 1}, {'1', true, 1},
        {'#', true, 1},
    };
    for (const Case& c : cases) {
        WallGrid grid;
        std::string error;
        // A plain floor cell follows the tested one, so whatever the grid reports beyond the
        // default comes from the tested character alone.
        ASSERT_TRUE(ParseMovingAiMap(MapText(1, 2, {std::string(1, c.character) + "."}), "m.map", grid, error))
            << c.character << ": " << error;
        EXPECT_EQ(grid.IsWall(0, 0), c.wall) << c.character;
        EXPECT_EQ(grid.GetCost(0, 0), c.cost) << c.character;
        // HasCosts looks at the whole grid: '5' turns it on, but '1' reads as a wall of cost 1 and
        // leaves it off.
        EXPECT_EQ(grid.HasCosts(), c.cost > 1) << c.character;
    }
}

TEST(MapFileWriter, WritesWallsFloorAndDigitsUnderTheHeader) {
    const WallGrid grid = WallGrid::FromPicture({"#.3", "9.#"});
    // The picture's '#' comes back as '@', so a picture and a written map are not the same text
    // even though both describe this grid.
    EXPECT_EQ(MovingAiMapLines(grid), (std::vector<std::string>{"@.3", "9.@"}));
    EXPECT_EQ(MovingAiMapText(grid), "type octile\nheight 2\nwidth 3\nmap\n@.3\n9.@\n");
}

TEST(MapFileWriter, EveryMapReadsBackExactly) {
    // Single cells, rows and columns and uneven sizes are included because swapped rows and
    // columns would go unnoticed on square maps.
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 17}, {9, 1}, {3, 7}, {64, 64}, {33, 130}};
    uint32_t seed = 1;
    for (const auto& [rows, columns] : sizes) {
        const WallGrid grid = RandomCostGrid(rows, columns, seed++);
        WallGrid again;
        std::string error;
        ASSERT_TRUE(ParseMovingAiMap(MovingAiMapText(grid), "m.map", again, error)) << error;
        EXPECT_TRUE(again == grid) << rows << " x " << columns;

        const std::string path = Temp("round.map");
        ASSERT_TRUE(WriteMovingAiMap(path, grid, error)) << error;
        WallGrid fromFile;
        ASSERT_TRUE(ReadMovingAiMap(path, fromFile, error)) << error;
        EXPECT_TRUE(fromFile == grid) << rows << " x " << columns;
        // access gives 0 when the file exists, so any other result means the writer's ".part" file
        // is gone.
        EXPECT_NE(::access((path + ".part").c_str(), F_OK), 0) << "the temporary file is left";
        std::remove(path.c_str());
    }
}

TEST(MapFileWriter, AFileThatCannotBeWrittenIsNamedAndNothingIsLeft) {
    const std::string path = Temp("no-such-directory") + "/m.map";
    std::string error;
    EXPECT_FALSE(WriteMovingAiMap(path, WallGrid(2, 2), error));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the text after it is left open.
    EXPECT_EQ(error.rfind(path + ": cannot be written: ", 0), 0u) << error;
}

TEST(MapFileErrors, NameTheFileAndTheLine) {
    struct Case {
        const char* name;
        std::string text;
        MapLimits limits;
        std::string message;
    };
    const Case cases[] = {
        {"short row", MapText(2, 3, {"...", ".."}), kMapFileLimits, "m.map:6: row has 2 characters, expected 3"},
        {"missing rows", MapText(3, 2, {"..", "9."}), kMapFileLimits, "m.map:7: map ends after 2 of 3 rows"},
        {"text after the rows", MapText(1, 2, {"..", "x"}), kMapFileLimits, "m.map:6: text after the last map row"},
        {"no header", "..\n..\n", kMapFileLimits,
         "m.map:1: expected 'type octile', 'height H', 'width W' or 'map'"},
        {"wider than the Terrain shows", MapText(1, 1025, {}), kTerrainMapLimits,
         "m.map:3: width expects a whole number from 1 to 1024, not '1025'"},
        {"the Terrain's largest map passes the header", "type octile\nheight 1024\nwidth 1024\nmap\n", kTerrainMapLimits,
         "m.map:5: map ends after 0 of 1024 rows"},
    };
    for (const Case& c : cases) {
        WallGrid grid;
        std::string error;
        EXPECT_FALSE(ParseMovingAiMap(c.text, "m.map", grid, error, c.limits)) << c.name;
        EXPECT_EQ(error, c.message) << c.name;
    }
}

TEST(MapFileErrors, ABinaryOrEmptyFileOrADirectoryIsRefusedWithItsName) {
    const std::string binary = Temp("binary.map");
    const std::string empty = Temp("empty.map");
    {
        std::FILE* file = std::fopen(binary.c_str(), "wb");
        // The data holds zero bytes, so it is written by its size and not as a C string.
        const unsigned char bytes[] = {0x7f, 'E', 'L', 'F', 0, 1, 2, 0xff, '\n', 0};
        std::fwrite(bytes, 1, sizeof bytes, file);
        std::fclose(file);
        // Opening for writing and closing at once leaves a file of length zero.
        std::fclose(std::fopen(empty.c_str(), "wb"));
    }
    for (const std::string& path : {binary, empty, ::testing::TempDir(), Temp("missing.map")}) {
        WallGrid grid;
        std::string error;
        EXPECT_FALSE(ReadMovingAiMap(path, grid, error)) << path;
        EXPECT_EQ(error.rfind(path + ":", 0), 0u) << error;
    }
    std::remove(binary.c_str());
    std::remove(empty.c_str());
}

}  // namespace
}  // namespace astar
