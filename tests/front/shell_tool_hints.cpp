// The tools' hints: which cell the brush outlines (mid-stroke, and with its
// key held before a press), and that the outline lies above the surface the
// grid draws for that cell, so that it is seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "draw/debug_drawing.h"
#include "path/wall_grid.h"
#include "shell/edit_tools.h"
#include "shell/hint_outline.h"
#include "terrain/terrain.h"

namespace astar::front {
namespace {

// An open grid of 6 x 8 cells; pixel (x, y) is cell (row y / 10, column x / 10).
class OpenCanvas : public EditCanvas {
public:
    int Rows() const override { return 6; }
    int Columns() const override { return 8; }
    bool IsWall(int, int) const override { return false; }
    int GetCost(int, int) const override { return kPlainCost; }
    void SetWall(int, int, bool) override {}
    void SetCost(int, int, int) override {}
    std::optional<GridCell> HeroCell() const override { return std::nullopt; }
    std::optional<GridCell> GoalCell() const override { return std::nullopt; }
};

class ToolHints : public ::testing::Test {
protected:
    ToolHints() : bench(Hooks()) { bench.SetCanvas(&canvas, "map"); }
    static WorkbenchHooks Hooks() {
        WorkbenchHooks hooks;
        hooks.cellAt = [](int x, int y) { return std::optional<GridCell>(GridCell{y / 10, x / 10}); };
        return hooks;
    }
    void Pointer(PointerPhase phase, GridCell cell, Modifiers mods, PointerButton button = PointerButton::None) {
        PointerEvent e;
        e.x = cell.col * 10 + 5;
        e.y = cell.row * 10 + 5;
        e.phase = phase;
        e.button = button;
        e.mods = mods;
        bench.OnPointer(e);
    }
    using Cells = std::vector<GridCell>;

    OpenCanvas canvas;
    Workbench bench;
};

TEST_F(ToolHints, TheBrushOutlinesTheCellUnderThePointerWhileItsKeyIsHeld) {
    Pointer(PointerPhase::Move, {2, 3}, kModNone);
    EXPECT_EQ(bench.Hints(), Cells{}) << "no key held";
    Pointer(PointerPhase::Move, {2, 3}, kModShift);
    EXPECT_EQ(bench.Hints(), (Cells{{2, 3}})) << "Shift";
    Pointer(PointerPhase::Move, {4, 1}, kModCtrl);
    EXPECT_EQ(bench.Hints(), (Cells{{4, 1}})) << "Ctrl";
    Pointer(PointerPhase::Move, {4, 1}, kModShift | kModCtrl);
    EXPECT_EQ(bench.Hints(), Cells{}) << "both: no brush";
    Pointer(PointerPhase::Move, {7, 9}, kModShift);
    EXPECT_EQ(bench.Hints(), Cells{}) << "off the grid";
}

TEST_F(ToolHints, MidStrokeTheBrushOutlinesTheLastCellItReached) {
    Pointer(PointerPhase::Press, {1, 1}, kModShift, PointerButton::Left);
    EXPECT_EQ(bench.Hints(), (Cells{{1, 1}}));
    Pointer(PointerPhase::Drag, {1, 5}, kModShift, PointerButton::Left);
    EXPECT_EQ(bench.Hints(), (Cells{{1, 5}}));
    Pointer(PointerPhase::Release, {1, 5}, kModNone, PointerButton::Left);
    EXPECT_EQ(bench.Hints(), Cells{}) << "released, no key held";
}

// The outline of a floor cell and of a wall cell lies above the tile and
// the block top the terrain draws there, and not far above.
TEST(HintOutline, LiesJustAboveTheTileOrTheWallBlockTheGridDraws) {
    for (const int size : {20, 64}) {
        DebugDrawing drawing;
        Terrain terrain;
        terrain.LoadMap(WallGrid(size, size), "hints.map");
        terrain.SetWall(0, 1, true);
        drawing.SetTileLimit(static_cast<long>(size) * size);
        terrain.Draw(nullptr);
        const std::vector<DebugTile>& tiles = drawing.GetTiles();
        ASSERT_EQ(tiles.size(), static_cast<size_t>(size * size));
        for (const auto& [cell, wall] : {std::pair{GridCell{0, 0}, false}, std::pair{GridCell{0, 1}, true}}) {
            const DebugTile& tile = tiles[static_cast<size_t>(cell.row * size + cell.col)];
            ASSERT_EQ(tile.wallBlock, wall);
            const float surface = tile.corner.y + (wall ? 0.2f * tile.scale : 0.0f);
            for (const Vector3& corner : HintOutline(size, size, cell, wall)) {
                EXPECT_GT(corner.y, surface) << size << (wall ? ": wall" : ": floor");
                EXPECT_LT(corner.y, surface + 0.002f) << size << (wall ? ": wall" : ": floor");
                EXPECT_GE(corner.x, tile.corner.x - 1e-6f);
                EXPECT_LE(corner.x, tile.corner.x + tile.scale + 1e-6f);
                EXPECT_GE(corner.z, tile.corner.z - 1e-6f);
                EXPECT_LE(corner.z, tile.corner.z + tile.scale + 1e-6f);
            }
        }
    }
}

}  // namespace
}  // namespace astar::front
