/*
 * Records painted cells in one open stroke and files it under the current map when it ends. Undo
 * and Redo replay a stroke through Apply and move it between that map's two lists. The canvas
 * comes in with each call, so SetMap must already name the map it shows.
 */
#include "shell/stroke_history.h"

#include <algorithm>

namespace astar::front {
namespace {

// What a cell becomes when it is asked to be `state`: a protected cell is
// never a wall.
CellState Allowed(const EditCanvas& canvas, GridCell cell, CellState state) {
    // Only the wall is refused, and the present cost is kept: a protected cell of cost 3 asked to
    // be {true, 1} becomes {false, 3}.
    if (state.wall && canvas.IsProtected(cell)) return {false, canvas.GetCost(cell.row, cell.col)};
    return state;
}

}  // namespace

void StrokeHistory::SetMap(const std::string& mapKey) {
    // Ends before the key changes, since EndStroke files the stroke under m_mapKey.
    EndStroke();
    m_mapKey = mapKey;
}

void StrokeHistory::BeginStroke() {
    EndStroke();
    m_open = true;
}

bool StrokeHistory::Paint(EditCanvas& canvas, GridCell cell, CellState state) {
    if (!canvas.Contains(cell)) return false;
    const CellState before = canvas.GetState(cell);
    const CellState after = Allowed(canvas, cell, state);
    if (before == after) return false;
    canvas.SetState(cell, after);
    ++m_changes;
    // Noted before BeginStroke sets m_open, which would hide that this stroke must end here.
    const bool single = !m_open;
    if (single) BeginStroke();
    // A cell painted twice in one stroke is two changes: an undo takes them
    // back last first, so the cell ends as it was before the stroke.
    m_stroke.push_back({cell, before, after});
    if (single) EndStroke();
    return true;
}

void StrokeHistory::EndStroke() {
    if (!m_open) return;
    m_open = false;
    // Leaving here keeps the redo list when a stroke changed nothing.
    if (m_stroke.empty()) return;
    MapHistory& history = Current();
    history.undone.clear();
    history.done.push_back(std::move(m_stroke));
    m_stroke.clear();
    while (history.done.size() > kKeptStrokes) history.done.pop_front();
}

void StrokeHistory::Apply(EditCanvas& canvas, const Stroke& stroke, bool undo) {
    auto put = [&](const CellChange& c) {
        if (!canvas.Contains(c.cell)) return;
        // Protection is checked again because the protected cells may differ from those at
        // painting time.
        const CellState state = Allowed(canvas, c.cell, undo ? c.before : c.after);
        if (canvas.GetState(c.cell) == state) return;
        canvas.SetState(c.cell, state);
        ++m_changes;
    };
    if (undo)
        std::for_each(stroke.rbegin(), stroke.rend(), put);
    else
        std::for_each(stroke.begin(), stroke.end(), put);
}

bool StrokeHistory::Undo(EditCanvas& canvas) {
    EndStroke();
    MapHistory& history = Current();
    if (history.done.empty()) return false;
    Apply(canvas, history.done.back(), true);
    history.undone.push_back(std::move(history.done.back()));
    history.done.pop_back();
    return true;
}

bool StrokeHistory::Redo(EditCanvas& canvas) {
    EndStroke();
    MapHistory& history = Current();
    if (history.undone.empty()) return false;
    Apply(canvas, history.undone.back(), false);
    // No trimming is needed: done and undone together never exceed kKeptStrokes, as undone strokes
    // come out of done.
    history.done.push_back(std::move(history.undone.back()));
    history.undone.pop_back();
    return true;
}

bool StrokeHistory::Clear(EditCanvas& canvas) {
    BeginStroke();
    bool changed = false;
    // The |= calls Paint for every cell, even after one has changed.
    for (int row = 0; row < canvas.Rows(); ++row)
        for (int col = 0; col < canvas.Columns(); ++col) changed |= Paint(canvas, {row, col}, CellState{});
    EndStroke();
    return changed;
}

size_t StrokeHistory::UndoCount() const {
    // Uses find because operator[] would add an empty history and cannot be called in a const
    // method.
    const auto it = m_maps.find(m_mapKey);
    return it == m_maps.end() ? 0 : it->second.done.size();
}

size_t StrokeHistory::RedoCount() const {
    const auto it = m_maps.find(m_mapKey);
    return it == m_maps.end() ? 0 : it->second.undone.size();
}

}  // namespace astar::front
