/*
 * Checks that the rectangle FrameDamage asks to have redrawn covers what changed between two
 * frames and, where it matters, little more. A test passes one FrameContent to Update, alters
 * another and passes that. Update compares it with the content of the call before, so the first
 * call on a new object only sets the starting point and the order of calls matters. The expected
 * places come from ProjectBox with the same view and window size, and Contains compares the two
 * rectangles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "shell/frame_damage.h"
#include "shell/lh_math.h"

namespace astar::front {
namespace {

constexpr int kWidth = 640, kHeight = 480;

// Looking down at the unit grid from above its middle.
Matrix4 TopView(float height = 2.0f) {
    // The up vector is +z because the eye looks straight down, where +y would be parallel to the
    // view. From a height of 2 with an opening of about 45 degrees, one unit of floor is about 290
    // pixels, so the whole grid fits in the 480 rows.
    const Matrix4 view = MatrixLookAtLH({0.5f, height, 0.5f}, {0.5f, 0.0f, 0.5f}, {0.0f, 0.0f, 1.0f});
    return MatrixMultiply(view, MatrixPerspectiveFovLH(0.785398f, 4.0f / 3.0f, 0.1f, 100.0f));
}

DebugTile Tile(int column, int row, Rgba color = {1, 1, 1, 1}) {
    // Columns run along x and rows along z. A tile is 0.05 wide, a twentieth of the unit square,
    // so neighbours meet without a gap.
    return {{column / 20.0f, 0.005f, row / 20.0f}, 0.05f, color, false};
}

DebugPolyline Line(Vector3 a, Vector3 b, Rgba color = {1, 0, 0, 1}) { return {{a, b}, color}; }

// Gives equal content on every call, so a test can pass Grid() again to stand for a frame in which
// nothing changed.
FrameContent Grid() {
    FrameContent content;
    content.viewProjection = TopView();
    content.light = {0, 1, 0};
    content.width = kWidth;
    content.height = kHeight;
    // Tiles are added row by row, so the tile at a row and column has the index row * 20 + column.
    for (int row = 0; row < 20; ++row)
        for (int column = 0; column < 20; ++column) content.tiles.push_back(Tile(column, row));
    // The three lines form one path, each starting where the one before ends.
    content.lines = {Line({0.1f, 0.01f, 0.1f}, {0.2f, 0.01f, 0.2f}), Line({0.2f, 0.01f, 0.2f}, {0.8f, 0.01f, 0.3f}),
                     Line({0.8f, 0.01f, 0.3f}, {0.9f, 0.01f, 0.9f})};
    GuiLayer panel;
    panel.bytes = {1, 2, 3};
    panel.rect = {470, 0, 640, 250};
    content.gui = {panel};
    return content;
}

// Shared edges count as contained, so a rectangle contains itself.
bool Contains(const ScreenRect& outer, const ScreenRect& inner) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1;
}

ScreenRect TileRect(const DebugTile& tile) {
    // The box is flat, as a tile has no height. The view is always TopView, so the result fits
    // only content that keeps Grid's view and size.
    return ProjectBox({tile.corner, tile.corner + Vector3(tile.scale, 0, tile.scale)}, TopView(), kWidth, kHeight);
}

ScreenRect LineRect(const DebugPolyline& line) {
    // ProjectBox is given the low corner first and the high one second, so the end points are
    // sorted on each axis whichever way the line runs.
    return ProjectBox({glm::min(line.points[0], line.points[1]), glm::max(line.points[0], line.points[1])}, TopView(),
                      kWidth, kHeight);
}

const ScreenRect kWhole{0, 0, kWidth, kHeight};

TEST(FrameDamage, TheFirstFrameAChangedViewLightOrSizeAndInvalidateDamageTheWholeWindow) {
    FrameDamage damage;
    EXPECT_EQ(damage.Update(Grid()), kWhole) << "first frame";
    EXPECT_TRUE(damage.Update(Grid()).Empty()) << "nothing changed";

    const std::vector<std::function<void(FrameContent&)>> changes = {
        [](FrameContent& c) { c.viewProjection = TopView(2.5f); },
        [](FrameContent& c) { c.light = {0, 0.9f, 0.1f}; },
        [](FrameContent& c) { c.width = 800; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        FrameContent changed = Grid();
        changes[i](changed);
        // Taken from the changed content, because the third change makes the window 800 wide and
        // the damage has to reach its new edge.
        const ScreenRect whole{0, 0, changed.width, changed.height};
        EXPECT_EQ(damage.Update(changed), whole) << "change " << i;
        // Going back to the plain grid is a change of its own and damages the whole window, so
        // this result is dropped. The next call shows that the object has settled before the
        // following change is tried.
        damage.Update(Grid());
        EXPECT_TRUE(damage.Update(Grid()).Empty());
    }
    damage.Invalidate();
    EXPECT_EQ(damage.Update(Grid()), kWhole) << "after Invalidate";
}

TEST(FrameDamage, ATileThatChangesColourDamagesItsOwnPlaceOnly) {
    FrameDamage damage;
    damage.Update(Grid());
    FrameContent next = Grid();
    // Row 7, column 3, which is index 143.
    next.tiles[7 * 20 + 3].color = {0, 0, 1, 1};
    const ScreenRect rect = damage.Update(next);
    const ScreenRect tile = TileRect(next.tiles[7 * 20 + 3]);
    EXPECT_TRUE(Contains(rect, tile));
    // The rectangle may exceed the tile by the margin on both sides, plus one pixel for rounding.
    EXPECT_LE(rect.x1 - rect.x0, tile.x1 - tile.x0 + 2 * kDamageMarginPixels + 1);
    // The tile two columns along is used because the margin may reach into the direct neighbour.
    EXPECT_FALSE(Contains(rect, TileRect(next.tiles[7 * 20 + 5])));

    // A raised block is taller than the tile it replaces.
    FrameContent block = next;
    // The block starts from the content of the last update, so this tile is the only difference.
    block.tiles[0].wallBlock = true;
    const ScreenRect blockRect = damage.Update(block);
    EXPECT_TRUE(Contains(blockRect, TileRect(block.tiles[0])));
    EXPECT_FALSE(blockRect.Empty());
}

TEST(FrameDamage, LinesThatComeGoMoveOrChangePlaceInTheOrderDamageTheirPlacesOnly) {
    const FrameContent start = Grid();
    struct Case {
        const char* name;
        std::vector<DebugPolyline> lines;
        std::vector<size_t> damagedFromStart;  // lines of the start whose place must be redrawn
        std::vector<size_t> keptFromStart;     // lines of the start whose place stays
    };
    const std::vector<DebugPolyline>& l = start.lines;
    DebugPolyline moved = l[0];
    moved.points[0] = {0.15f, 0.01f, 0.12f};
    // Dropping l[0] moves l[2] from index 2 to 1, and its place must still count as unchanged, so
    // lines cannot simply be compared index by index. A swap alters no line but does alter which
    // one is drawn on top, so it needs a redraw as well.
    const std::vector<Case> cases = {
        {"the first line reached", {l[1], l[2]}, {0}, {2}},
        {"the first line moved", {moved, l[1], l[2]}, {0}, {2}},
        {"a line added at the end", {l[0], l[1], l[2], Line({0.5f, 0.01f, 0.5f}, {0.6f, 0.01f, 0.6f})}, {}, {0, 2}},
        // l[1] now comes after l[2]: where they cross is inside l[1]'s place.
        {"two lines swapped", {l[0], l[2], l[1]}, {1}, {0}},
        {"a line recoloured", {l[0], l[1], Line(l[2].points[0], l[2].points[1], {0, 0, 0, 1})}, {2}, {0}},
    };
    for (const Case& c : cases) {
        FrameDamage damage;
        damage.Update(start);
        FrameContent next = Grid();
        next.lines = c.lines;
        const ScreenRect rect = damage.Update(next);
        for (size_t i : c.damagedFromStart) EXPECT_TRUE(Contains(rect, LineRect(l[i]))) << c.name << ", line " << i;
        for (const DebugPolyline& line : c.lines) {
            const bool kept = std::any_of(l.begin(), l.end(), [&](const DebugPolyline& old) {
                // Comparing red is enough here: the one recoloured line goes from red 1 to 0.
                return old.points == line.points && old.color.r == line.color.r;
            });
            if (!kept) {
                EXPECT_TRUE(Contains(rect, LineRect(line))) << c.name << ": a new line";
            }
        }
        // Asks only that the line is not covered whole. A neighbour's margin may still touch it,
        // as the lines share end points.
        for (size_t i : c.keptFromStart) EXPECT_FALSE(Contains(rect, LineRect(l[i]))) << c.name << ", line " << i;
    }
}

TEST(FrameDamage, ModelsAreRedrawnWhereTheyWereAndWhereTheyAreEveryFrame) {
    FrameDamage damage;
    FrameContent first = Grid();
    const WorldBox was{{0.2f, 0.0f, 0.2f}, {0.25f, 0.1f, 0.25f}};
    const WorldBox now{{0.6f, 0.0f, 0.6f}, {0.65f, 0.1f, 0.65f}};
    first.models = {was};
    damage.Update(first);
    FrameContent second = Grid();
    second.models = {now};
    const ScreenRect moved = damage.Update(second);
    // One rectangle has to hold both places: the old one to wipe the model away, the new one to
    // draw it.
    EXPECT_TRUE(Contains(moved, ProjectBox(was, TopView(), kWidth, kHeight)));
    EXPECT_TRUE(Contains(moved, ProjectBox(now, TopView(), kWidth, kHeight)));
    FrameContent third = Grid();
    third.models = {now};
    // The model stands in the same place as before, so old and new rectangles fall together. The
    // exact match shows that Update adds nothing to what ProjectBox gives.
    EXPECT_EQ(damage.Update(third), ProjectBox(now, TopView(), kWidth, kHeight)) << "standing still, still redrawn";
}

TEST(FrameDamage, AGuiListThatChangesDamagesItsOldAndNewRectangles) {
    FrameDamage damage;
    damage.Update(Grid());
    FrameContent next = Grid();
    next.gui[0].bytes = {1, 2, 4};
    // Only the last byte differs. Gui rectangles are already in pixels, so the damage is exact and
    // gets no margin.
    EXPECT_EQ(damage.Update(next), next.gui[0].rect) << "same place, new content";

    FrameContent moved = next;
    moved.gui[0].rect = {0, 300, 100, 400};
    // The smallest rectangle around (470, 0, 640, 250) and (0, 300, 100, 400).
    EXPECT_EQ(damage.Update(moved), (ScreenRect{0, 0, 640, 400})) << "old and new places";

    FrameContent more = moved;
    GuiLayer window;
    window.bytes = {9};
    window.rect = {10, 10, 20, 20};
    more.gui.push_back(window);
    // The first list has not changed, yet its place is included because the number of lists has:
    // (0, 300, 100, 400) joined with (10, 10, 20, 20).
    EXPECT_EQ(damage.Update(more), (ScreenRect{0, 10, 100, 400})) << "a list more: every list's place";
}

// A 512 x 512 grid picture over the unit square, as the terrain records it.
FrameContent BigGrid(CellRect changed = {}, std::uint64_t shape = 7) {
    FrameContent content = Grid();
    content.tiles.clear();
    // The content itself names the changed cells, and an empty rectangle means none. The shape
    // number tells one map from another of the same size.
    content.grid = {true, 512, 512, {0.0f, 0.005f, 0.0f}, 1.0f / 512.0f, shape, changed};
    return content;
}

ScreenRect CellsRect(const CellRect& cells, float height = 0.0f) {
    // The end row and column are exclusive, so a rectangle one row by one column in size is a
    // single cell.
    const float s = 1.0f / 512.0f;
    return ProjectBox({{cells.column0 * s, 0.005f, cells.row0 * s}, {cells.column1 * s, 0.005f + height, cells.row1 * s}},
                      TopView(), kWidth, kHeight);
}

TEST(FrameDamage, AGridPicturesChangedCellsAreItsDamageAndANewShapeAllOfIt) {
    FrameDamage damage;
    damage.Update(BigGrid({0, 0, 512, 512}));
    EXPECT_TRUE(damage.Update(BigGrid()).Empty()) << "no cell changed";

    // One edited cell: its own few pixels (a cell is under a pixel wide here), with the margin.
    const CellRect one{300, 100, 301, 101};
    const ScreenRect cell = damage.Update(BigGrid(one));
    // The height allows for a wall block on the cell, a fifth of the cell's size.
    EXPECT_TRUE(Contains(cell, CellsRect(one, 0.2f / 512.0f)));
    EXPECT_LE(cell.Area(), 64) << cell.x0 << "," << cell.y0 << " " << cell.x1 << "," << cell.y1;

    // The cells a search step painted, at opposite corners of a rectangle.
    const CellRect painted{10, 20, 40, 60};
    const ScreenRect step = damage.Update(BigGrid(painted));
    EXPECT_TRUE(Contains(step, CellsRect(painted)));
    // The cell edited one update earlier must not come back: unlike models, grid cells are damaged
    // only in the update that names them.
    EXPECT_FALSE(Contains(step, CellsRect(one)));

    // Where cells are large the damage is as high as a wall block on them:
    // seen from just above the floor, a 70 x 70 grid's cell at the front edge.
    const Matrix4 low = MatrixMultiply(MatrixLookAtLH({0.5f, 0.02f, -0.1f}, {0.5f, 0.0f, 0.5f}, {0.0f, 1.0f, 0.0f}),
                                       MatrixPerspectiveFovLH(0.785398f, 4.0f / 3.0f, 0.001f, 100.0f));
    FrameContent coarse = BigGrid({0, 0, 70, 70}, 5);
    coarse.viewProjection = low;
    coarse.grid.rows = coarse.grid.columns = 70;
    coarse.grid.cellSize = 1.0f / 70.0f;
    // A separate object, because the low view would otherwise damage the whole window in the main
    // sequence, which goes on below with TopView.
    FrameDamage seen;
    seen.Update(coarse);
    // The order is first row, first column, end row, end column, so this is row 0, column 35, at
    // the edge nearest the eye.
    coarse.grid.changed = {0, 35, 1, 36};
    const float s = 1.0f / 70.0f;
    const ScreenRect block = ProjectBox({{35 * s, 0.005f, 0.0f}, {36 * s, 0.005f + 0.2f * s, s}}, low, kWidth, kHeight);
    EXPECT_TRUE(Contains(seen.Update(coarse), block)) << "the block's height";

    const ScreenRect whole = CellsRect({0, 0, 512, 512});
    // No cell is named as changed, so the new shape number alone has to bring the whole grid into
    // the damage.
    EXPECT_TRUE(Contains(damage.Update(BigGrid({}, 8)), whole)) << "another map of the same size";
    EXPECT_TRUE(Contains(damage.Update(Grid()), whole)) << "the grid gives way to tiles";
    EXPECT_TRUE(Contains(damage.Update(BigGrid({0, 0, 512, 512}, 9)), whole)) << "and comes back";
}

TEST(ProjectBox, IsCutToTheWindowEmptyOffScreenAndTheWholeWindowBehindTheEye) {
    const Matrix4 view = TopView();
    const ScreenRect inside = ProjectBox({{0.4f, 0, 0.4f}, {0.6f, 0, 0.6f}}, view, kWidth, kHeight);
    EXPECT_FALSE(inside.Empty());
    EXPECT_TRUE(Contains(kWhole, inside));
    EXPECT_TRUE(ProjectBox({{50, 0, 50}, {51, 0, 51}}, view, kWidth, kHeight).Empty()) << "far off to the side";
    // All four corners lie outside the window, but the box covers it, so the result must be the
    // window and not empty.
    EXPECT_EQ(ProjectBox({{-100, 0, -100}, {100, 0, 100}}, view, kWidth, kHeight), kWhole) << "around the view";
    // The eye is at height 2 looking down, so the part of the box between 2 and 3 is behind it.
    // Points there have no meaningful place in the window, and the whole window is the answer that
    // cannot miss anything.
    EXPECT_EQ(ProjectBox({{0.4f, 1.5f, 0.4f}, {0.6f, 3.0f, 0.6f}}, view, kWidth, kHeight), kWhole)
        << "reaching behind the eye";
}

}  // namespace
}  // namespace astar::front
