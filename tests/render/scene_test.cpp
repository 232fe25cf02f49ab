// Whole frames as the demo draws them, checked pixel by pixel: the grid's
// tiles and blocks in their colours and places, the floor around the grid,
// routes and lines, and a lost and reset device.
#include <cmath>
#include <stdexcept>

#include "draw/debug_drawing.h"
#include "fsm/msg_names.h"
#include "path/movement.h"
#include "scene_fixture.h"
#include "terrain/terrain.h"
#include "world/database.h"

namespace astar::render::test {
namespace {

// Renders whole frames through the scene fixture and compares pixels, found by projecting world
// points into the window, with expected colours. A test first changes the world through the grid,
// the object database or the line drawing, all of them singletons. RenderFrame then runs a world
// frame that fills the drawing lists and draws them, while DrawCurrentLists draws the lists as
// they stand. The list renderer's statistics describe the last frame drawn, so they are read after
// a draw and before the next one.
const Pixel kWhite{255, 255, 255};
const Pixel kSky{63, 175, 255};
const Pixel kBlockTop{51, 51, 51};      // grey 0.2
const Pixel kBlockFront{153, 153, 153};  // grey 0.6
const Pixel kRed{255, 0, 0};
const Pixel kBlue{0, 0, 255};

Terrain& Grid() { return Terrain::GetSingleton(); }

// White fails the first test because its red equals its blue, and the sky because 63 is far below
// 255 + 25. The brightness limits then reject very dark and very light warm tones.
bool LooksLikeFloor(const Pixel& p) {
    const int brightness = (p.r + p.g + p.b) / 3;
    // Warm wood of mid brightness: not the sky, not a white tile, not dark.
    return p.r > p.b + 25 && brightness > 50 && brightness < 200;
}

TEST_F(SceneTest, WallFreeMapShowsFourHundredWhiteTilesOnTheFloorUnderTheSky) {
    const Image image = RenderFrame();
    SaveScreenshot(image, "start_view_wall_free");
    EXPECT_EQ(Lists().GetLastFrameStats().tiles, 400);
    EXPECT_EQ(Lists().GetLastFrameStats().blocks, 0);
    // Cells are 1/20 wide, so the grid covers 0 to 1 in x and z. CellCenter's default height of
    // 0.005 is the one used for tiles; block tops are looked up at 0.015.
    for (int row = 0; row < GRID_SIZE; ++row)
        for (int column = 0; column < GRID_SIZE; ++column)
            ExpectPixel(image, CellCenter(row, column), kWhite,
                        "cell " + std::to_string(row) + "," + std::to_string(column));

    // The floor shows around the grid, textured and lit, not dark.
    for (const Vector3& margin : {Vector3(-0.05f, 0, 0.5f), Vector3(1.05f, 0, 0.5f), Vector3(-0.05f, 0, 0.9f),
                                  Vector3(1.05f, 0, 0.1f)}) {
        const ScreenPoint at = Project(margin);
        // Has to stop the test here, since At throws for a pixel outside the image.
        ASSERT_TRUE(image.Contains(at.x, at.y));
        EXPECT_TRUE(LooksLikeFloor(image.At(at.x, at.y)))
            << "floor at " << margin.x << ", " << margin.z << ": " << Describe(image.At(at.x, at.y));
    }
    // Beyond the floor's edge (x = -0.1) the sky shows.
    ExpectPixel(image, Project(Vector3(-0.25f, 0, 0.5f)), kSky, "sky left of the floor", 0);
}

TEST_F(SceneTest, StartViewIsNotMirroredColumnZeroLeftRowZeroBottom) {
    World().RunFrame();
    // Each corner gets a colour of its own, so a mirrored picture would put it in the wrong half:
    // flipped left to right, blue would turn up on the right.
    Grid().SetColor(0, 0, DEBUG_COLOR_BLUE);
    Grid().SetColor(0, 19, DEBUG_COLOR_GREEN);
    Grid().SetColor(19, 0, DEBUG_COLOR_MAGENTA);
    Grid().SetColor(19, 19, DEBUG_COLOR_YELLOW);
    const Image image = RenderFrame();
    SaveScreenshot(image, "start_view_corners");
    // Fixed places in the window, not computed from the matrices: the
    // bottom left quarter holds cell (0, 0), the top right cell (19, 19).
    const auto quarter = [&](const Pixel& want, bool left, bool bottom) {
        int found = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (ChannelDistance(image.At(x, y), want) <= 1) {
                    // Counts matches over the whole window, not just the expected quarter, so that
                    // a colour in the wrong place is noticed. y grows downwards, which is why the
                    // bottom half has the larger values.
                    ++found;
                    EXPECT_EQ(x < image.width / 2, left) << Describe(want) << " at " << x << ", " << y;
                    EXPECT_EQ(y > image.height / 2, bottom) << Describe(want) << " at " << x << ", " << y;
                    // Stops at the fifth match in scan order, from the top row down, which limits
                    // the messages when a whole cell is misplaced.
                    if (found > 4) return found;
                }
        return found;
    };
    // The position checks run only on matching pixels, so a colour that is missing altogether is
    // caught by these counts.
    EXPECT_GT(quarter(kBlue, true, true), 0);
    EXPECT_GT(quarter(Pixel{0, 255, 0}, false, true), 0);
    EXPECT_GT(quarter(Pixel{255, 0, 255}, true, false), 0);
    EXPECT_GT(quarter(Pixel{255, 255, 0}, false, false), 0);
}

TEST_F(SceneTest, ASetColorShowsInTheNextFrame) {
    ExpectPixel(RenderFrame(), CellCenter(7, 12), kWhite, "cell 7,12 before");
    // Row and column differ on purpose: if they were swapped, cell (12, 7) would turn blue and (7,
    // 12) would stay white.
    Grid().SetColor(7, 12, DEBUG_COLOR_BLUE);
    const Image image = RenderFrame();
    ExpectPixel(image, CellCenter(7, 12), kBlue, "cell 7,12 after SetColor");
    ExpectPixel(image, CellCenter(7, 13), kWhite, "its neighbour");
}

TEST_F(SceneTest, WallsAreDarkBlocksAndEveryOtherCellATileOfItsColour) {
    ShowMap(0);
    // With few or no walls the block checks below would pass without testing much.
    ASSERT_GT(Grid().CountWalls(), 20);
    const Image image = RenderFrame();
    SaveScreenshot(image, "start_view_map0");
    EXPECT_EQ(Lists().GetLastFrameStats().blocks, Grid().CountWalls());
    // 20 x 20 cells make 400, so a wall counts as a block and not as a tile too.
    EXPECT_EQ(Lists().GetLastFrameStats().tiles + Lists().GetLastFrameStats().blocks, 400);
    for (int row = 0; row < GRID_SIZE; ++row) {
        for (int column = 0; column < GRID_SIZE; ++column) {
            const std::string cell = "cell " + std::to_string(row) + "," + std::to_string(column);
            if (Grid().IsWall(row, column))
                ExpectPixel(image, CellCenter(row, column, 0.015f), kBlockTop, "top of wall " + cell);
            else
                ExpectPixel(image, CellCenter(row, column), kWhite, cell);
        }
    }
}

TEST_F(SceneTest, AngledViewLooksAtTheBlocksFrontSidesFromBeyondRowZero) {
    ShowMap(0);
    SetView(front::AngledView());
    const Image image = RenderFrame();
    SaveScreenshot(image, "angled_view_map0");
    // Row 0 is nearest the viewer: lower in the window than row 19.
    EXPECT_GT(CellCenter(0, 10).y, CellCenter(19, 10).y);
    int checked = 0;
    // Starts at row 1 because each wall is compared with the cell one row nearer the viewer, which
    // row 0 does not have.
    for (int row = 1; row < GRID_SIZE; ++row) {
        for (int column = 0; column < GRID_SIZE; ++column) {
            // A wall directly in front would cover this front side. For a wall at (5, 3) with (4,
            // 3) free, the point checked is x = 0.175, y = 0.01, z = 0.25.
            if (!Grid().IsWall(row, column) || Grid().IsWall(row - 1, column)) continue;
            const std::string cell = "wall " + std::to_string(row) + "," + std::to_string(column);
            // The side at z = 0 faces the viewer, its middle 0.01 above the ground.
            ExpectPixel(image, Project(Vector3(column / 20.0f + 0.025f, 0.01f, row / 20.0f)), kBlockFront,
                        "front of " + cell);
            ExpectPixel(image, CellCenter(row, column, 0.015f), kBlockTop, "top of " + cell);
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
}

TEST_F(SceneTest, ARouteIsDrawnInRedOverTheTiles) {
    Database& database = Database::GetSingleton();
    // Single stepping goes off before the goal is set, so the next world frame can finish the
    // search. RenderFrame then runs another world frame, whose lists are the ones drawn and read
    // below.
    database.SendMsgToAllObjects(MSG_SetSingleStep, MSG_Data(false));
    database.SendMsgToAllObjects(MSG_SetGoal, MSG_Data(Grid().GetCoordinates(14, 16)));
    World().RunFrame();  // the search runs to its end in one move step
    const Image image = RenderFrame();
    SaveScreenshot(image, "start_view_route");

    int redSegments = 0;
    for (const DebugPolyline& line : DebugDrawing::GetSingleton().GetLines()) {
        // Takes only two-point lines with full red and no green; polylines of other lengths are
        // passed over.
        if (line.color.r != 1.0f || line.color.g != 0.0f || line.points.size() != 2) continue;
        const Vector3 middle = (line.points[0] + line.points[1]) * 0.5f;
        EXPECT_TRUE(FindNear(image, Project(middle), kRed, 1, 1))
            << "red route segment through " << middle.x << ", " << middle.z;
        ++redSegments;
    }
    // Without a minimum count, an empty route would pass the loop unnoticed.
    EXPECT_GT(redSegments, 3);
    // The goal cell is painted blue under its rings.
    EXPECT_TRUE(FindNear(image, CellCenter(14, 16), kBlue, 12, 1));
}

TEST_F(SceneTest, LinesAreUnbrokenAndTakeTheirColourClampedToEightBits) {
    World().RunFrame();
    DebugDrawing& drawing = DebugDrawing::GetSingleton();
    const Vector3 from(0.15f, 0.01f, 0.525f), to(0.85f, 0.01f, 0.525f);
    // The lines are added after the world frame and drawn with DrawCurrentLists, because
    // RenderFrame would run another world frame and fill the lists anew.
    drawing.DrawLine(nullptr, ViewProjection(), from, to, DEBUG_COLOR_RED, false);
    const Vector3 slanted[2] = {{0.2f, 0.01f, 0.2f}, {0.8f, 0.01f, 0.35f}};
    drawing.DrawLine(nullptr, slanted, 2, ViewProjection(), Rgba{2.0f, -1.0f, 0.5f, 1.0f}, false);
    const Image image = DrawCurrentLists();
    SaveScreenshot(image, "start_view_lines");

    // Every pixel column the red line spans has a red pixel at (or next to) the line.
    const ScreenPoint a = Project(from), b = Project(to);
    // Both ends have the same height and z, and in the start view such a line is level, so a.y
    // serves for every column. The two end columns are left out.
    for (int x = a.x + 1; x < b.x; ++x)
        EXPECT_TRUE(FindNear(image, {x, a.y}, kRed, 1, 0)) << "gap in the red line at column " << x;

    // Red 2.0 clamps to 255 and green -1.0 to 0; blue 0.5 x 255 = 127.5 rounds to 128, and the
    // tolerance of 1 also accepts 127.
    const Pixel clamped{255, 0, 128};
    for (float t : {0.2f, 0.5f, 0.8f}) {
        const Vector3 p = slanted[0] + (slanted[1] - slanted[0]) * t;
        EXPECT_TRUE(FindNear(image, Project(p), clamped, 1, 1)) << "clamped colour at t = " << t;
    }
}

TEST_F(SceneTest, LinesAreDepthTestedAgainstWallBlocks) {
    ShowMap(0);
    World().RunFrame();
    // A row of -1 means no wall found yet, and both loops stop once it is set. The range 2 to 17
    // keeps the line on the grid: it runs from x = 0.0 for column 2 and up to x = 1.0 for column
    // 17.
    int row = -1, column = -1;
    for (int r = 2; r < 18 && row < 0; ++r)
        for (int c = 2; c < 18 && row < 0; ++c)
            if (Grid().IsWall(r, c)) row = r, column = c;
    ASSERT_GE(row, 0);
    // A route-height line straight across the wall: the block's top (0.015) hides it.
    const float z = row / 20.0f + 0.025f;
    DebugDrawing::GetSingleton().DrawLine(nullptr, ViewProjection(), Vector3(column / 20.0f - 0.1f, 0.01f, z),
                                          Vector3(column / 20.0f + 0.15f, 0.01f, z), DEBUG_COLOR_RED, false);
    const Image image = DrawCurrentLists();
    ExpectPixel(image, CellCenter(row, column, 0.015f), kBlockTop, "wall top over the line");
    // Proves that the line was drawn at all; a missing line would also leave the wall top grey.
    EXPECT_TRUE(FindNear(image, Project(Vector3(column / 20.0f - 0.075f, 0.01f, z)), kRed, 1, 0))
        << "the line beside the wall";
}

TEST_F(SceneTest, AWalledMapWithARouteCostsTwoDrawCalls) {
    ShowMap(0);
    Database& database = Database::GetSingleton();
    database.SendMsgToAllObjects(MSG_SetSingleStep, MSG_Data(false));
    database.SendMsgToAllObjects(MSG_SetGoal, MSG_Data(Grid().GetCoordinates(15, 15)));
    World().RunFrame();
    RenderFrame();
    const DebugListStats& stats = Lists().GetLastFrameStats();
    EXPECT_EQ(stats.tiles + stats.blocks, 400);
    EXPECT_GT(stats.lineSegments, 100);  // route, posts and the goal's rings
    // The count stays at two despite 400 cells and over 100 segments, so neither are drawn one by
    // one.
    EXPECT_EQ(stats.drawCalls, 2);
}

TEST_F(SceneTest, TheGridIsUploadedOnlyWhenItChanges) {
    RenderFrame();
    EXPECT_TRUE(Lists().GetLastFrameStats().gridUploaded);
    // Nothing has changed the grid since the last frame, so an idle world frame must not cause an
    // upload either.
    RenderFrame();
    EXPECT_FALSE(Lists().GetLastFrameStats().gridUploaded);
    Grid().SetColor(5, 5, DEBUG_COLOR_YELLOW);
    const Image image = RenderFrame();
    EXPECT_TRUE(Lists().GetLastFrameStats().gridUploaded);
    // The flag alone would not show that the new colour reached the picture.
    ExpectPixel(image, CellCenter(5, 5), Pixel{255, 255, 0}, "the changed cell");
    ShowMap(0);
    RenderFrame();
    EXPECT_TRUE(Lists().GetLastFrameStats().gridUploaded) << "a new map";
    EXPECT_EQ(Lists().GetLastFrameStats().blocks, Grid().CountWalls());
}

TEST_F(SceneTest, ADeviceLostAndResetLeavesThePictureAsBefore) {
    ShowMap(0);
    // A cell that is not white shows that the grid's current colours come back after the reset,
    // not just its shape.
    Grid().SetColor(3, 3, DEBUG_COLOR_YELLOW);
    const Image before = RenderFrame();
    EXPECT_TRUE(Lists().HasDeviceObjects());
    ReleaseAndRemakeDeviceObjects();
    // The lists hold no device objects at this point; the next draw creates them.
    EXPECT_FALSE(Lists().HasDeviceObjects());
    const Image after = RenderFrame();
    EXPECT_TRUE(Lists().HasDeviceObjects());
    SaveScreenshot(after, "start_view_after_reset");
    ASSERT_EQ(before.rgb.size(), after.rgb.size());
    // No tolerance here: all 640 x 480 x 3 = 921600 bytes must match.
    EXPECT_TRUE(before.rgb == after.rgb);
}

// A test that reads a pixel outside its picture fails there, naming the
// pixel, instead of reading beyond the image's memory.
TEST(TestImage, APixelOutsideTheImageIsNotRead) {
    Image image;
    image.width = 2;
    image.height = 1;
    // Three bytes per pixel, so two pixels need six. (1, 0) is the last valid pixel and x = 2 the
    // first beyond the edge.
    image.rgb.assign(6, 0);
    EXPECT_EQ(image.At(1, 0).r, 0);
    try {
        image.At(2, 0);
        // Reached only if At returns instead of throwing.
        ADD_FAILURE() << "a pixel outside the image was read";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "pixel 2,0 is outside the 2 x 1 image");
    }
    EXPECT_THROW(image.At(0, -1), std::out_of_range);
}

}  // namespace
}  // namespace astar::render::test
