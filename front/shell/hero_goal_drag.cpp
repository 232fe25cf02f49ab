/*
 * Ties pointer drags to the running world. The constructor hands one set of hooks to a DragGesture
 * and another to the DragInput built over it; picking answers which cell and target lie under a
 * pixel. While a goal is held, HoldGoal replans through the hero's Movement alone and keeps the
 * cell in m_heldGoal, which ReleaseGoal then sends to all objects as a message. Terrain, hero and
 * database are looked up afresh on each call, since they may be absent.
 */
#include "shell/hero_goal_drag.h"

#include <algorithm>

#include "fsm/msg.h"
#include "path/movement.h"
#include "shell/shell.h"
#include "shell/terrain_canvas.h"
#include "terrain/terrain.h"
#include "world/body.h"
#include "world/database.h"
#include "world/game_object.h"
#include "world/world_commands.h"

namespace astar::front {
namespace {

// The range test comes before IsWall, so a cell off the grid never reaches it. The {-1, -1} of an
// unset m_heldGoal fails here too.
bool IsFloorCell(GridCell cell) {
    if (!Terrain::HasSingleton()) return false;
    const Terrain& terrain = Terrain::GetSingleton();
    return cell.row >= 0 && cell.col >= 0 && cell.row < terrain.GetRows() && cell.col < terrain.GetColumns() &&
           !terrain.IsWall(cell.row, cell.col);
}

Movement* HeroMovement() {
    GameObject* hero = FindHero();
    return hero && hero->HasMovement() ? hero->GetMovement() : nullptr;
}

// Runs a search under way to its end now, whatever the single-step setting.
void FinishSearchNow(Movement& movement) {
    if (movement.GetMode() != MOVE_Searching) return;
    // The setting is off only around RunSearch and then put back, so the user's single-step choice
    // outlives the drag.
    const bool singleStep = movement.IsSingleStep();
    movement.SetSingleStep(false);
    movement.RunSearch();
    movement.SetSingleStep(singleStep);
}

}  // namespace

// The hooks capture this, so the object must stay at one address while they are in use, and the
// shell, held by reference, must outlive it.
HeroGoalDrag::HeroGoalDrag(const Shell& shell, Hooks hooks) : m_shell(shell), m_hooks(std::move(hooks)) {
    DragHooks drag;
    drag.isFloor = IsFloorCell;
    drag.moveHero = [](GridCell cell) { TeleportHero(cell.row, cell.col); };
    drag.holdGoal = [this](GridCell cell) { HoldGoal(cell); };
    drag.releaseGoal = [this] { ReleaseGoal(); };
    drag.click = [this](int x, int y) {
        if (m_hooks.click) m_hooks.click(x, y);
    };
    drag.lastPlanMilliseconds = [] {
        const Movement* movement = HeroMovement();
        // Dividing by 1000.0 keeps the fraction: 2500 microseconds give 2.5 ms.
        return movement ? movement->GetPlanStatistics().planningMicroseconds / 1000.0 : 0.0;
    };
    m_gesture = std::make_unique<DragGesture>(std::move(drag));
    DragInputHooks input;
    input.cellAt = [this](int x, int y) { return CellAt(x, y); };
    input.targetAt = [this](int x, int y, GridCell cell) { return TargetAt(x, y, cell); };
    input.now = [this] { return m_hooks.now ? m_hooks.now() : 0.0; };
    // DragInput is given the gesture itself, so the gesture is made first; as the later member,
    // m_input is also destroyed first.
    m_input = std::make_unique<DragInput>(*m_gesture, std::move(input));
}

std::optional<GridCell> HeroGoalDrag::CellAt(int x, int y) const {
    if (!Terrain::HasSingleton() || !m_hooks.viewport) return std::nullopt;
    const std::optional<Vector3> point = m_shell.FloorPointAt(x, y, m_hooks.viewport());
    if (!point) return std::nullopt;
    const Terrain& terrain = Terrain::GetSingleton();
    return CellUnderPoint(terrain.GetRows(), terrain.GetColumns(), point->x, point->z);
}

bool HeroGoalDrag::OnHeroBody(int x, int y) const {
    const GameObject* hero = FindHero();
    if (!hero || !hero->GetBody() || !m_hooks.viewport) return false;
    const Vector3 at = hero->GetBody()->GetPos();
    const Viewport viewport = m_hooks.viewport();
    // The bounds start inside out, so the first projected corner replaces all four.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    const float half = kBodyWidth / 2.0f;
    for (const float dx : {-half, half})
        for (const float dz : {-half, half})
            for (const float dy : {0.0f, kBodyHeight}) {
                // The box rises from height 0, not from the body's own y; only x and z follow the
                // hero.
                const Vector3 p = Vec3Project(Vector3(at.x + dx, dy, at.z + dz), viewport, m_shell.ProjectionMatrix(),
                                              m_shell.ViewMatrix(), MatrixIdentity());
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
    // The pixel's centre is tested: pixel 100 counts as 100.5.
    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
    return px >= x0 && px <= x1 && py >= y0 && py <= y1;
}

DragTarget HeroGoalDrag::TargetAt(int x, int y, GridCell cell) const {
    const Movement* movement = HeroMovement();
    if (!movement || !Terrain::HasSingleton()) return DragTarget::kNone;
    const TerrainCanvas canvas;
    const std::optional<GridCell> hero = canvas.HeroCell();
    // The goal's rings are drawn while the route is searched or followed;
    // its mark while it has no route.
    std::optional<GridCell> goal;
    if (movement->GetMode() == MOVE_FollowPath || movement->GetMode() == MOVE_Searching) goal = canvas.GoalCell();
    // An unreachable goal replaces the one from the canvas; a negative row means there is none.
    if (m_hooks.unreachableGoal && m_hooks.unreachableGoal().row >= 0) goal = m_hooks.unreachableGoal();
    // On the hero's own cell the hero comes first (the rings of a goal
    // reached lie under its feet).
    if (hero && cell == *hero) return DragTarget::kHero;
    if (goal && cell == *goal) return DragTarget::kGoal;
    // The body on screen can cover cells other than the hero's own, so this test comes last and a
    // goal behind the hero can still be grabbed.
    if (OnHeroBody(x, y)) return DragTarget::kHero;
    return DragTarget::kNone;
}

void HeroGoalDrag::HoldGoal(GridCell cell) {
    Movement* movement = HeroMovement();
    if (!movement || !IsFloorCell(cell)) return;
    // The hero waits: it stands where it is while the route follows the
    // pointer, planned by its Movement alone.
    if (GameObject* hero = FindHero(); hero && hero->GetBody() && hero->GetBody()->GetSpeed() != 0.0f)
        movement->SetIdleSpeed();
    // Set only after the floor check, so a pointer over a wall leaves the last floor cell as the
    // held goal.
    m_heldGoal = cell;
    Terrain& terrain = Terrain::GetSingleton();
    // Clearing comes first; after SetColor it would wipe the new mark as well.
    terrain.ResetColors();
    terrain.SetColor(cell.row, cell.col, DEBUG_COLOR_BLUE);
    movement->SetGoal(cell.row, cell.col);
    FinishSearchNow(*movement);
}

void HeroGoalDrag::ReleaseGoal() {
    if (!IsFloorCell(m_heldGoal) || !Database::HasSingleton()) return;
    // The agent takes the goal as from a click on the cell's centre, and
    // the hero sets off along the route planned whole.
    const Vector3 centre = Terrain::GetSingleton().GetCoordinates(m_heldGoal.row, m_heldGoal.col);
    Database::GetSingleton().SendMsgToAllObjects(MSG_SetGoal, MSG_Data(centre));
    if (Movement* movement = HeroMovement()) FinishSearchNow(*movement);
    // With the cell cleared, another release without a new hold stops at the floor check.
    m_heldGoal = GridCell{-1, -1};
}

}  // namespace astar::front
