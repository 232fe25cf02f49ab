// A window taller than wide: the whole grid across the width at the start
// view (and whole at the angled view), and the nine buttons in rows below
// it, inside the window; a landscape window keeps its field of view and the
// column at the right.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "shell/controls.h"
#include "shell/portrait_layout.h"
#include "shell/shell.h"
#include "shell_test_support.h"

namespace astar::front {
namespace {

using test::DrawnPixel;
using test::WindowViewport;

TEST(ShellPortraitLayout, TheGridFillsTheWidthAndTheButtonsFoldBelowIt) {
    struct Size {
        int width, height;
        int filledPercent;  // of the width the grid spans at least
    };
    // A phone's upright screen is filled across; a window barely taller than
    // wide gives up width for the buttons' room below the grid.
    for (const Size size : {Size{390, 844, 90}, Size{360, 740, 90}, Size{480, 640, 75}, Size{600, 640, 60}}) {
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
        Shell shell;
        shell.OnReset(size.width, size.height);
        const Viewport viewport = WindowViewport(size.width, size.height);
        int left = size.width, right = 0, bottom = 0;
        for (const Vector3& corner : {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 1)}) {
            const test::Pixel pixel = DrawnPixel(corner, viewport, shell.ViewMatrix(), shell.ProjectionMatrix());
            EXPECT_TRUE(pixel.inside) << corner.x << ", " << corner.z;
            left = std::min(left, pixel.x);
            right = std::max(right, pixel.x);
            bottom = std::max(bottom, pixel.y);
        }
        EXPECT_GE(right - left, size.width * size.filledPercent / 100);

        const PanelRect panel = PanelPlacement(size.width, size.height);
        EXPECT_GT(panel.y, bottom);  // below the grid
        std::vector<PanelRect> placed;
        for (const ButtonSpec& table : ButtonTable()) {
            const ButtonSpec b = PlacedButton(table, size.width, size.height);
            const PanelRect r{panel.x + b.x, panel.y + b.y, b.width, b.height};
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.x + r.width, size.width) << table.caption;
            EXPECT_LE(r.y + r.height, size.height) << table.caption;
            EXPECT_GE(r.width, 100) << table.caption;
            for (const PanelRect& other : placed)
                EXPECT_FALSE(r.x < other.x + other.width && other.x < r.x + r.width && r.y < other.y + other.height &&
                             other.y < r.y + r.height)
                    << table.caption;
            placed.push_back(r);
        }
        EXPECT_LE(placed.back().y, placed.front().y + 2 * 28);  // three rows, not a column

        // The angled view, nearer the grid's near edge, shows it whole too.
        shell.OnGuiEvent(IDC_TOGGLE_CAMERA);
        for (const Vector3& corner : {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 1)})
            EXPECT_TRUE(DrawnPixel(corner, viewport, shell.ViewMatrix(), shell.ProjectionMatrix()).inside)
                << "angled: " << corner.x << ", " << corner.z;
    }
}

TEST(ShellPortraitLayout, ALandscapeOrSquareWindowKeepsItsFieldOfViewAndColumn) {
    for (const int height : {480, 640}) {
        EXPECT_FLOAT_EQ(FieldOfViewFor(640, height), std::numbers::pi_v<float> / 3.0f);
        for (const ButtonSpec& table : ButtonTable()) {
            const ButtonSpec b = PlacedButton(table, 640, height);
            EXPECT_EQ(b.x, table.x);
            EXPECT_EQ(b.y, table.y);
            EXPECT_EQ(b.width, table.width);
        }
        EXPECT_EQ(PanelPlacement(640, height).x, 470);
    }
}

}  // namespace
}  // namespace astar::front
