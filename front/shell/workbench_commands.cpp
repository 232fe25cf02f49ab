/*
 * Turns the workbench window's controls into presses of the command table's actions, and gathers
 * the window's state from the shell, the workbench, the terrain and the hero. Nothing shown is
 * cached here: each call reads the current values again, so presses made by key show up as well. A
 * setter for a cycling or toggling command compares the present value first and presses until it
 * matches, which relies on an action having taken effect when Invoke returns. What no command
 * covers goes to the hero's movement, the shell, the workbench or a hook, and an unset hook makes
 * its control do nothing.
 */
#include "shell/workbench_commands.h"

#include <algorithm>
#include <filesystem>

#include "agent/agent.h"
#include "fsm/msg.h"
#include "fsm/state_machine_manager.h"
#include "path/movement.h"
#include "path/planner_title.h"
#include "shell/edit_tools.h"
#include "shell/panel_text.h"
#include "shell/shell.h"
#include "terrain/terrain.h"
#include "world/body.h"
#include "world/database.h"
#include "world/game_object.h"
#include "world/world_commands.h"

namespace astar::front {
namespace {

// Null when there is no hero or it has no movement; callers must check.
Movement* HeroMovement() {
    GameObject* hero = FindHero();
    return hero && hero->HasMovement() ? hero->GetMovement() : nullptr;
}

// At most this many presses of a cycling key reach any of its values.
constexpr int kMaxPresses = 16;

}  // namespace

// An empty folder means the working directory. The extension must match exactly, so "a.MAP" is
// left out, and the names come back without their folder. Directory order is unspecified, hence
// the sort.
std::vector<std::string> MapFilesIn(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, code)) {
        if (entry.path().extension() == ".map" && entry.is_regular_file(code)) files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Pause is not a flag: it is read off the hero as a body at speed 0 while its agent is moving to a
// goal. A hero that stands with nothing to search and an empty path is therefore not paused.
bool WorkbenchCommands::IsPaused() {
    GameObject* hero = FindHero();
    if (!hero || !hero->GetBody() || !hero->HasMovement() || !hero->HasStateMachineManager()) return false;
    const StateMachine* agent = hero->GetStateMachineManager()->GetStateMachine(STATE_MACHINE_QUEUE_0);
    const Movement& movement = *hero->GetMovement();
    const bool underWay = movement.GetMode() == MOVE_Searching ||
                          (movement.GetMode() == MOVE_FollowPath && !movement.GetPath().empty());
    return agent && agent->GetState() == Agent::STATE_MoveToGoal && underWay && hero->GetBody()->GetSpeed() == 0.0f;
}

WorkbenchState WorkbenchCommands::State() const {
    const ShellOptions& o = m_shell.GetOptions();
    WorkbenchState s;
    s.planner = o.planner;
    // The note is asked for just when the chosen planner needs preprocessing; an empty note leaves
    // the field empty, without a bare title.
    if (const GameObject* hero = FindHero(); hero && hero->HasMovement() && NeedsPreprocessing(o.planner)) {
        const std::string note = PreprocessingNote(hero->GetMovement()->GetPreprocessPercent());
        if (!note.empty()) s.preprocessing = PlannerTitle(o.planner) + note;
    }
    s.floydWarshall = o.g_bFloydWarshall;
    s.weight = o.g_fHeuristicWeight;
    s.heuristic = HeuristicOf(o.g_iHeuristicCalc);
    s.brush = m_workbench.GetPlainBrush();
    s.cost = m_workbench.Brush();
    s.singleStep = o.g_bSingleStep;
    s.pace = m_workbench.Pace();
    s.undo = m_workbench.History().UndoCount();
    s.redo = m_workbench.History().RedoCount();
    s.mapFiles = MapFilesIn("");
    if (m_hooks.sampleMaps) s.sampleMaps = m_hooks.sampleMaps();
    s.canUpload = static_cast<bool>(m_hooks.upload);
    if (Terrain::HasSingleton()) {
        const Terrain& terrain = Terrain::GetSingleton();
        s.mapName = terrain.GetMapName();
        s.columns = terrain.GetColumns();
        s.rows = terrain.GetRows();
    }
    s.paused = IsPaused();
    const Movement* movement = HeroMovement();
    // Without a hero that moves, the route keeps its defaults (not planned) while the settings and
    // map above are still filled in.
    if (!movement) return s;
    s.searching = movement->GetMode() == MOVE_Searching;
    const PlanStatistics& plan = movement->GetPlanStatistics();
    WorkbenchRoute& r = s.route;
    r.planned = plan.method != PlanMethod::kNone;
    r.searching = r.planned && !plan.finished;
    r.found = plan.finished && plan.found;
    r.planner = plan.method == PlanMethod::kFloydWarshall ? "Floyd-Warshall" : PlannerTitle(plan.plannedBy);
    // Tells of a fall back, when another planner than the requested one did the work: JPS+ asked
    // and JPS used gives "JPS+ was preprocessing: JPS planned".
    if (plan.method == PlanMethod::kAStar && plan.requested != plan.plannedBy)
        r.why = plan.plannedBy == PlannerKind::kAStar
                    ? std::string(PlannerTitle(plan.requested)) + " needs uniform costs: A* planned"
                    : std::string(PlannerTitle(plan.requested)) + " was preprocessing: " +
                          PlannerTitle(plan.plannedBy) + " planned";
    // Comes after the fall back's note because the no-route line takes its place.
    if (plan.finished && !plan.found && m_hooks.noRoute) r.why = m_hooks.noRoute();
    r.cells = plan.routeCells;
    r.cost = plan.routeCost;
    r.expansions = movement->GetExpansionCount();
    r.scanned = plan.scanned;
    r.milliseconds = plan.planningMicroseconds / 1000.0;
    // An unset hook counts as measured time.
    r.measuredTime = !m_hooks.measuredTimes || m_hooks.measuredTimes();
    return s;
}

// Floyd-Warshall is switched off first, so that the planner chosen is not left beside it. The
// setting is tested before each press: a planner already chosen takes none, and kMaxPresses ends
// the loop for one the cycle never shows.
void WorkbenchCommands::SetPlanner(PlannerKind planner) {
    if (m_shell.GetOptions().g_bFloydWarshall) m_actions.Invoke(CommandId::FloydWarshall);
    for (int i = 0; i < kMaxPresses && m_shell.GetOptions().planner != planner; ++i)
        m_actions.Invoke(CommandId::NextPlanner);
}

// The command flips the setting, so it is invoked just when the setting differs; otherwise asking
// for "on" twice would turn it off.
void WorkbenchCommands::SetFloydWarshall(bool on) {
    if (m_shell.GetOptions().g_bFloydWarshall != on) m_actions.Invoke(CommandId::FloydWarshall);
}

void WorkbenchCommands::SetWeight(float weight) {
    for (int i = 0; i < kMaxPresses && m_shell.GetOptions().g_fHeuristicWeight != weight; ++i)
        m_actions.Invoke(CommandId::ToggleWeight);
}

// Both the wanted and the present value pass through HeuristicOf, so that they are compared as
// heuristics and not as raw settings. Two presses are enough: one to reach Euclidean, one more for
// the other heuristic H switches to.
void WorkbenchCommands::SetHeuristic(int heuristic) {
    const int wanted = HeuristicOf(heuristic);
    if (wanted == kHeuristicManhattan || wanted == kHeuristicChebyshev) {
        m_shell.SetHeuristicCalc(wanted);
        return;
    }
    // H for the two it switches between (from the others it comes to Euclidean first).
    for (int i = 0; i < 2 && HeuristicOf(m_shell.GetOptions().g_iHeuristicCalc) != wanted; ++i)
        m_actions.Invoke(CommandId::ToggleHeuristic);
}

void WorkbenchCommands::SetBrush(PlainBrush brush) { m_workbench.SetPlainBrush(brush); }

// The cost travels as the command's value, held to 1 .. 9: 0 becomes 1 and 12 becomes 9.
void WorkbenchCommands::SetCost(int cost) {
    CommandCall call;
    call.value = std::clamp(cost, 1, 9);
    m_actions.Invoke(CommandId::Brush, call);
}

void WorkbenchCommands::RunOrPause() {
    GameObject* hero = FindHero();
    if (!hero || !hero->HasMovement() || !Database::HasSingleton()) return;
    if (IsPaused()) {
        // The agent applies its speed again, as when the setting changes while it walks.
        Database::GetSingleton().SendMsgToAllObjects(MSG_SetAgentSpeed, MSG_Data(m_shell.GetOptions().g_iAgentSpeed));
    } else {
        // Also reached when nothing is under way, since IsPaused is false then too.
        hero->GetMovement()->SetIdleSpeed();
    }
}

void WorkbenchCommands::OneStep() {
    Movement* movement = HeroMovement();
    if (!movement) return;
    // A step is taken paused: the search grows by its pace, the hero waits.
    if (!IsPaused() && movement->GetMode() == MOVE_Searching) RunOrPause();
    // The mode is tested again because a hero that is walking or idle has no search to advance;
    // the call then does nothing.
    if (movement->GetMode() == MOVE_Searching) movement->RunSearch();
}

// The first loop stops at the first pace not below the wanted one. If the presses overshoot it,
// the second loop comes back down until the pace is no longer above it.
void WorkbenchCommands::SetPace(int pace) {
    const int wanted = std::clamp(pace, kSlowestPace, kFastestPace);
    for (int i = 0; i < kMaxPresses && m_workbench.Pace() < wanted; ++i) m_actions.Invoke(CommandId::PaceUp);
    for (int i = 0; i < kMaxPresses && m_workbench.Pace() > wanted; ++i) m_actions.Invoke(CommandId::PaceDown);
}

void WorkbenchCommands::SetSingleStep(bool on) {
    if (m_shell.GetOptions().g_bSingleStep != on) m_actions.Invoke(CommandId::ToggleSingleStep);
}

void WorkbenchCommands::PreviousMap() {
    // The cycle goes one way: round it to the map before.
    const int count = m_hooks.mapCount ? m_hooks.mapCount() : Terrain::kMapCount;
    // One press fewer than there are maps: with 5 maps, from map 2, four presses pass 3, 4 and 0
    // and end on 1. A count of 1 or less presses nothing.
    for (int i = 0; i + 1 < count; ++i) m_actions.Invoke(CommandId::NextMap);
}

void WorkbenchCommands::NextMap() { m_actions.Invoke(CommandId::NextMap); }

void WorkbenchCommands::OpenMap(const std::string& path) {
    if (m_hooks.openMap) m_hooks.openMap(path);
}

void WorkbenchCommands::OpenSampleMap(const std::string& name) {
    if (m_hooks.openSample) m_hooks.openSample(name);
}

// State sets canUpload from this same hook, so the window can tell beforehand whether the call
// does anything.
void WorkbenchCommands::UploadMap() {
    if (m_hooks.upload) m_hooks.upload();
}

void WorkbenchCommands::SaveMap() { m_actions.Invoke(CommandId::SaveMap); }
void WorkbenchCommands::ClearMap() { m_actions.Invoke(CommandId::ClearMap); }
void WorkbenchCommands::Undo() { m_actions.Invoke(CommandId::Undo); }
void WorkbenchCommands::Redo() { m_actions.Invoke(CommandId::Redo); }

// The request is handed on as it is; the ranges noted at GenerateRequest are not applied here.
void WorkbenchCommands::Generate(const GenerateRequest& request) {
    if (m_hooks.generate) m_hooks.generate(request);
}

}  // namespace astar::front
