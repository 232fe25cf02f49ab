// Big maps drawn as one grid picture (grid_renderer.h): the same picture as
// the tiles where both can draw a map, every pixel of a 512 x 512 map in the
// colour of the cell under it, a changed cell sent to the texture as its
// row only, and pictures of a 64 x 64 and a 512 x 512 map in both views.
#include <random>

#include "draw/debug_drawing.h"
#include "grid_renderer.h"
#include "fsm/msg_names.h"
#include "path/wall_grid.h"
#include "scene_fixture.h"
#include "terrain/terrain.h"
#include "world/database.h"
#include "world/world_commands.h"

namespace astar::render::test {
namespace {

Terrain& Grid() { return Terrain::GetSingleton(); }
DebugDrawing& Drawing() { return DebugDrawing::GetSingleton(); }

// rows x columns, a `walls` share of walls and a tenth dearer ground, from a fixed seed.
WallGrid RandomMap(int rows, int columns, double walls, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> roll(0.0, 1.0);
    WallGrid grid(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const double x = roll(rng);
            if (x < walls)
                grid.SetWall(r, c, true);
            else if (x < walls + 0.1)
                grid.SetCost(r, c, 2 + static_cast<int>(rng() % 8));
        }
    return grid;
}

// Paints some floor cells in the searches' colours: open, closed, and
// passed over by a jump point search.
void PaintSearch(int every) {
    constexpr DebugDrawingColor kColors[] = {DEBUG_COLOR_BLUE, DEBUG_COLOR_YELLOW, DEBUG_COLOR_PALE_YELLOW};
    int n = 0;
    for (int row = 0; row < Grid().GetRows(); ++row)
        for (int column = 0; column < Grid().GetColumns(); ++column)
            if (!Grid().IsWall(row, column) && ++n % every == 0) Grid().SetColor(row, column, kColors[(n / every) % 3]);
}

// The colour of a grid cell as the tiles draw it, 8 bits.
Pixel CellPixel(int row, int column) {
    const int color = Grid().GetColor(row, column);
    const Rgba rgba = color == DEBUG_COLOR_BLACK
                          ? Rgba{DebugDrawing::kWallTopGrey, DebugDrawing::kWallTopGrey, DebugDrawing::kWallTopGrey, 1}
                          : DebugDrawing::CellRgba(static_cast<DebugDrawingColor>(color), Grid().GetCost(row, column));
    const std::array<std::uint8_t, 4> c = LineColor8(rgba);
    return {c[0], c[1], c[2]};
}

// Every colour a cell can be painted in, at every cost, has its own code and
// is drawn in the tiles' colour for it; a wall in the block top's grey.
TEST(GridPalette, EveryColourOfTheTableAtEveryCostIsDrawnAsTheTilesDrawIt) {
    for (int color = DEBUG_COLOR_WHITE; color <= kLastDebugColor; ++color)
        for (int cost = 1; cost <= 9; ++cost) {
            const std::uint8_t code = GridCellCode(color, cost);
            ASSERT_EQ(GridCodeColor(code), color) << "colour " << color;
            ASSERT_EQ(GridCodeCost(code), cost) << "colour " << color;
            const Rgba rgba = color == DEBUG_COLOR_BLACK ? Rgba{DebugDrawing::kWallTopGrey, DebugDrawing::kWallTopGrey,
                                                                DebugDrawing::kWallTopGrey, 1}
                                                         : DebugDrawing::CellRgba(static_cast<DebugDrawingColor>(color), cost);
            EXPECT_EQ(GridPaletteColor8(code), LineColor8(rgba)) << "colour " << color << ", cost " << cost;
        }
    EXPECT_EQ(GridPaletteColor8(GridCellCode(kLastDebugColor + 1, 1)), (std::array<std::uint8_t, 4>{0, 0, 0, 255}))
        << "a colour outside the table";
}

TEST_F(SceneTest, TheGridPictureDrawsWhatTheTilesDrawOnMapsBothCanShow) {
    struct Case {
        const char* name;
        bool angled;
        int map;  // built-in map, or -1 for the loaded one
    };
    const Case cases[] = {
        {"built-in map 1, start view", false, 1},
        {"built-in map 1, angled view", true, 1},
        {"loaded 30 x 24 map, start view", false, -1},
        {"loaded 30 x 24 map, angled view", true, -1},
    };
    for (const Case& c : cases) {
        if (c.map >= 0)
            ShowMap(c.map);
        else
            GoToLoadedMap(RandomMap(24, 30, 0.2, 30), "small.map");
        SetView(c.angled ? front::AngledView() : front::StartView());
        World().RunFrame();
        PaintSearch(7);
        Drawing().SetTileLimit(Grid().GetRows() * Grid().GetColumns());
        const Image tiles = RenderFrame();
        EXPECT_FALSE(Lists().GetLastFrameStats().gridDrawn) << c.name;
        Drawing().SetTileLimit(0);
        const Image grid = RenderFrame();
        EXPECT_TRUE(Lists().GetLastFrameStats().gridDrawn) << c.name;
        EXPECT_EQ(Lists().GetLastFrameStats().gridBlocks, Grid().CountWalls()) << c.name << ": cells large enough for blocks";
        SaveScreenshot(grid, std::string("grid_picture_") + (c.map >= 0 ? "map1" : "small") + (c.angled ? "_angled" : "_start"));
        // Only where a pixel's centre lies on a cell's edge may the two
        // rasterise it differently: a pixel that differs has the grid's
        // colour within a pixel in the tiles' picture, and there are few.
        int different = 0, stray = 0;
        for (int y = 0; y < grid.height; ++y)
            for (int x = 0; x < grid.width; ++x) {
                if (ChannelDistance(tiles.At(x, y), grid.At(x, y)) <= 2) continue;
                ++different;
                if (FindNear(tiles, {x, y}, grid.At(x, y), 1, 2)) continue;
                if (++stray <= 5)
                    ADD_FAILURE() << c.name << ": pixel " << x << "," << y << " " << Describe(grid.At(x, y)) << ", tiles "
                              << Describe(tiles.At(x, y));
            }
        EXPECT_EQ(stray, 0) << c.name;
        EXPECT_LE(different, kWidth * kHeight / 500) << c.name;
    }
}

TEST_F(SceneTest, EveryPixelOfA512MapShowsTheCellUnderItAndAnEditSendsOneRow) {
    GoToLoadedMap(RandomMap(512, 512, 0.2, 512), "big.map");
    World().RunFrame();
    PaintSearch(5);
    const Image image = RenderFrame();
    const DebugListStats stats = Lists().GetLastFrameStats();
    ASSERT_TRUE(stats.gridDrawn);
    EXPECT_EQ(stats.tiles + stats.blocks, 0);
    EXPECT_EQ(stats.gridBlocks, 0) << "a cell is under a pixel here: walls are flat";
    EXPECT_EQ(stats.gridRowsUploaded, 512);

    // Each pixel whose centre is well inside a cell shows that cell's colour.
    const float cell = Grid().GetCellSize();
    int checked = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Vector3 p;
            if (!PointAt(x, y, 0.005f, &p)) continue;
            int row = 0, column = 0;
            if (!Grid().GetRowColumn(p, &row, &column) || row < 0 || column < 0 || row >= 512 || column >= 512) continue;
            const Vector3 corner = Grid().GetCorner(row, column);
            const float u = (p.x - corner.x) / cell, v = (p.z - corner.z) / cell;
            if (u < 0.05f || u > 0.95f || v < 0.05f || v > 0.95f) continue;
            const Pixel got = image.At(x, y), want = CellPixel(row, column);
            ASSERT_LE(ChannelDistance(got, want), 1) << "pixel " << x << "," << y << " on cell " << row << "," << column
                                                     << ": " << Describe(got) << ", want " << Describe(want);
            ++checked;
        }
    EXPECT_GT(checked, 100000);

    // One edit: one row goes to the texture, and nothing when nothing changed.
    RenderFrame();
    EXPECT_EQ(Lists().GetLastFrameStats().gridRowsUploaded, 0);
    Grid().SetWall(256, 256, !Grid().IsWall(256, 256));
    const Image edited = RenderFrame();
    EXPECT_EQ(Lists().GetLastFrameStats().gridRowsUploaded, 1);

    // A lost and reset device: the texture is made and filled again.
    ReleaseAndRemakeDeviceObjects();
    const Image again = RenderFrame();
    EXPECT_EQ(Lists().GetLastFrameStats().gridRowsUploaded, 512);
    EXPECT_EQ(again.rgb, edited.rgb);
}

TEST_F(SceneTest, AnEditedCellOfABigMapShowsInTheNextFrame) {
    GoToLoadedMap(WallGrid(80, 80), "open80.map");
    const auto centre = [&](int row, int column) { return Project(Grid().GetCoordinates(row, column) + Vector3(0, 0.005f, 0)); };
    const Image before = RenderFrame();
    ASSERT_TRUE(Lists().GetLastFrameStats().gridDrawn);
    ExpectPixel(before, centre(40, 41), {255, 255, 255}, "cell 40,41 before");
    Grid().SetColor(40, 41, DEBUG_COLOR_BLUE);
    Grid().SetCost(10, 10, 9);
    Grid().SetWall(60, 20, true);
    const Image after = RenderFrame();
    EXPECT_EQ(Lists().GetLastFrameStats().gridRowsUploaded, 3);
    ExpectPixel(after, centre(40, 41), {0, 0, 255}, "the search's colour");
    ExpectPixel(after, centre(40, 42), {255, 255, 255}, "its neighbour");
    ExpectPixel(after, centre(10, 10), CellPixel(10, 10), "a dear cell");
    EXPECT_LT(after.At(centre(10, 10).x, centre(10, 10).y).r, 160) << "a dear cell is darker";
    EXPECT_TRUE(FindNear(after, Project(Grid().GetCoordinates(60, 20) + Vector3(0, 0.0053f, 0)), {51, 51, 51}, 1, 1))
        << "the new wall's block top";
    EXPECT_EQ(Lists().GetLastFrameStats().gridBlocks, 1);
}

TEST_F(SceneTest, PicturesOfA64And512MapWithARouteInBothViews) {
    struct Case {
        int size;
        bool angled;
    };
    for (const Case c : {Case{64, false}, Case{64, true}, Case{512, false}, Case{512, true}}) {
        GoToLoadedMap(RandomMap(c.size, c.size, 0.2, static_cast<unsigned>(c.size)), "map" + std::to_string(c.size));
        SetView(c.angled ? front::AngledView() : front::StartView());
        Database& database = Database::GetSingleton();
        database.SendMsgToAllObjects(MSG_SetSingleStep, MSG_Data(false));
        int goalRow = c.size - 3, goalColumn = c.size - 3;
        while (Grid().IsWall(goalRow, goalColumn)) --goalColumn;
        database.SendMsgToAllObjects(MSG_SetGoal, MSG_Data(Grid().GetCoordinates(goalRow, goalColumn)));
        World().RunFrame();
        const Image image = RenderFrame();
        const std::string name = "map" + std::to_string(c.size) + (c.angled ? "_angled" : "_start") + "_route";
        SaveScreenshot(image, name);
        EXPECT_TRUE(Lists().GetLastFrameStats().gridDrawn) << name;
        EXPECT_EQ(Lists().GetLastFrameStats().gridBlocks > 0, c.size == 64) << name << ": blocks where cells are large";
        EXPECT_GT(Lists().GetLastFrameStats().lineSegments, 10) << name << ": the route";
        // Walls show dark somewhere near the middle of the grid.
        EXPECT_TRUE(FindNear(image, Project(Vector3(0.5f, 0.015f, 0.5f)), {51, 51, 51}, 12, 1)) << name;
    }
}

}  // namespace
}  // namespace astar::render::test
