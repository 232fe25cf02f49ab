/*
 * Turns button ids, keys and clicks into changes of the option shadows in m_options and messages
 * to the game objects. A value option changes its shadow first and then sends the new value, so
 * the receiver is told the state itself; the Floyd-Warshall message carries no value and acts as a
 * toggle. The planner takes another path, straight to the hero's Movement, and the camera button
 * stays inside the shell. The projection depends on both the window size and the chosen view, so a
 * change of either ends in ApplyProjection.
 */
#include "shell/shell.h"

#include <functional>
#include <numbers>
#include <thread>

#include "fsm/msg.h"
#include "platform/threads.h"
#include "shell/command_table.h"
#include "path/movement.h"
#include "path/planner_title.h"
#include "terrain/terrain.h"
#include "world/database.h"
#include "world/game_object.h"
#include "world/world_commands.h"

namespace astar::front {
namespace {

void SendToAll(MSG_Name name, const MSG_Data& data = MSG_Data()) {
    if (Database::HasSingleton()) Database::GetSingleton().SendMsgToAllObjects(name, data);
}

}  // namespace

Shell::Shell() : m_panel(PanelPlacement(kStartWidth, kStartHeight)) {
    m_camera.SetViewParams(StartView());
    m_camera.SetScalers(FirstPersonCamera::kDefaultRotationScaler, FirstPersonCamera::kDefaultMoveScaler);
    // The casts come before the division: 640 / 480 in integers would give an aspect of 1 instead
    // of 1.333.
    m_camera.SetProjParams(kFieldOfView, static_cast<float>(kStartWidth) / static_cast<float>(kStartHeight),
                           kNearPlane, kFarPlane);
    // The thread is detached because destroying a joinable std::thread ends the program. Nobody
    // waits for the job, so it must itself keep alive what it uses. Without threads
    // m_preprocessRun stays empty, which NextPlanner tests before handing it on.
    if constexpr (kPlatformHasThreads)
        m_preprocessRun = [](std::function<void()> job) { std::thread(std::move(job)).detach(); };
}

void Shell::OnGuiEvent(int controlId) {
    ShellOptions& o = m_options;
    switch (controlId) {
        case IDC_NEXT_MAP:
            if (Terrain::HasSingleton() && Database::HasSingleton()) GoToNextMap();
            break;
        case IDC_TOGGLE_CAMERA:
            // Flipped before the two calls below, since ApplyProjection reads the flag to choose
            // the field of view.
            o.g_bAngledView = !o.g_bAngledView;
            m_camera.SetViewParams(o.g_bAngledView ? AngledView() : StartView());
            ApplyProjection();
            break;
        case IDC_TOGGLE_WEIGHT:
            o.g_fHeuristicWeight = NextHeuristicWeight(o.g_fHeuristicWeight);
            SendToAll(MSG_SetHeuristicWeight, MSG_Data(o.g_fHeuristicWeight));
            break;
        case IDC_TOGGLE_HEURISTIC:
            // Any value but 0 goes back to 0, so a heuristic 2 or 3 set through SetHeuristicCalc
            // leaves for 0 at the next press, not for 1.
            o.g_iHeuristicCalc = o.g_iHeuristicCalc == 0 ? 1 : 0;
            SendToAll(MSG_SetHeuristicCalc, MSG_Data(o.g_iHeuristicCalc));
            break;
        case IDC_TOGGLE_SMOOTHING:
            o.g_bSmoothing = !o.g_bSmoothing;
            SendToAll(MSG_SetSmoothing, MSG_Data(o.g_bSmoothing));
            break;
        case IDC_TOGGLE_RUBBERBANDING:
            o.g_bRubberbanding = !o.g_bRubberbanding;
            SendToAll(MSG_SetRubberbanding, MSG_Data(o.g_bRubberbanding));
            break;
        case IDC_TOGGLE_AGENT_SPEED:
            o.g_iAgentSpeed = o.g_iAgentSpeed == 0 ? 1 : 0;
            SendToAll(MSG_SetAgentSpeed, MSG_Data(o.g_iAgentSpeed));
            break;
        case IDC_TOGGLE_SINGLE_STEP:
            o.g_bSingleStep = !o.g_bSingleStep;
            SendToAll(MSG_SetSingleStep, MSG_Data(o.g_bSingleStep));
            break;
        case IDC_FLOYD_WARSHALL:
            // The message first: the agent toggles its table, then the shadow follows.
            SendToAll(MSG_CalcFloydWarshall);
            o.g_bFloydWarshall = !o.g_bFloydWarshall;
            break;
        default:
            break;
    }
}

void Shell::OnKeyDown(Key key) {
    const Command* command = FindCommandByKey(key, kModNone);
    if (!command) return;
    if (command->id == CommandId::ResetHero) ResetHero();
    if (command->id == CommandId::NextPlanner) NextPlanner();
}

void Shell::ResetHero() { SendToAll(MSG_Reset); }

void Shell::NextPlanner() {
    // The next planner, for the hero's next search (the one under way goes
    // on with its own).
    m_options.planner = ::astar::NextPlanner(m_options.planner);
    // The choice above is kept in the shadow even when there is no hero to take it. FindHero may
    // give null and a hero may lack a Movement, so both are tested before GetMovement.
    if (Database::HasSingleton())
        if (GameObject* hero = FindHero(); hero && hero->HasMovement()) {
            Movement* movement = hero->GetMovement();
            // jps+ and sg preprocess the map on a thread of their own, JPS
            // planning meanwhile; without threads (the page), in the search.
            // The executor is given once (a new one would drop the builds
            // made so far); picking the planner then starts its build.
            if (NeedsPreprocessing(m_options.planner) && m_preprocessRun && !movement->HasPreprocessExecutor())
                movement->SetPreprocessExecutor(m_preprocessRun);
            movement->SetPlanner(m_options.planner);
        }
}

// The message carries the value that HeuristicOf returned, not the raw argument, so the shadow and
// the agent hold the same number.
void Shell::SetHeuristicCalc(int calc) {
    m_options.g_iHeuristicCalc = HeuristicOf(calc);
    SendToAll(MSG_SetHeuristicCalc, MSG_Data(m_options.g_iHeuristicCalc));
}

std::optional<Vector3> Shell::FloorPointAt(int x, int y, const Viewport& viewport) const {
    // Half a pixel is added to aim through the pixel's centre: pixel (0, 0) is picked at (0.5,
    // 0.5).
    return PickFloor(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, viewport, ViewMatrix(),
                     ProjectionMatrix());
}

void Shell::OnLeftClick(int x, int y, const Viewport& viewport) { OnGoalPicked(FloorPointAt(x, y, viewport)); }

void Shell::OnGoalPicked(const std::optional<Vector3>& floor) {
    // As PickGoal: a pixel without floor keeps the previous goal's x and z.
    m_options.g_vGoal = floor.value_or(Vector3(m_options.g_vGoal.x, 0.0f, m_options.g_vGoal.z));
    // Flattens a picked point too, whose y may be slightly off 0 after the ray arithmetic.
    m_options.g_vGoal.y = 0.0f;
    // Sent even when the pixel showed no floor; the agent then receives the previous goal's x and
    // z once more.
    SendToAll(MSG_SetGoal, MSG_Data(m_options.g_vGoal));
}

void Shell::OnReset(int width, int height) {
    // This test keeps m_height above zero for the division in ApplyProjection. The panel below is
    // still placed with the sizes as they came.
    if (width > 0 && height > 0) {
        m_width = width;
        m_height = height;
        ApplyProjection();
    }
    m_panel = PanelPlacement(width, height);
}

// Reads m_width, m_height and g_bAngledView, so it has to run after a change to any of them.
void Shell::ApplyProjection() {
    m_camera.SetProjParams(FieldOfViewFor(m_width, m_height, m_options.g_bAngledView),
                           static_cast<float>(m_width) / static_cast<float>(m_height), kNearPlane, kFarPlane);
}

std::vector<TextLine> Shell::PanelText(const std::vector<std::string>& workbenchLines) const {
    const bool terrain = Terrain::HasSingleton();
    const int mapIndex = terrain ? Terrain::GetSingleton().GetMapIndex() : 0;
    // The name stays empty for a built-in map and when there is no terrain; the index is then what
    // identifies the map.
    const std::string mapFile =
        terrain && !Terrain::GetSingleton().IsBuiltInMap() ? Terrain::GetSingleton().GetMapName() : std::string();
    return BuildPanelText(m_options, mapIndex, workbenchLines, mapFile);
}

Matrix4 FloorWorldMatrix() {
    constexpr float kPi = std::numbers::pi_v<float>;
    // The order matters: both rotations turn about the origin, so the shift to the middle comes
    // last. A corner at distance r on the x axis ends 0.707 r from the middle along both x and z,
    // which makes the sides run parallel to the axes.
    return MatrixMultiply(MatrixMultiply(MatrixRotationX(-kPi / 2.0f), MatrixRotationY(kPi / 4.0f)),
                          MatrixTranslation(0.5f, 0.0f, 0.5f));
}

}  // namespace astar::front
