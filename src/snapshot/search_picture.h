#pragma once
// A picture of one search, painted the way the demo paints the grid: floor
// white, walls grey, open cells blue, closed cells yellow, the start a green
// disc, the goal the demo's white and black rings, the walked route as red
// lines with arrowheads and black waypoint posts, and the cell route beneath
// it in magenta when post-processing (rubberbanding, smoothing) changed it.
//
// The cell size adapts to the grid so that a 20 x 20 map (32 pixels a cell,
// 640 x 640) and a 512 x 512 grid (2 pixels a cell, 1024 x 1024) are both
// readable; markers and lines never get thinner than a few pixels, and on
// small cells the arrowheads and posts are left out.
//
//   SearchPicture picture;
//   picture.rows = picture.columns = 20;
//   picture.cells.assign(400, SearchPicture::kFloor); ...
//   RgbImage image = PaintSearchPicture(picture);
//
// Nothing here writes files; the lab encodes the image as PNG.

#include <cstdint>
#include <utility>
#include <vector>

#include "path/grid_search.h"

namespace astar::inspect {

struct SearchPicture {
    // kScanned: a cell jump point search passed over while jumping, a pale
    // yellow beside the yellow of the cells it expanded.
    enum Cell : uint8_t { kFloor, kWall, kOpen, kClosed, kScanned };
    struct Point {
        float x;  // columns from the grid's left edge (a cell centre is col + 0.5)
        float y;  // rows from the grid's row-0 edge (a cell centre is row + 0.5)
    };

    int rows = 0;
    int columns = 0;
    std::vector<Cell> cells;                // row-major, rows * columns
    GridCoord start = kNoCell;
    GridCoord goal = kNoCell;
    std::vector<GridCoord> route;           // the route's cells, start to goal; empty without one
    std::vector<Point> waypoints;           // the points the walker follows, in order; may be empty
    // Theta*'s line-of-sight parents: thin green lines from a cell to its
    // parent, beneath the route. Empty for the other searches.
    std::vector<std::pair<GridCoord, GridCoord>> parentLines;
    bool rowZeroAtTop = false;              // false: row 0 at the bottom, as the demo's start view shows it
};

struct Rgb {
    uint8_t r, g, b;
    friend bool operator==(Rgb left, Rgb right) { return left.r == right.r && left.g == right.g && left.b == right.b; }
};

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // row-major from the top, 3 bytes a pixel
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
};

// The colours used, for tools and tests.
namespace picture_colors {
constexpr Rgb kFloor{255, 255, 255};
constexpr Rgb kWall{51, 51, 51};     // the demo's wall blocks, 0.2 grey
constexpr Rgb kOpen{0, 0, 255};
constexpr Rgb kClosed{255, 255, 0};
constexpr Rgb kScanned{255, 248, 190};
constexpr Rgb kParentLine{0, 150, 60};
constexpr Rgb kGridLine{200, 200, 200};
constexpr Rgb kRoute{255, 0, 0};
constexpr Rgb kCellRoute{255, 0, 255};
constexpr Rgb kPost{0, 0, 0};
constexpr Rgb kStart{0, 200, 0};
constexpr Rgb kRingLight{255, 255, 255};
constexpr Rgb kRingDark{0, 0, 0};
}  // namespace picture_colors

// Pixels per cell for a grid of this size: 32 for small grids, down to 1.
int PictureCellSize(int rows, int columns);

// The pixel at the centre of a cell in the painted image.
void CellCenterPixel(const SearchPicture& picture, GridCoord cell, int& x, int& y);

// Paints the picture; an empty or inconsistent picture (cells.size() !=
// rows * columns) gives an empty image.
RgbImage PaintSearchPicture(const SearchPicture& picture);

}  // namespace astar::inspect
