/*
 * Describes the live terrain, the hero and its last plan as one JSON text, joined from the pieces
 * that small helpers return. WorkbenchReportJson finds the hero once and hands it and its Movement
 * down, writing null for what is absent, so all four keys appear whenever a terrain exists. Cells
 * are held as row and column and go through GridCellToFile on their way out, which keeps hero,
 * goal and route in the same coordinates.
 */
#include "snapshot/workbench_report.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/output_file.h"
#include "fsm/msg.h"
#include "fsm/state_machine.h"
#include "fsm/state_machine_manager.h"
#include "path/movement.h"
#include "snapshot/json_text.h"
#include "terrain/terrain.h"
#include "world/body.h"
#include "world/game_object.h"
#include "world/world_commands.h"

namespace astar::inspect {
namespace {

// The shortest text that reads back as the same double.
std::string Number(double value) {
    // Negative zero also compares equal to 0.0, so it comes out as "0" and not "-0".
    if (value == 0.0) return "0";
    char buffer[64];
    // to_chars ignores the locale, so the decimal sign is a point, as JSON requires.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string CellObject(const Terrain& terrain, GridCoord cell) {
    const FileCell file = terrain.GridCellToFile(cell);
    return "{\"x\": " + std::to_string(file.x) + ", \"y\": " + std::to_string(file.y) + "}";
}

std::string MapJson(const Terrain& terrain) {
    std::string text = "{\"name\": " + JsonString(terrain.GetMapName()) +
                       ", \"columns\": " + std::to_string(terrain.GetColumns()) +
                       ", \"rows\": " + std::to_string(terrain.GetRows()) + ",\n          \"lines\": [";
    const std::vector<std::string> lines = terrain.GetMapLines();
    for (size_t i = 0; i < lines.size(); ++i) {
        // The comma goes before each line but the first, which leaves none trailing.
        text += i ? ",\n            " : "\n            ";
        AppendJsonString(text, lines[i]);
    }
    return text + "]}";
}

std::string HeroJson(const Terrain& terrain, const GameObject& hero) {
    GridCoord cell{0, 0};
    if (const Body* body = hero.GetBody()) {
        // A position that maps to no cell falls back to row 0, column 0, as does a hero without a
        // body. The clamp then keeps the indices within the grid.
        if (!terrain.GetRowColumn(body->GetPos(), &cell.row, &cell.col)) cell = GridCoord{0, 0};
        cell.row = std::clamp(cell.row, 0, terrain.GetRows() - 1);
        cell.col = std::clamp(cell.col, 0, terrain.GetColumns() - 1);
    }
    // Stays an empty string when the hero has no manager or no machine on queue 0.
    const char* state = "";
    if (const StateMachineManager* manager = hero.GetStateMachineManager())
        if (const StateMachine* machine = manager->GetStateMachine(STATE_MACHINE_QUEUE_0)) state = machine->GetStateName();
    const FileCell file = terrain.GridCellToFile(cell);
    return "{\"x\": " + std::to_string(file.x) + ", \"y\": " + std::to_string(file.y) +
           ", \"state\": " + JsonString(state) + "}";
}

std::string RouteJson(const Terrain& terrain, const Movement& movement) {
    const PlanStatistics& plan = movement.GetPlanStatistics();
    // A finished search without a route is not null: it gives "found": false with cost 0.
    if (!movement.HasLastPlan() || !plan.finished) return "null";
    std::string cells = "[";
    const std::vector<GridCoord>& route = movement.GetRouteCells();
    for (size_t i = 0; i < route.size(); ++i) {
        const FileCell file = terrain.GridCellToFile(route[i]);
        cells += (i ? ", [" : "[") + std::to_string(file.x) + ", " + std::to_string(file.y) + "]";
    }
    cells += "]";
    // A table route reports 0 expansions without asking the movement's counter.
    const bool table = plan.method == PlanMethod::kFloydWarshall;
    return std::string("{\"found\": ") + (plan.found ? "true" : "false") + ", \"cells\": " + cells +
           ", \"cost\": " + Number(plan.found ? plan.routeCost : 0.0) +
           ", \"expansions\": " + std::to_string(table ? 0 : movement.GetExpansionCount()) +
           ", \"planner\": " + (table ? "\"floyd-warshall\"" : "\"astar\"") + "}";
}

}  // namespace

std::string WorkbenchReportJson() {
    if (!Terrain::HasSingleton()) return "null\n";
    const Terrain& terrain = Terrain::GetSingleton();
    std::string text = "{\"map\": " + MapJson(terrain) + ",\n";
    const GameObject* hero = FindHero();
    const Movement* movement = hero ? hero->GetMovement() : nullptr;
    text += " \"hero\": " + (hero ? HeroJson(terrain, *hero) : std::string("null")) + ",\n";
    // A missing hero or Movement is treated like a missing goal, so both write null.
    const GridCoord goal = movement ? movement->GetLastGoal() : kNoCell;
    text += " \"goal\": " + (goal == kNoCell ? std::string("null") : CellObject(terrain, goal)) + ",\n";
    text += " \"route\": " + (movement ? RouteJson(terrain, *movement) : std::string("null")) + "}\n";
    return text;
}

bool WriteWorkbenchReport(const std::string& path, std::string& error) {
    return WriteTextFile(path, WorkbenchReportJson(), error);
}

}  // namespace astar::inspect
