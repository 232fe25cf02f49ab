#pragma once
// The drags of the hero and the goal, wired to the running world: which
// target a press lands on, what a hero or goal moved by the pointer does to
// the hero, and the route that follows a held goal. The gesture itself is
// drag_gesture.h; this is the demo's side of it, over the Shell's camera.
//
// A press lands on the goal when its cell is the goal's (the goal of the
// last plan, while its rings or its unreachable mark are drawn), else on
// the hero when its cell is the hero's or the pixel lies on the hero's body
// as the camera shows it (a box of kBodyWidth x kBodyHeight round the
// hero's feet).
//
// A held goal is planned at once, whole, even in single-step mode, with the
// hero standing (its state machine is not told); at the release the agent
// gets the goal as from a click and the hero walks the route, planned whole
// again so that it sets off at once.

#include <functional>
#include <memory>

#include "shell/drag_gesture.h"
#include "shell/picking.h"

namespace astar::front {

class Shell;

class HeroGoalDrag {
public:
    static constexpr float kBodyWidth = 0.06f;   // world units, round the hero's position
    static constexpr float kBodyHeight = 0.26f;  // about five cells of the built-in map

    struct Hooks {
        std::function<Viewport()> viewport;
        std::function<double()> now;
        std::function<void(int x, int y)> click;     // the goal click (with its wall message)
        std::function<GridCell()> unreachableGoal;   // {-1, -1}: none
    };

    HeroGoalDrag(const Shell& shell, Hooks hooks);

    // The consumer to put on the input path before the workbench's tools.
    InputConsumer& Input() { return *m_input; }
    DragGesture& Gesture() { return *m_gesture; }
    // Once a frame, after the move step.
    void Tick() { m_gesture->Tick(m_hooks.now ? m_hooks.now() : 0.0); }

    // What a press at pixel (x, y) over `cell` lands on.
    DragTarget TargetAt(int x, int y, GridCell cell) const;

private:
    std::optional<GridCell> CellAt(int x, int y) const;
    bool OnHeroBody(int x, int y) const;
    void HoldGoal(GridCell cell);
    void ReleaseGoal();

    const Shell& m_shell;
    Hooks m_hooks;
    std::unique_ptr<DragGesture> m_gesture;
    std::unique_ptr<DragInput> m_input;
    GridCell m_heldGoal{-1, -1};
};

}  // namespace astar::front
