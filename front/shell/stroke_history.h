#pragma once
// The edits' history: strokes to undo and redo, kept for each map.
//
// A stroke is everything painted between one press and its release (or one
// clear of the map). The newest kKeptStrokes strokes of each map can be
// undone; a new stroke after an undo drops the strokes that could have been
// redone. Undo and redo never put a wall on the hero's or the goal's cell:
// such a cell stays floor, as painting leaves it.
//
//   history.SetMap("built-in 1");
//   history.BeginStroke();
//   history.Paint(canvas, cell, {true, 1});   // as often as the brush goes
//   history.EndStroke();
//   history.Undo(canvas); history.Redo(canvas);

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "shell/edit_canvas.h"

namespace astar::front {

class StrokeHistory {
public:
    static constexpr size_t kKeptStrokes = 100;

    // The map whose history the next calls use; each map keeps its own.
    // An open stroke ends first.
    void SetMap(const std::string& mapKey);
    const std::string& CurrentMap() const { return m_mapKey; }

    void BeginStroke();
    // Makes the cell the given kind (a protected cell stays floor) and
    // keeps the change in the open stroke; true when the cell changed. With
    // no stroke open, the change is a stroke of its own.
    bool Paint(EditCanvas& canvas, GridCell cell, CellState state);
    // Ends the open stroke; one that changed nothing is not kept.
    void EndStroke();
    bool InStroke() const { return m_open; }

    // False when there is nothing to undo or redo. An open stroke ends first.
    bool Undo(EditCanvas& canvas);
    bool Redo(EditCanvas& canvas);
    // Every wall and dearer cell becomes plain floor, as one stroke; false
    // when the map was plain already.
    bool Clear(EditCanvas& canvas);

    size_t UndoCount() const;
    size_t RedoCount() const;
    // How many cell changes painting, undo, redo and clear have made so far.
    unsigned long long Changes() const { return m_changes; }

private:
    struct CellChange {
        GridCell cell;
        CellState before;
        CellState after;
    };
    using Stroke = std::vector<CellChange>;
    struct MapHistory {
        std::deque<Stroke> done;    // oldest first
        std::vector<Stroke> undone;  // the next redo last
    };

    MapHistory& Current() { return m_maps[m_mapKey]; }
    // Puts each change's side of the stroke on the canvas, last change first
    // for an undo.
    void Apply(EditCanvas& canvas, const Stroke& stroke, bool undo);

    std::map<std::string, MapHistory> m_maps;
    std::string m_mapKey;
    Stroke m_stroke;
    bool m_open = false;
    unsigned long long m_changes = 0;
};

}  // namespace astar::front
