#include "shell/drag_gesture.h"

namespace astar::front {

void DragGesture::Press(DragTarget target, int /*x*/, int /*y*/, GridCell cell, double now) {
    m_target = target;
    m_pressed = cell;
    m_placed = cell;
    m_pending.reset();
    m_lastMove = now;
    m_moved = false;
    m_goalHeld = false;
}

void DragGesture::PlanGoal(GridCell cell) {
    m_pending.reset();
    m_placed = cell;
    m_goalHeld = true;
    if (m_hooks.holdGoal) m_hooks.holdGoal(cell);
}

void DragGesture::Move(int /*x*/, int /*y*/, GridCell cell, double now) {
    if (!IsActive()) return;
    if (!(cell == m_pressed)) m_moved = true;
    if (!m_moved) return;
    const bool floor = m_hooks.isFloor && m_hooks.isFloor(cell);
    if (!floor || cell == m_placed) {
        // Over a wall or off the grid the hero or goal stays; a goal
        // waiting to be planned waits for a floor cell.
        if (!floor) m_pending.reset();
        return;
    }
    m_lastMove = now;
    if (m_target == DragTarget::kHero) {
        m_placed = cell;
        if (m_hooks.moveHero) m_hooks.moveHero(cell);
        return;
    }
    // The goal: planned at once by a fast planner, else when the pointer rests.
    const double last = m_hooks.lastPlanMilliseconds ? m_hooks.lastPlanMilliseconds() : 0.0;
    if (!m_goalHeld || last <= kLiveBudgetMs)
        PlanGoal(cell);
    else
        m_pending = cell;
}

void DragGesture::Tick(double now) {
    if (m_target == DragTarget::kGoal && m_pending && now - m_lastMove >= kRestSeconds) PlanGoal(*m_pending);
}

void DragGesture::Release(int x, int y, GridCell cell, double now) {
    if (!IsActive()) return;
    Move(x, y, cell, now);
    const DragTarget target = m_target;
    m_target = DragTarget::kNone;
    if (!m_moved) {
        if (m_hooks.click) m_hooks.click(x, y);
        return;
    }
    if (target != DragTarget::kGoal) return;
    if (m_pending) PlanGoal(*m_pending);
    if (m_goalHeld && m_hooks.releaseGoal) m_hooks.releaseGoal();
}

void DragGesture::Cancel() {
    // A goal held stays planned, and the hero walks to it as at a release.
    const bool walk = m_target == DragTarget::kGoal && m_goalHeld;
    m_target = DragTarget::kNone;
    m_pending.reset();
    if (walk && m_hooks.releaseGoal) m_hooks.releaseGoal();
}

GridCell DragInput::CellAt(const PointerEvent& event) const {
    // The input path has picked the cell under the event's pixel already.
    const std::optional<GridCell> cell =
        event.picked ? event.cell : (m_hooks.cellAt ? m_hooks.cellAt(event.x, event.y) : std::nullopt);
    return cell.value_or(GridCell{-1, -1});
}

bool DragInput::OnPointer(const PointerEvent& event) {
    const double now = m_hooks.now ? m_hooks.now() : 0.0;
    if (event.button != PointerButton::Left) return false;
    switch (event.phase) {
        case PointerPhase::Press: {
            if (event.mods != kModNone || !m_hooks.targetAt) return false;
            const GridCell cell = CellAt(event);
            const DragTarget target = m_hooks.targetAt(event.x, event.y, cell);
            if (target == DragTarget::kNone) return false;
            m_gesture.Press(target, event.x, event.y, cell, now);
            return true;
        }
        case PointerPhase::Drag:
            if (m_gesture.IsActive()) m_gesture.Move(event.x, event.y, CellAt(event), now);
            return false;  // the camera sees the motion, as with the tools
        case PointerPhase::Release:
            if (!m_gesture.IsActive()) return false;
            m_gesture.Release(event.x, event.y, CellAt(event), now);
            return true;
        default:
            return false;
    }
}

}  // namespace astar::front
