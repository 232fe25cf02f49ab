#pragma once
// Dragging the hero and the goal: the pointer's state from a press on the
// hero or on the goal's ring to its release, with no window, mouse or
// finger in it (the demo's mouse and the page's touches feed the same
// calls with the cell under the pointer and the time).
//
//   hero  it follows the pointer from floor cell to floor cell (a wall
//         under the pointer leaves it where it was) and stands where the
//         pointer is let go;
//   goal  the goal follows the pointer and the route is planned again for
//         each new floor cell while the pointer is held, the hero waiting;
//         on release the hero walks. A planner slower than kLiveBudgetMs
//         (its last plan) plans only when the pointer rests kRestSeconds on
//         a cell, and at the release.
// A press that never leaves its cell before the release is a click: the
// goal at the release's pixel, whatever was pressed.

#include <functional>
#include <optional>

#include "shell/edit_canvas.h"
#include "shell/input_events.h"

namespace astar::front {

enum class DragTarget { kNone, kHero, kGoal };

struct DragHooks {
    std::function<bool(GridCell)> isFloor;            // inside the grid and not a wall
    std::function<void(GridCell)> moveHero;           // the hero onto a floor cell (as T puts it)
    std::function<void(GridCell)> holdGoal;           // plan to a floor cell; the hero waits
    std::function<void()> releaseGoal;                // the hero walks the route planned last
    std::function<void(int x, int y)> click;          // a press and release within one cell
    std::function<double()> lastPlanMilliseconds;     // how long the last plan took
};

class DragGesture {
public:
    static constexpr double kLiveBudgetMs = 8.0;
    static constexpr double kRestSeconds = 0.15;

    explicit DragGesture(DragHooks hooks) : m_hooks(std::move(hooks)) {}

    // A press on `target` at pixel (x, y) over `cell`; kNone starts nothing.
    void Press(DragTarget target, int x, int y, GridCell cell, double now);
    // The pointer moved while held.
    void Move(int x, int y, GridCell cell, double now);
    // The pointer was let go.
    void Release(int x, int y, GridCell cell, double now);
    // Once a frame: a goal held at rest long enough is planned.
    void Tick(double now);
    // The press ended unseen (focus lost): what was dragged stays where it is.
    void Cancel();

    bool IsActive() const { return m_target != DragTarget::kNone; }
    DragTarget Target() const { return m_target; }
    // Whether the pointer has left the pressed cell.
    bool HasMoved() const { return m_moved; }

private:
    void PlanGoal(GridCell cell);

    DragHooks m_hooks;
    DragTarget m_target = DragTarget::kNone;
    GridCell m_pressed;
    GridCell m_placed;                  // the hero's or goal's cell as last put
    std::optional<GridCell> m_pending;  // a goal cell waiting for the pointer to rest
    double m_lastMove = 0.0;
    bool m_moved = false;
    bool m_goalHeld = false;            // holdGoal was called in this drag
};

// The gesture on the demo's input path, before the workbench's tools: it
// takes a bare left press on the hero or the goal, and the motion and the
// release that follow it; every other event goes on.
struct DragInputHooks {
    std::function<std::optional<GridCell>(int x, int y)> cellAt;  // none: off the floor
    std::function<DragTarget(int x, int y, GridCell cell)> targetAt;
    std::function<double()> now;                                  // seconds
};

class DragInput : public InputConsumer {
public:
    DragInput(DragGesture& gesture, DragInputHooks hooks) : m_gesture(gesture), m_hooks(std::move(hooks)) {}
    bool OnPointer(const PointerEvent& event) override;
    void OnFocusLost() override { m_gesture.Cancel(); }

private:
    GridCell CellAt(const PointerEvent& event) const;

    DragGesture& m_gesture;
    DragInputHooks m_hooks;
};

}  // namespace astar::front
