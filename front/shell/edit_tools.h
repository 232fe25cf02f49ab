#pragma once
// The workbench's tools and the keys that go with them.
//
// Each tool is told of a press, the drags and the release of the left
// button on a cell, with the modifiers held at the press, and names the
// cells it wants outlined (its hints). The modifiers of the press choose
// the tool:
//   none   the goal click: the hero's goal at the pixel, as always;
//   Shift  the wall brush: the first cell flips floor <-> wall, and every
//          cell the pointer passes until the release becomes that same kind;
//   Ctrl   the cost brush: every floor cell the pointer passes gets the
//          brush cost (walls stay walls; brush 1 is plain floor again).
// A fast drag leaves no gap: the cells between two pointer positions are
// painted too, along a 4-connected line (a wall line has no diagonal hole).
// The hero's and the goal's cells never become walls.
//
// Commands (their keys are the command table's, command_table.h): the brush
// cost 1 .. 9 (default 3); the hero onto the floor cell under the pointer;
// undo, redo, clear the map (stroke_history.h); the single-step pace
// doubled or halved (1 .. 4096 nodes a frame).
//
// The pointer events come with their cell already picked (PointerEvent's
// cell); cellAt is asked only for the pointer's cell between events (a key,
// the hints), when the camera may have moved.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/edit_canvas.h"
#include "shell/input_events.h"
#include "shell/plain_brush.h"
#include "shell/stroke_history.h"

namespace astar::front {

// The cells of a 4-connected line from `from` to `to`, both included, in
// order; each step changes the row or the column by one.
std::vector<GridCell> CellsAlongLine(GridCell from, GridCell to);

// A cell's square on the floor: x from x0 to x1, z from z0 to z1 (the
// inverse of CellUnderPoint).
struct CellSquare {
    float x0, z0, x1, z1;
};
CellSquare CellSquareOnFloor(int rows, int columns, GridCell cell);

// The panel's lines for the workbench: the steps that can be undone and
// redone when there are any, and the pace when it is not 1. None at the
// start, so that the panel reads as it always did until something is edited.
std::vector<std::string> WorkbenchPanelLines(size_t undoSteps, size_t redoSteps, int pace);

struct ToolPointer {
    int x = 0, y = 0;  // window pixel
    GridCell cell;     // the cell under it (may lie outside the grid)
    Modifiers mods = kModNone;
    bool picked = false;           // floor holds the pick of the input path
    std::optional<Vector3> floor;  // the floor point under the pixel; none: no floor there
};

class EditTool {
public:
    virtual ~EditTool() = default;
    virtual void OnPress(const ToolPointer& pointer) = 0;
    virtual void OnDrag(const ToolPointer& /*pointer*/) {}
    virtual void OnRelease(const ToolPointer& /*pointer*/) {}
    // The cells this tool wants outlined now.
    virtual std::vector<GridCell> Hints() const { return {}; }
};

// The left click without a modifier: the goal at the pixel (at the floor
// point picked already, when the input path has picked it).
class GoalTool : public EditTool {
public:
    GoalTool(std::function<void(int x, int y)> pickGoal, std::function<void(const std::optional<Vector3>&)> goalAt)
        : m_pickGoal(std::move(pickGoal)), m_goalAt(std::move(goalAt)) {}
    void OnPress(const ToolPointer& pointer) override {
        if (pointer.picked && m_goalAt)
            m_goalAt(pointer.floor);
        else if (m_pickGoal)
            m_pickGoal(pointer.x, pointer.y);
    }

private:
    std::function<void(int x, int y)> m_pickGoal;
    std::function<void(const std::optional<Vector3>&)> m_goalAt;
};

// A brush: one stroke from press to release, every cell on the way painted
// with the kind the press chose.
class BrushTool : public EditTool {
public:
    BrushTool(EditCanvas& canvas, StrokeHistory& history) : m_canvas(canvas), m_history(history) {}
    void OnPress(const ToolPointer& pointer) override;
    void OnDrag(const ToolPointer& pointer) override;
    void OnRelease(const ToolPointer& pointer) override;
    std::vector<GridCell> Hints() const override;

protected:
    // The kind this stroke paints, chosen by the pressed cell (inside the
    // grid); none: the stroke paints nothing.
    virtual std::optional<CellState> KindFor(CellState pressed) const = 0;
    // Whether the stroke's kind goes on a cell that is now `current`.
    virtual bool Paints(CellState /*current*/) const { return true; }

private:
    void PaintTo(GridCell cell);

    EditCanvas& m_canvas;
    StrokeHistory& m_history;
    std::optional<CellState> m_kind;  // the open stroke's kind
    GridCell m_last;                  // the last cell the stroke reached
};

class WallBrush : public BrushTool {
public:
    using BrushTool::BrushTool;

protected:
    std::optional<CellState> KindFor(CellState pressed) const override {
        return pressed.wall ? CellState{false, kPlainCost} : CellState{true, kPlainCost};
    }
};

class CostBrush : public BrushTool {
public:
    CostBrush(EditCanvas& canvas, StrokeHistory& history, const int& brush)
        : BrushTool(canvas, history), m_brush(brush) {}

protected:
    std::optional<CellState> KindFor(CellState /*pressed*/) const override { return CellState{false, m_brush}; }
    bool Paints(CellState current) const override { return !current.wall; }

private:
    const int& m_brush;
};

// Every cell passed becomes plain floor, walls included (the plain erase brush).
class EraseBrush : public BrushTool {
public:
    using BrushTool::BrushTool;

protected:
    std::optional<CellState> KindFor(CellState /*pressed*/) const override { return CellState{false, kPlainCost}; }
};

// The hero onto each floor cell the pointer passes (the plain hero brush).
class HeroTool : public EditTool {
public:
    HeroTool(const EditCanvas& canvas, std::function<void(GridCell)> placeHero)
        : m_canvas(canvas), m_placeHero(std::move(placeHero)) {}
    void OnPress(const ToolPointer& pointer) override { Place(pointer.cell); }
    void OnDrag(const ToolPointer& pointer) override { Place(pointer.cell); }

private:
    void Place(GridCell cell) {
        if (m_canvas.Contains(cell) && !m_canvas.IsWall(cell.row, cell.col) && m_placeHero) m_placeHero(cell);
    }
    const EditCanvas& m_canvas;
    std::function<void(GridCell)> m_placeHero;
};

// The single-step pace: nodes a search expands a frame, 1 .. 4096 by powers
// of two.
constexpr int kSlowestPace = 1;
constexpr int kFastestPace = 4096;

struct WorkbenchHooks {
    std::function<void(int x, int y)> pickGoal;                   // the goal click
    std::function<void(const std::optional<Vector3>& floor)> goalAt;  // the goal click, its floor point picked
    std::function<std::optional<GridCell>(int x, int y)> cellAt;  // the cell under a pixel; none: off the floor
    std::function<void(GridCell cell)> placeHero;                 // T on a floor cell
    std::function<void(int nodesPerFrame)> paceChanged;           // '[' and ']'
    std::function<void()> edited;                                 // after a stroke, undo, redo or clear changed the map
};

// The tools, the brush, the history and the pace, as one input consumer
// between the button panel and the camera. Without a canvas (SetCanvas
// with null) only the goal click and the pace work.
class Workbench : public InputConsumer {
public:
    static constexpr int kDefaultBrush = 3;

    explicit Workbench(WorkbenchHooks hooks);

    // The map to edit and its identity (its history's key); null: none.
    void SetCanvas(EditCanvas* canvas, const std::string& mapKey);

    bool OnPointer(const PointerEvent& event) override;
    // A key no command took: only its modifiers are noted (the hints follow
    // the modifiers held as of the last event).
    bool OnKey(const KeyEvent& event) override;
    void OnFocusLost() override;

    // A key the workbench does not own, held with these modifiers.
    void NoteModifiers(Modifiers mods) { m_heldMods = mods; }
    // What a left drag without a modifier does (plain_brush.h); the goal at the start.
    void SetPlainBrush(PlainBrush brush) { m_plainBrush = brush; }
    PlainBrush GetPlainBrush() const { return m_plainBrush; }
    // The commands, each told of the modifiers held with its key.
    void SetBrush(int cost, Modifiers mods);
    void PlaceHeroAtPointer(Modifiers mods);
    void ChangePace(bool faster, Modifiers mods);
    void Undo(Modifiers mods);
    void Redo(Modifiers mods);
    void ClearMap(Modifiers mods);

    const EditCanvas* Canvas() const { return m_canvas; }
    int Brush() const { return m_brush; }
    int Pace() const { return m_pace; }
    const StrokeHistory& History() const { return m_history; }
    // The cells the tool under the pointer wants outlined: the active
    // tool's while a button is held, else the one the held modifiers would
    // choose.
    std::vector<GridCell> Hints() const;

private:
    EditTool* ToolFor(Modifiers mods);
    ToolPointer PointerAt(int x, int y, Modifiers mods) const;
    ToolPointer PointerOf(const PointerEvent& event) const;
    // Undo, redo or clear: ends a stroke in progress first.
    void EditKey(bool undo, bool redo, bool clear, Modifiers mods);
    // Tells the integrator when the map changed since the history's count of changes was `changes`.
    void EditedSince(unsigned long long changes);

    WorkbenchHooks m_hooks;
    EditCanvas* m_canvas = nullptr;
    StrokeHistory m_history;
    int m_brush = kDefaultBrush;
    int m_pace = kSlowestPace;
    std::unique_ptr<GoalTool> m_goal;
    std::unique_ptr<WallBrush> m_walls;
    std::unique_ptr<CostBrush> m_costs;
    std::unique_ptr<EraseBrush> m_erase;
    std::unique_ptr<HeroTool> m_hero;
    PlainBrush m_plainBrush = PlainBrush::kGoal;
    EditTool* m_active = nullptr;  // the tool of the held left button
    int m_pointerX = 0, m_pointerY = 0;
    bool m_pointerKnown = false;
    Modifiers m_heldMods = kModNone;  // as of the last event
};

}  // namespace astar::front
