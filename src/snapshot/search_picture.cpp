/*
 * Rasterises one search into a plain RGB buffer. PaintSearchPicture checks the input, picks a cell
 * size and paints in layers: cells, parent lines, route cells, walked line, posts, then start and
 * goal. Later layers overwrite earlier ones, so their order decides what stays visible. Layout
 * turns grid units into pixels and flips the rows when row 0 is at the bottom, while Canvas tests
 * pixel centres and colours them without blending.
 */
#include "snapshot/search_picture.h"

#include <algorithm>
#include <cmath>

namespace astar::inspect {
namespace {

using namespace picture_colors;

// Set drops pixels outside the image, so circles and lines may run over its edge. Take moves the
// image out and must therefore be the last call.
class Canvas {
public:
    Canvas(int width, int height) {
        m_image.width = width;
        m_image.height = height;
        m_image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 255);
    }
    RgbImage Take() { return std::move(m_image); }

    void Set(int x, int y, Rgb color) {
        if (x < 0 || y < 0 || x >= m_image.width || y >= m_image.height) return;
        // Three bytes a pixel, rows from the top: in an image 640 wide, pixel (2, 1) starts at
        // (640 + 2) * 3 = 1926.
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_image.width) + static_cast<size_t>(x)) * 3;
        m_image.pixels[i] = color.r;
        m_image.pixels[i + 1] = color.g;
        m_image.pixels[i + 2] = color.b;
    }
    void FillRect(int x0, int y0, int x1, int y1, Rgb color) {  // [x0, x1) x [y0, y1)
        for (int y = std::max(y0, 0); y < std::min(y1, m_image.height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, m_image.width); ++x) Set(x, y, color);
    }
    // Pixels whose centres lie within `radius` of (cx, cy).
    void FillCircle(float cx, float cy, float radius, Rgb color) {
        const int x0 = static_cast<int>(std::floor(cx - radius)), x1 = static_cast<int>(std::ceil(cx + radius));
        const int y0 = static_cast<int>(std::floor(cy - radius)), y1 = static_cast<int>(std::ceil(cy + radius));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
                if (dx * dx + dy * dy <= radius * radius) Set(x, y, color);
            }
    }
    // A segment of the given width with round ends.
    void Line(float ax, float ay, float bx, float by, float width, Rgb color) {
        // A half width of at least 0.5 keeps a thin line from slipping between pixel centres and
        // showing gaps.
        const float half = std::max(width * 0.5f, 0.5f);
        const int x0 = static_cast<int>(std::floor(std::min(ax, bx) - half));
        const int x1 = static_cast<int>(std::ceil(std::max(ax, bx) + half));
        const int y0 = static_cast<int>(std::floor(std::min(ay, by) - half));
        const int y1 = static_cast<int>(std::ceil(std::max(ay, by) + half));
        const float dx = bx - ax, dy = by - ay;
        const float length2 = dx * dx + dy * dy;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f - ax, py = static_cast<float>(y) + 0.5f - ay;
                // t is the nearest point on the segment, 0 at a and 1 at b; clamping it makes the
                // ends round, and a segment of no length becomes a dot. From (0, 0) to (10, 0)
                // with width 5, the pixel centre (12.5, 0.5) has t 1.25, clamped to 1. That leaves
                // the offset (2.5, 0.5), and 6.5 is more than 6.25, so it isn't painted.
                const float t = length2 > 0.0f ? std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f) : 0.0f;
                const float ex = px - t * dx, ey = py - t * dy;
                if (ex * ex + ey * ey <= half * half) Set(x, y, color);
            }
    }

private:
    RgbImage m_image;
};

Rgb CellColor(SearchPicture::Cell cell) {
    switch (cell) {
        case SearchPicture::kFloor: return kFloor;
        case SearchPicture::kWall: return kWall;
        case SearchPicture::kOpen: return kOpen;
        case SearchPicture::kClosed: return kClosed;
        case SearchPicture::kScanned: return kScanned;
    }
    return kFloor;
}

// Maps grid units (x columns, y rows from row 0) to pixels.
struct Layout {
    int cell;
    int height;
    bool rowZeroAtTop;
    float X(float x) const { return x * static_cast<float>(cell); }
    // With row 0 at the bottom, 20 rows of 32 pixels put the centre of row 0 (y 0.5) at 640 - 16 =
    // 624.
    float Y(float y) const {
        const float fromTop = y * static_cast<float>(cell);
        return rowZeroAtTop ? fromTop : static_cast<float>(height) - fromTop;
    }
};

}  // namespace

// The longer side decides: 20 gives 51, held to 32; 512 gives 2; 2000 gives 0, raised to 1. Taking
// at least 1 as the side avoids a division by zero.
int PictureCellSize(int rows, int columns) {
    const int longest = std::max(std::max(rows, columns), 1);
    return std::clamp(1024 / longest, 1, 32);
}

// Uses the same cell size and row flip as PaintSearchPicture and must change along with it. The
// cell isn't checked against the grid, so kNoCell has to be ruled out by the caller.
void CellCenterPixel(const SearchPicture& picture, GridCoord cell, int& x, int& y) {
    const int size = PictureCellSize(picture.rows, picture.columns);
    x = cell.col * size + size / 2;
    const int fromTop = picture.rowZeroAtTop ? cell.row : picture.rows - 1 - cell.row;
    y = fromTop * size + size / 2;
}

RgbImage PaintSearchPicture(const SearchPicture& picture) {
    // The size check guards the unchecked indexing of cells in the loop below.
    if (picture.rows <= 0 || picture.columns <= 0 ||
        picture.cells.size() != static_cast<size_t>(picture.rows) * static_cast<size_t>(picture.columns))
        return {};
    const int size = PictureCellSize(picture.rows, picture.columns);
    Canvas canvas(picture.columns * size, picture.rows * size);
    const Layout layout{size, picture.rows * size, picture.rowZeroAtTop};

    // Cells, with a thin grid between them where cells are large enough.
    const int gap = size >= 8 ? 1 : 0;
    for (int row = 0; row < picture.rows; ++row) {
        const int fromTop = picture.rowZeroAtTop ? row : picture.rows - 1 - row;
        for (int col = 0; col < picture.columns; ++col) {
            const Rgb color = CellColor(picture.cells[static_cast<size_t>(row) * picture.columns + col]);
            const int x = col * size, y = fromTop * size;
            // The whole square gets the grid colour first; the cell then leaves its top row and
            // left column uncovered, so a 32 pixel cell shows 31 x 31 of its own colour.
            if (gap) canvas.FillRect(x, y, x + size, y + size, kGridLine);
            canvas.FillRect(x + gap, y + gap, x + size, y + size, color);
        }
    }

    // Lines and markers keep a readable size on grids of small cells.
    const float lineWidth = std::max(2.5f, static_cast<float>(size) / 10.0f);
    // Half a cell, but at least 9 pixels: 16 at cell size 32, and 9 at cell size 2, where the disc
    // covers several cells.
    const float markerRadius = std::max(9.0f, static_cast<float>(size) * 0.5f);
    const bool roomForDetail = size >= 8;  // arrowheads and posts

    // Line-of-sight parents, beneath everything else drawn.
    const float parentWidth = std::max(1.0f, static_cast<float>(size) / 16.0f);
    for (const auto& [child, parent] : picture.parentLines)
        canvas.Line(layout.X(child.col + 0.5f), layout.Y(child.row + 0.5f), layout.X(parent.col + 0.5f),
                    layout.Y(parent.row + 0.5f), parentWidth, kParentLine);

    // The route's cells, beneath the walked line (they coincide without post-processing).
    for (size_t i = 1; i < picture.route.size(); ++i) {
        const GridCoord a = picture.route[i - 1], b = picture.route[i];
        canvas.Line(layout.X(a.col + 0.5f), layout.Y(a.row + 0.5f), layout.X(b.col + 0.5f), layout.Y(b.row + 0.5f),
                    lineWidth, kCellRoute);
    }

    // The walked route: red lines, an arrowhead at each segment's end where
    // there is room for one, and a black post at every waypoint.
    const float arrow = std::max(4.0f, static_cast<float>(size) * 0.3f);
    for (size_t i = 1; i < picture.waypoints.size(); ++i) {
        const auto& a = picture.waypoints[i - 1];
        const auto& b = picture.waypoints[i];
        const float ax = layout.X(a.x), ay = layout.Y(a.y), bx = layout.X(b.x), by = layout.Y(b.y);
        canvas.Line(ax, ay, bx, by, lineWidth, kRoute);
        const float dx = bx - ax, dy = by - ay;
        const float length = std::sqrt(dx * dx + dy * dy);
        // At cell size 32 arrow is 9.6, so segments under 28.8 pixels get no head. The test also
        // skips segments of length 0 before the division by length.
        if (!roomForDetail || length < 3.0f * arrow) continue;
        const float ux = dx / length, uy = dy / length;
        // The head's base lies two arrow lengths back, and its sides go out one arrow length at
        // right angles. Heading right at size 32, they start from (bx - 19.2, by - 9.6) and (bx -
        // 19.2, by + 9.6).
        const float baseX = bx - ux * arrow * 2.0f, baseY = by - uy * arrow * 2.0f;
        canvas.Line(bx, by, baseX - uy * arrow, baseY + ux * arrow, lineWidth, kRoute);
        canvas.Line(bx, by, baseX + uy * arrow, baseY - ux * arrow, lineWidth, kRoute);
    }
    const float post = std::max(1.5f, static_cast<float>(size) * 0.08f);
    if (roomForDetail)
        for (const auto& w : picture.waypoints) canvas.FillCircle(layout.X(w.x), layout.Y(w.y), post, kPost);

    // Start and goal on top.
    if (picture.start != kNoCell)
        canvas.FillCircle(layout.X(picture.start.col + 0.5f), layout.Y(picture.start.row + 0.5f), markerRadius * 0.7f,
                          kStart);
    if (picture.goal != kNoCell) {
        const float gx = layout.X(picture.goal.col + 0.5f), gy = layout.Y(picture.goal.row + 0.5f);
        // Full discs from largest to smallest, each leaving a band of the one before. For radius
        // 16 they are 16, 12.8, 9.6, 6.4 and 3.2, with odd rings light, so both rim and centre are
        // white. Counting upwards would leave only the largest disc visible.
        for (int ring = 5; ring >= 1; --ring)
            canvas.FillCircle(gx, gy, markerRadius * static_cast<float>(ring) / 5.0f,
                              (ring % 2) ? kRingLight : kRingDark);
    }
    return canvas.Take();
}

}  // namespace astar::inspect
