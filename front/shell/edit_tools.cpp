/*
 * Turns left-button presses, drags and releases into edits of a cell grid, and carries out the
 * commands that go with them. A press picks a tool by its modifiers and that tool stays active
 * until the release; a brush fixes what it paints at the press and joins successive pointer cells
 * with an unbroken line. Painting, undo, redo and clear go through one shared stroke history,
 * whose change count decides whether the edited hook runs. The canvas is borrowed: the brushes
 * hold references to it, so SetCanvas has to replace it before it is destroyed.
 */
#include "shell/edit_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace astar::front {

// The longer side spans the unit square and the shorter one is centred. With 2 rows and 4 columns,
// size is 0.25, x0 is 0 and z0 is 0.25, so the point (0.6, 0.3) gives row 0, column 2.
GridCell CellUnderPoint(int rows, int columns, float x, float z) {
    // The 1 keeps the division below defined for an empty grid.
    const int side = std::max({rows, columns, 1});
    const double size = 1.0 / side;
    const double x0 = (1.0 - columns * size) / 2.0;
    const double z0 = (1.0 - rows * size) / 2.0;
    // floor, not a bare cast: z = 0.2 in that grid gives -0.2, which must become row -1, while
    // truncation would put it in row 0.
    return {static_cast<int>(std::floor((z - z0) * side)), static_cast<int>(std::floor((x - x0) * side))};
}

// Uses the same layout as CellUnderPoint, and the two must change together. In a grid of 2 rows
// and 4 columns, cell (0, 2) spans x 0.5 to 0.75 and z 0.25 to 0.5. The cell is not checked
// against the grid.
CellSquare CellSquareOnFloor(int rows, int columns, GridCell cell) {
    const int side = std::max({rows, columns, 1});
    const double size = 1.0 / side;
    const double x0 = (1.0 - columns * size) / 2.0 + cell.col * size;
    const double z0 = (1.0 - rows * size) / 2.0 + cell.row * size;
    return {static_cast<float>(x0), static_cast<float>(z0), static_cast<float>(x0 + size),
            static_cast<float>(z0 + size)};
}

std::vector<std::string> WorkbenchPanelLines(size_t undoSteps, size_t redoSteps, int pace) {
    std::vector<std::string> lines;
    // Both counts appear as soon as one is above zero, so the line can read "Undo: 0" beside a
    // redo count.
    if (undoSteps > 0 || redoSteps > 0)
        lines.push_back("Undo: " + std::to_string(undoSteps) + "   Redo: " + std::to_string(redoSteps));
    if (pace != kSlowestPace) lines.push_back("Nodes a Frame:       " + std::to_string(pace));
    return lines;
}

std::vector<GridCell> CellsAlongLine(GridCell from, GridCell to) {
    // Walks the cells the segment between the two cell centres passes
    // through, one row or one column a step: at each step the move that
    // keeps closer to the line (Bresenham's error term, with the diagonal
    // step split in two).
    const int dr = std::abs(to.row - from.row);
    const int dc = std::abs(to.col - from.col);
    // An equal row or column gets -1 here, which is harmless: with dr or dc at 0 the error never
    // chooses that direction.
    const int stepRow = to.row > from.row ? 1 : -1;
    const int stepCol = to.col > from.col ? 1 : -1;
    std::vector<GridCell> cells;
    cells.reserve(static_cast<size_t>(dr + dc + 1));
    GridCell at = from;
    cells.push_back(at);
    // error = (columns walked + 0.5) * dr - (rows walked + 0.5) * dc, doubled.
    long long error = static_cast<long long>(dr) - dc;
    // From (0, 0) to (1, 2) the error starts at -1: a column step makes it 1, a row step makes it
    // -3, and a column step ends the walk, giving (0, 1), (1, 1), (1, 2). A tie, as on an exact
    // diagonal, steps the column first.
    for (int n = dr + dc; n > 0; --n) {
        if (error > 0 || (error == 0 && dc == 0)) {
            at.row += stepRow;
            error -= 2LL * dc;
        } else {
            at.col += stepCol;
            error += 2LL * dr;
        }
        cells.push_back(at);
    }
    return cells;
}

// The kind is cleared before the grid check, so a press outside the grid opens a stroke that
// paints nothing until its release. The kind may be set while the pressed cell stays unpainted: a
// cost stroke begun on a wall still paints the floor cells it reaches later.
void BrushTool::OnPress(const ToolPointer& pointer) {
    m_kind.reset();
    m_history.BeginStroke();
    if (!m_canvas.Contains(pointer.cell)) return;
    m_kind = KindFor(m_canvas.GetState(pointer.cell));
    m_last = pointer.cell;
    if (m_kind && Paints(m_canvas.GetState(pointer.cell))) m_history.Paint(m_canvas, pointer.cell, *m_kind);
}

void BrushTool::PaintTo(GridCell cell) {
    if (!m_kind || cell == m_last) return;
    const std::vector<GridCell> line = CellsAlongLine(m_last, cell);
    // Starts at 1 because line[0] is m_last, which the press or the previous call has dealt with
    // already.
    for (size_t i = 1; i < line.size(); ++i) {
        const GridCell c = line[i];
        if (m_canvas.Contains(c) && Paints(m_canvas.GetState(c))) m_history.Paint(m_canvas, c, *m_kind);
    }
    // Moves on even if the cell was skipped, so the next line starts from the pointer's latest
    // cell.
    m_last = cell;
}

void BrushTool::OnDrag(const ToolPointer& pointer) { PaintTo(pointer.cell); }

void BrushTool::OnRelease(const ToolPointer& pointer) {
    // The last stretch is painted while the kind is still set and the stroke still open, so it is
    // undone together with the rest.
    PaintTo(pointer.cell);
    m_kind.reset();
    m_history.EndStroke();
}

std::vector<GridCell> BrushTool::Hints() const {
    if (m_kind && m_canvas.Contains(m_last)) return {m_last};
    return {};
}

Workbench::Workbench(WorkbenchHooks hooks) : m_hooks(std::move(hooks)) {
    // Reads m_hooks, since the parameter has been moved from. The goal tool needs no canvas and
    // lives as long as the workbench.
    m_goal = std::make_unique<GoalTool>(m_hooks.pickGoal, m_hooks.goalAt);
}

void Workbench::SetCanvas(EditCanvas* canvas, const std::string& mapKey) {
    // A stroke in progress ends with its map; the brushes are the new map's.
    if (m_active != m_goal.get()) {
        // Must come before the resets below, as m_active may point at a brush they destroy. A held
        // goal press is left alone.
        m_history.EndStroke();
        m_active = nullptr;
    }
    m_canvas = canvas;
    m_history.SetMap(mapKey);
    m_walls.reset();
    m_costs.reset();
    m_erase.reset();
    m_hero.reset();
    if (!canvas) return;
    m_walls = std::make_unique<WallBrush>(*canvas, m_history);
    // The cost brush keeps a reference to m_brush, so a later SetBrush reaches it without
    // rebuilding it.
    m_costs = std::make_unique<CostBrush>(*canvas, m_history, m_brush);
    m_erase = std::make_unique<EraseBrush>(*canvas, m_history);
    m_hero = std::make_unique<HeroTool>(*canvas, m_hooks.placeHero);
}

EditTool* Workbench::ToolFor(Modifiers mods) {
    switch (mods) {
        case kModNone:
            // The plain drag's brush; without a map to paint on, the goal.
            switch (m_plainBrush) {
                // The cast gives both branches of the conditional one common pointer type.
                case PlainBrush::kWall: return m_walls ? static_cast<EditTool*>(m_walls.get()) : m_goal.get();
                case PlainBrush::kCost: return m_costs ? static_cast<EditTool*>(m_costs.get()) : m_goal.get();
                case PlainBrush::kErase: return m_erase ? static_cast<EditTool*>(m_erase.get()) : m_goal.get();
                case PlainBrush::kHero: return m_hero ? static_cast<EditTool*>(m_hero.get()) : m_goal.get();
                case PlainBrush::kGoal: break;
            }
            return m_goal.get();
        // Without a canvas this and the Ctrl case return null, with no fall back to the goal.
        case kModShift: return m_walls.get();
        case kModCtrl: return m_costs.get();
        default: return nullptr;  // Alt, or several: no tool
    }
}

ToolPointer Workbench::PointerAt(int x, int y, Modifiers mods) const {
    ToolPointer pointer;
    pointer.x = x;
    pointer.y = y;
    pointer.mods = mods;
    // Off the floor (a ray that misses it) the cell is one outside any grid.
    const std::optional<GridCell> cell = m_hooks.cellAt ? m_hooks.cellAt(x, y) : std::nullopt;
    // picked stays false here, so a goal tool given this pointer would use pickGoal.
    pointer.cell = cell.value_or(GridCell{-1, -1});
    return pointer;
}

ToolPointer Workbench::PointerOf(const PointerEvent& event) const {
    // The input path has picked the cell under the event's pixel already.
    if (!event.picked) return PointerAt(event.x, event.y, event.mods);
    ToolPointer pointer;
    pointer.x = event.x;
    pointer.y = event.y;
    pointer.mods = event.mods;
    pointer.cell = event.cell.value_or(GridCell{-1, -1});
    // Set even when floor is empty, so that goalAt is told of a click that missed the floor.
    pointer.picked = true;
    pointer.floor = event.floor;
    return pointer;
}

void Workbench::EditedSince(unsigned long long changes) {
    // Compares counts taken around a whole event, so a drag that paints many cells reports once.
    if (m_history.Changes() != changes && m_hooks.edited) m_hooks.edited();
}

bool Workbench::OnPointer(const PointerEvent& event) {
    m_heldMods = event.mods;
    if (event.phase != PointerPhase::Wheel) {
        m_pointerX = event.x;
        m_pointerY = event.y;
        m_pointerKnown = true;
    }
    const bool left = event.button == PointerButton::Left;
    switch (event.phase) {
        case PointerPhase::Press: {
            if (!left) return false;
            m_active = ToolFor(event.mods);
            if (!m_active) return true;  // the camera never sees the left button
            const unsigned long long before = m_history.Changes();
            m_active->OnPress(PointerOf(event));
            EditedSince(before);
            return true;
        }
        case PointerPhase::Drag:
            // The tool chosen at the press is kept, whatever modifiers the drag carries.
            if (left && m_active) {
                const unsigned long long before = m_history.Changes();
                m_active->OnDrag(PointerOf(event));
                EditedSince(before);
            }
            return false;  // motion goes on to the camera, which turns only on a right drag
        case PointerPhase::Release: {
            if (!left) return false;
            EditTool* tool = m_active;
            // Cleared before the tool and the edited hook run, so a command called from the hook
            // finds no stroke in progress.
            m_active = nullptr;
            if (tool) {
                const unsigned long long before = m_history.Changes();
                tool->OnRelease(PointerOf(event));
                EditedSince(before);
            }
            return true;
        }
        case PointerPhase::Move:
        case PointerPhase::Wheel:
            return false;
    }
    return false;
}

bool Workbench::OnKey(const KeyEvent& event) {
    if (event.down) m_heldMods = event.mods;
    return false;
}

void Workbench::SetBrush(int cost, Modifiers mods) {
    m_heldMods = mods;
    // A cost outside the range is ignored. A stroke in progress keeps its old cost, copied at the
    // press.
    if (cost >= kPlainCost && cost <= kDearestCost) m_brush = cost;
}

void Workbench::PlaceHeroAtPointer(Modifiers mods) {
    m_heldMods = mods;
    if (!m_canvas || !m_pointerKnown || !m_hooks.placeHero) return;
    // Picks again from the remembered pixel, because the cell under it may have changed since the
    // last pointer event.
    const ToolPointer pointer = PointerAt(m_pointerX, m_pointerY, mods);
    if (m_canvas->Contains(pointer.cell) && !m_canvas->IsWall(pointer.cell.row, pointer.cell.col))
        m_hooks.placeHero(pointer.cell);
}

void Workbench::ChangePace(bool faster, Modifiers mods) {
    m_heldMods = mods;
    // Doubling at 4096 and halving at 1 are clamped back to the same pace, and the hook is then
    // not called.
    const int pace = faster ? std::min(m_pace * 2, kFastestPace) : std::max(m_pace / 2, kSlowestPace);
    if (pace == m_pace) return;
    m_pace = pace;
    if (m_hooks.paceChanged) m_hooks.paceChanged(m_pace);
}

void Workbench::Undo(Modifiers mods) { EditKey(true, false, false, mods); }
void Workbench::Redo(Modifiers mods) { EditKey(false, true, false, mods); }

void Workbench::ClearMap(Modifiers mods) { EditKey(false, false, true, mods); }

void Workbench::EditKey(bool undo, bool redo, bool clear, Modifiers mods) {
    m_heldMods = mods;
    // An edit key in the middle of a stroke ends the stroke first.
    if (m_active && m_active != m_goal.get()) {
        m_history.EndStroke();
        // The button may still be down; with no active tool, its further drags paint nothing.
        m_active = nullptr;
    }
    if (!m_canvas) return;
    const unsigned long long before = m_history.Changes();
    if (undo) m_history.Undo(*m_canvas);
    if (redo) m_history.Redo(*m_canvas);
    if (clear) m_history.Clear(*m_canvas);
    EditedSince(before);
}

void Workbench::OnFocusLost() {
    // A release that never comes ends the stroke here.
    if (m_active && m_active != m_goal.get()) m_history.EndStroke();
    m_active = nullptr;
    m_heldMods = kModNone;
}

std::vector<GridCell> Workbench::Hints() const {
    if (!m_canvas) return {};
    if (m_active) return m_active->Hints();
    // With no button held, outlines the cell where a Shift or Ctrl press would start.
    if ((m_heldMods == kModShift || m_heldMods == kModCtrl) && m_pointerKnown && m_hooks.cellAt) {
        const std::optional<GridCell> cell = m_hooks.cellAt(m_pointerX, m_pointerY);
        if (cell && m_canvas->Contains(*cell)) return {*cell};
    }
    return {};
}

}  // namespace astar::front
