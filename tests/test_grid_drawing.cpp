// A big map recorded as one grid picture: which maps take it, the codes of
// its cells (colour, cost, walls, in the terrain's rows), and that a
// recording marks only the cells that changed since the one before, after
// edits and during a running search.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "draw/debug_drawing.h"
#include "fsm/msg_names.h"
#include "path/wall_grid.h"
#include "terrain/terrain.h"
#include "test_support.h"
#include "world/database.h"
#include "world/frame_driver.h"
#include "world/world_commands.h"

namespace astar {
namespace {

// One recording of the terrain, as World::Render does it.
const DebugGrid* Record(DebugDrawing& drawing, const Terrain& terrain) {
    // Clear comes first so that the grid returned was recorded by this Draw alone. The result is
    // null when the terrain drew itself as tiles.
    drawing.Clear();
    terrain.Draw(nullptr);
    return drawing.GetGrid();
}

TEST(GridDrawing, MapsUpToTheTileLimitAreTilesLargerOnesOneGrid) {
    DebugDrawing drawing;
    Terrain terrain;
    terrain.Initialize();
    EXPECT_EQ(Record(drawing, terrain), nullptr);
    EXPECT_EQ(drawing.GetTiles().size(), 400u) << "the built-in map";

    struct Case {
        int rows, columns;
        bool grid;
    };
    // The number of cells decides, not the shape: 20 x 20 and 10 x 40 both have 400 cells and stay
    // tiles, while 21 x 20 has 420 and becomes a grid, as does a single row of 5000.
    for (const Case c : {Case{20, 20, false}, Case{10, 40, false}, Case{21, 20, true}, Case{64, 64, true},
                         Case{512, 512, true}, Case{1, 5000, true}}) {
        terrain.LoadMap(WallGrid(c.rows, c.columns), "size.map");
        const DebugGrid* grid = Record(drawing, terrain);
        const std::string name = std::to_string(c.rows) + " x " + std::to_string(c.columns);
        EXPECT_EQ(grid != nullptr, c.grid) << name;
        EXPECT_EQ(drawing.GetTiles().empty(), c.grid) << name;
        if (!grid) continue;
        EXPECT_EQ(grid->rows, c.rows);
        EXPECT_EQ(grid->columns, c.columns);
        EXPECT_EQ(grid->cellSize, terrain.GetCellSize());
        const Vector3 corner = terrain.GetCorner(0, 0);
        EXPECT_EQ(grid->corner, Vector3(corner.x, 0.005f, corner.z)) << "the tiles' height";
    }
}

TEST(GridDrawing, CodesHoldEachCellsColourCostAndWallInTheTerrainsRows) {
    DebugDrawing drawing;
    // With a limit of 0 even this map of 12 cells is recorded as a grid.
    drawing.SetTileLimit(0);
    Terrain terrain;
    // File orientation: the first line is the grid's last row.
    terrain.LoadMap(WallGrid::FromPicture({"#..5",
                                           "..9.",
                                           "2..#"}),
                    "small.map");
    terrain.SetColor(1, 1, DEBUG_COLOR_BLUE);
    terrain.SetColor(1, 2, DEBUG_COLOR_YELLOW);  // the 9
    const DebugGrid* grid = Record(drawing, terrain);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rows, 3);
    ASSERT_EQ(grid->columns, 4);
    struct Want {
        int row, column, color, cost;
    };
    // Row 2 is the first picture line, so {2, 3} is its 5 and {0, 0} is the 2 of the last line. A
    // wall is expected as black with cost 1. The painted cells {1, 1} and {1, 2} show that colour
    // and cost are kept apart in the code: yellow does not hide the 9.
    const std::vector<Want> cells = {
        {2, 0, DEBUG_COLOR_BLACK, 1}, {2, 3, DEBUG_COLOR_WHITE, 5}, {1, 1, DEBUG_COLOR_BLUE, 1},
        {1, 2, DEBUG_COLOR_YELLOW, 9}, {0, 0, DEBUG_COLOR_WHITE, 2}, {0, 3, DEBUG_COLOR_BLACK, 1},
        {0, 1, DEBUG_COLOR_WHITE, 1},
    };
    for (const Want& w : cells) {
        const std::uint8_t code = grid->At(w.row, w.column);
        const std::string cell = std::to_string(w.row) + "," + std::to_string(w.column);
        EXPECT_EQ(GridCodeColor(code), w.color) << cell;
        EXPECT_EQ(GridCodeCost(code), w.cost) << cell;
        EXPECT_EQ(GridCodeIsWall(code), w.color == DEBUG_COLOR_BLACK) << cell;
    }
    EXPECT_EQ(grid->changed, (CellRect{0, 0, 3, 4})) << "a new grid is changed as a whole";

    // The colour a dear cell is drawn in: darker, still of the search's hue.
    const Rgba dearYellow = DebugDrawing::CellRgba(DEBUG_COLOR_YELLOW, 9);
    // At cost 9 red and green are dimmed by the same amount and blue stays 0, which keeps the hue
    // yellow. At cost 1 blue keeps its full strength of 1.
    EXPECT_LT(dearYellow.r, 0.6f);
    EXPECT_EQ(dearYellow.b, 0.0f);
    EXPECT_EQ(dearYellow.r, dearYellow.g);
    const Rgba plain = DebugDrawing::CellRgba(DEBUG_COLOR_BLUE, 1);
    EXPECT_EQ(plain.b, 1.0f);
}

TEST(GridDrawing, ARecordingMarksOnlyTheCellsThatChangedSinceTheLastOne) {
    DebugDrawing drawing;
    drawing.SetTileLimit(0);
    Terrain terrain;
    WallGrid map(40, 30);
    // WallGrid row 5 becomes terrain row 34 (40 - 1 - 5), the wall that a later case takes away.
    map.SetWall(5, 5, true);
    terrain.LoadMap(map, "edits.map");
    const DebugGrid* grid = Record(drawing, terrain);
    ASSERT_NE(grid, nullptr);
    const std::uint64_t shape = grid->shapeRevision;

    // The cases run in order on one terrain, each starting from what the last one left: the same
    // colour again is no change because the case before it painted that cell. A changed rectangle
    // excludes its end row and column, so {7, 9, 8, 10} is the single cell 7, 9.
    struct Case {
        const char* name;
        std::function<void()> edit;
        CellRect changed;
        bool walls;  // a cell became or stopped being a wall
    };
    // Terrain rows: file line 5 is row 34.
    const std::vector<Case> cases = {
        {"nothing", [] {}, {}, false},
        {"a search colour", [&] { terrain.SetColor(7, 9, DEBUG_COLOR_BLUE); }, {7, 9, 8, 10}, false},
        {"the same colour again", [&] { terrain.SetColor(7, 9, DEBUG_COLOR_BLUE); }, {}, false},
        {"two colours", [&] {
             // Both cells go into one rectangle: rows 3 to 12 and columns 2 to 20, so the ends are
             // 13 and 21. Unchanged cells between them are covered too.
             terrain.SetColor(3, 20, DEBUG_COLOR_YELLOW);
             terrain.SetColor(12, 2, DEBUG_COLOR_YELLOW);
         }, {3, 2, 13, 21}, false},
        {"a new wall", [&] { terrain.SetWall(30, 29, true); }, {30, 29, 31, 30}, true},
        {"a wall taken away", [&] { terrain.SetWall(34, 5, false); }, {34, 5, 35, 6}, true},
        {"a dearer cell", [&] { terrain.SetCost(0, 0, 7); }, {0, 0, 1, 1}, false},
    };
    for (const Case& c : cases) {
        // Copied before the edit, because the next recording may update the same grid object in
        // place and the old values would be lost.
        const std::uint64_t content = grid->contentRevision, walls = grid->wallRevision;
        const std::vector<std::uint64_t> rows = grid->rowRevisions;
        c.edit();
        grid = Record(drawing, terrain);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->changed, c.changed) << c.name;
        EXPECT_EQ(grid->shapeRevision, shape) << c.name;
        // The content revision moves exactly when the changed rectangle is not empty. The wall
        // revision moves when a wall came or went, so a new colour or cost leaves it alone.
        EXPECT_EQ(grid->contentRevision != content, !c.changed.Empty()) << c.name;
        EXPECT_EQ(grid->wallRevision != walls, c.walls) << c.name;
        // Only the changed rows are newer: they are the rows to upload again.
        for (int row = 0; row < grid->rows; ++row) {
            const bool newer = grid->rowRevisions[static_cast<size_t>(row)] != rows[static_cast<size_t>(row)];
            const bool inChanged = row >= c.changed.row0 && row < c.changed.row1;
            // The check runs one way. A row outside the rectangle must keep its revision, but a
            // row inside may keep it too, such as rows 4 to 11 in the case with two colours, which
            // hold no edited cell.
            EXPECT_TRUE(inChanged || !newer) << c.name << ", row " << row;
        }
    }
    const int code = grid->At(0, 0);
    EXPECT_EQ(GridCodeCost(static_cast<std::uint8_t>(code)), 7);

    // A frame without the terrain has no grid; the picture stays for the next.
    drawing.Clear();
    EXPECT_EQ(drawing.GetGrid(), nullptr);
    EXPECT_TRUE(Record(drawing, terrain)->changed.Empty());
}

TEST(GridDrawing, DuringASingleStepSearchEachFrameMarksExactlyTheCellsItPainted) {
    test::OutputCapture log;
    HeadlessWorld world(true);
    DebugDrawing::GetSingleton().SetTileLimit(0);
    GoToLoadedMap(WallGrid(90, 120), "open.map");
    Terrain& terrain = Terrain::GetSingleton();
    // The first recording of a new grid marks the whole map, so it is made here, before any frames
    // are compared.
    world.RunFrame();

    std::vector<int> before(static_cast<size_t>(terrain.GetRows() * terrain.GetColumns()));
    const auto colours = [&] {
        std::vector<int> now(before.size());
        for (int row = 0; row < terrain.GetRows(); ++row)
            for (int column = 0; column < terrain.GetColumns(); ++column)
                now[static_cast<size_t>(row * terrain.GetColumns() + column)] = terrain.GetColor(row, column);
        return now;
    };
    // The goal's cell turns blue at the click, between two recordings.
    before = colours();
    // Sent after the colours were stored, so that the goal's cell counts as painted in frame 0.
    Database::GetSingleton().SendMsgToAllObjects(MSG_SetGoal, MSG_Data(terrain.GetCoordinates(80, 100)));
    int paintingFrames = 0;
    for (int frame = 0; frame < 40; ++frame) {
        world.RunFrame();
        const std::vector<int> now = colours();
        CellRect painted;
        for (int row = 0; row < terrain.GetRows(); ++row)
            for (int column = 0; column < terrain.GetColumns(); ++column) {
                const size_t i = static_cast<size_t>(row * terrain.GetColumns() + column);
                if (now[i] != before[i]) painted.Add(row, column);
            }
        const DebugGrid* grid = DebugDrawing::GetSingleton().GetGrid();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->changed, painted) << "frame " << frame;
        paintingFrames += painted.Empty() ? 0 : 1;
        // Far less than the map: a single step paints a few cells.
        if (frame > 0) {
            // Frame 0 is left out because its rectangle also takes in the goal's cell and can
            // stretch across the map.
            EXPECT_LE((painted.row1 - painted.row0) * (painted.column1 - painted.column0), 400) << "frame " << frame;
        }
        before = now;
    }
    // Two empty rectangles would also compare equal, so more than 30 of the 40 frames must really
    // have painted something.
    EXPECT_GT(paintingFrames, 30);
}

}  // namespace
}  // namespace astar
