#include "shell/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "shell/lh_math.h"

namespace astar::front {
namespace {

ScreenRect WholeWindow(int width, int height) { return {0, 0, std::max(width, 0), std::max(height, 0)}; }

// Accumulates projected points into a pixel rectangle.
class Projection {
public:
    Projection(const Matrix4& viewProjection, int width, int height)
        : m_viewProjection(viewProjection), m_width(width), m_height(height) {}

    void Add(const Vector3& p) {
        const glm::vec4 clip = Vec3Transform(p, m_viewProjection);
        // Behind the eye (or on its plane) a point has no place on screen;
        // the segment or face through it may cover any of the window.
        if (!(clip.w > 0.0f) || !std::isfinite(clip.x) || !std::isfinite(clip.y)) {
            m_whole = true;
            return;
        }
        const float x = (clip.x / clip.w + 1.0f) * 0.5f * static_cast<float>(m_width);
        const float y = (1.0f - clip.y / clip.w) * 0.5f * static_cast<float>(m_height);
        m_low = glm::min(m_low, glm::vec2(x, y));
        m_high = glm::max(m_high, glm::vec2(x, y));
        m_any = true;
    }

    ScreenRect Rect() const {
        const ScreenRect window = WholeWindow(m_width, m_height);
        if (m_whole) return window;
        if (!m_any) return {};
        // Far outside the window the float is cut before it becomes an int.
        const auto pixel = [](float v, float limit) {
            return static_cast<int>(std::clamp(v, -limit, limit));
        };
        const float limit = 4.0f * static_cast<float>(std::max(m_width, m_height) + 1);
        const ScreenRect r{pixel(std::floor(m_low.x), limit) - kDamageMarginPixels,
                           pixel(std::floor(m_low.y), limit) - kDamageMarginPixels,
                           pixel(std::ceil(m_high.x), limit) + kDamageMarginPixels,
                           pixel(std::ceil(m_high.y), limit) + kDamageMarginPixels};
        return r.Intersect(window);
    }

private:
    const Matrix4& m_viewProjection;
    int m_width, m_height;
    glm::vec2 m_low{std::numeric_limits<float>::max()};
    glm::vec2 m_high{std::numeric_limits<float>::lowest()};
    bool m_any = false, m_whole = false;
};

bool Same(const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool Same(const DebugTile& a, const DebugTile& b) {
    return a.corner == b.corner && a.scale == b.scale && a.wallBlock == b.wallBlock && Same(a.color, b.color);
}

bool Same(const DebugPolyline& a, const DebugPolyline& b) { return a.points == b.points && Same(a.color, b.color); }

// A tile's box: flat at its height, or the block's 0.2 of its width high
// (the renderer's shapes).
WorldBox TileBox(const DebugTile& tile) {
    const float height = tile.wallBlock ? 0.2f * tile.scale : 0.0f;
    return {tile.corner, tile.corner + Vector3(tile.scale, height, tile.scale)};
}

void AddBox(Projection& projection, const WorldBox& box) {
    for (int corner = 0; corner < 8; ++corner)
        projection.Add({(corner & 1) ? box.high.x : box.low.x, (corner & 2) ? box.high.y : box.low.y,
                        (corner & 4) ? box.high.z : box.low.z});
}

// The box of a grid picture's cells, as high as a wall block on them.
WorldBox GridCellsBox(const FrameGrid& grid, const CellRect& cells) {
    const float size = grid.cellSize;
    const Vector3 low = grid.corner + Vector3(static_cast<float>(cells.column0) * size, 0.0f,
                                              static_cast<float>(cells.row0) * size);
    const Vector3 high = grid.corner + Vector3(static_cast<float>(cells.column1) * size, 0.2f * size,
                                               static_cast<float>(cells.row1) * size);
    return {low, high};
}

bool SameGridPlace(const FrameGrid& a, const FrameGrid& b) {
    return a.present == b.present && a.rows == b.rows && a.columns == b.columns && a.corner == b.corner &&
           a.cellSize == b.cellSize && a.shapeRevision == b.shapeRevision;
}

// The grid picture's damage: the cells that changed, or all of the old and
// new pictures when the grid came, went or took another shape.
ScreenRect GridDamage(const FrameGrid& was, const FrameGrid& now, const Matrix4& viewProjection, int width,
                      int height) {
    Projection projection(viewProjection, width, height);
    if (SameGridPlace(was, now)) {
        if (now.present && !now.changed.Empty()) AddBox(projection, GridCellsBox(now, now.changed));
    } else {
        for (const FrameGrid* grid : {&was, &now})
            if (grid->present) AddBox(projection, GridCellsBox(*grid, {0, 0, grid->rows, grid->columns}));
    }
    return projection.Rect();
}

ScreenRect LineRect(const DebugPolyline& line, const Matrix4& viewProjection, int width, int height) {
    Projection projection(viewProjection, width, height);
    for (const Vector3& p : line.points) projection.Add(p);
    return projection.Rect();
}

// The lines of `before` and `after` that the other list does not draw in the
// same order: each line of `after` is matched with the next equal line of
// `before` after the last match; the lines left unmatched on either side are
// the change.
template <typename OnChange>
void DiffLines(const std::vector<DebugPolyline>& before, const std::vector<DebugPolyline>& after, OnChange onChange) {
    std::vector<bool> matched(before.size(), false);
    size_t next = 0;
    for (const DebugPolyline& line : after) {
        size_t k = next;
        while (k < before.size() && !Same(before[k], line)) ++k;
        if (k < before.size()) {
            matched[k] = true;
            next = k + 1;
        } else {
            onChange(line);
        }
    }
    for (size_t k = 0; k < before.size(); ++k)
        if (!matched[k]) onChange(before[k]);
}

}  // namespace

void ScreenRect::Add(const ScreenRect& r) {
    if (r.Empty()) return;
    if (Empty()) {
        *this = r;
        return;
    }
    x0 = std::min(x0, r.x0);
    y0 = std::min(y0, r.y0);
    x1 = std::max(x1, r.x1);
    y1 = std::max(y1, r.y1);
}

ScreenRect ScreenRect::Intersect(const ScreenRect& r) const {
    const ScreenRect both{std::max(x0, r.x0), std::max(y0, r.y0), std::min(x1, r.x1), std::min(y1, r.y1)};
    return both.Empty() ? ScreenRect{} : both;
}

FrameGrid FrameGrid::Of(const DebugGrid* grid) {
    if (!grid) return {};
    return {true, grid->rows, grid->columns, grid->corner, grid->cellSize, grid->shapeRevision, grid->changed};
}

ScreenRect ProjectBox(const WorldBox& box, const Matrix4& viewProjection, int width, int height) {
    Projection projection(viewProjection, width, height);
    AddBox(projection, box);
    return projection.Rect();
}

ScreenRect FrameDamage::Update(FrameContent content) {
    const int width = content.width, height = content.height;
    const bool sameView = m_valid && content.viewProjection == m_last.viewProjection &&
                          content.light == m_last.light && width == m_last.width && height == m_last.height;
    ScreenRect damage;
    if (!sameView) {
        damage = WholeWindow(width, height);
    } else {
        const Matrix4& vp = content.viewProjection;
        // Tiles keep their places in the list from frame to frame (the
        // terrain lists every cell in the same order), so they are compared
        // place by place; a list of another length changes as a whole.
        Projection tiles(vp, width, height);
        const std::vector<DebugTile>& was = m_last.tiles;
        const std::vector<DebugTile>& now = content.tiles;
        if (was.size() == now.size()) {
            for (size_t i = 0; i < now.size(); ++i) {
                if (Same(was[i], now[i])) continue;
                AddBox(tiles, TileBox(was[i]));
                AddBox(tiles, TileBox(now[i]));
            }
        } else {
            for (const DebugTile& tile : was) AddBox(tiles, TileBox(tile));
            for (const DebugTile& tile : now) AddBox(tiles, TileBox(tile));
        }
        damage.Add(tiles.Rect());
        damage.Add(GridDamage(m_last.grid, content.grid, vp, width, height));

        DiffLines(m_last.lines, content.lines,
                  [&](const DebugPolyline& line) { damage.Add(LineRect(line, vp, width, height)); });

        for (const WorldBox& box : m_last.models) damage.Add(ProjectBox(box, vp, width, height));
        for (const WorldBox& box : content.models) damage.Add(ProjectBox(box, vp, width, height));

        // GUI lists are matched by place; a list of another length changes as
        // a whole.
        const size_t layers = std::max(m_last.gui.size(), content.gui.size());
        const bool sameCount = m_last.gui.size() == content.gui.size();
        for (size_t i = 0; i < layers; ++i) {
            const GuiLayer* before = i < m_last.gui.size() ? &m_last.gui[i] : nullptr;
            const GuiLayer* after = i < content.gui.size() ? &content.gui[i] : nullptr;
            if (sameCount && before->bytes == after->bytes && before->rect == after->rect) continue;
            if (before) damage.Add(before->rect);
            if (after) damage.Add(after->rect);
        }
        damage = damage.Intersect(WholeWindow(width, height));
    }
    m_last = std::move(content);
    m_valid = true;
    return damage;
}

}  // namespace astar::front
