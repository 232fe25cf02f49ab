#include "agent/agent.h"

#include "fsm/state_machine_language.h"
#include "path/movement.h"
#include "terrain/terrain.h"
#include "world/game_object.h"

namespace astar {

Movement& Agent::GetMovement() const { return *GetOwner()->GetMovement(); }

void Agent::ApplySpeed() {
    if (m_agentSpeed == kSpeedJog)
        GetMovement().SetJogSpeed();
    else
        GetMovement().SetWalkSpeed();
}

void Agent::SetGoalPoint(const Vector3& point) {
    Terrain& terrain = Terrain::GetSingleton();
    int row = -1;
    int column = -1;
    if (!terrain.GetRowColumn(point, &row, &column)) return;
    // A point exactly on the far edge maps to an index past the grid, and one
    // beside a grid that is not square to one before or past it.
    if (row < 0 || row >= terrain.GetRows() || column < 0 || column >= terrain.GetColumns()) return;
    if (terrain.IsWall(row, column)) return;
    terrain.ResetColors();
    terrain.SetColor(row, column, DEBUG_COLOR_BLUE);
    // The speed first: the Movement does not advance a search while it is 0.
    ApplySpeed();
    GetMovement().SetGoal(row, column);
    ChangeState(STATE_MoveToGoal);
}

bool Agent::States(StateMachineEvent event, MSG_Object* msg, int state, int substate) {
    BeginStateMachine

        OnMsg(MSG_Reset)
            // Carried out by the manager at its next update.
            ResetStateMachine();

        OnMsg(MSG_SetHeuristicWeight)
            GetMovement().SetHeuristicWeight(msg->GetFloatData());

        OnMsg(MSG_SetHeuristicCalc)
            GetMovement().SetHeuristicCalc(msg->GetIntData());

        OnMsg(MSG_SetSmoothing)
            GetMovement().SetSmoothing(msg->GetBoolData());

        OnMsg(MSG_SetRubberbanding)
            GetMovement().SetRubberbanding(msg->GetBoolData());

        OnMsg(MSG_SetAgentSpeed)
            // Takes effect at the next goal; STATE_MoveToGoal applies it at once.
            m_agentSpeed = msg->GetIntData();

        OnMsg(MSG_SetSingleStep)
            GetMovement().SetSingleStep(msg->GetBoolData());

        OnMsg(MSG_CalcFloydWarshall)
            GetMovement().CalcFloydWarshall();

        OnMsg(MSG_MapChange)
            // The state and a route being walked stay; the next goal plans on the new map.
            GetMovement().RecalcFloydWarshall();

        OnMsg(MSG_SetGoal)
            SetGoalPoint(msg->GetVector3Data());

    DeclareState(STATE_Initialize)

        OnEnter
            GetMovement().SetIdleSpeed();

    DeclareState(STATE_MoveToGoal)

        OnEnter
            // Nothing beyond the log entry: the Movement is already planning.

        OnMsg(MSG_Arrived)
            ChangeState(STATE_Idle);

        OnMsg(MSG_SetAgentSpeed)
            m_agentSpeed = msg->GetIntData();
            ApplySpeed();

    DeclareState(STATE_Idle)

        OnEnter
            GetMovement().SetIdleSpeed();

    EndStateMachine
}

}  // namespace astar
