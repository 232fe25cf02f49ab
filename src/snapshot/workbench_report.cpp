#include "snapshot/workbench_report.h"

#include <cstdio>
#include <cstdlib>

#include "core/output_file.h"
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

void AppendCell(std::string& out, const Terrain& terrain, GridCoord cell, bool asObject) {
    const FileCell file = terrain.GridCellToFile(cell);
    out += asObject ? "{\"x\": " : "[";
    out += std::to_string(file.x);
    out += asObject ? ", \"y\": " : ", ";
    out += std::to_string(file.y);
    out += asObject ? "}" : "]";
}

// The shortest text that reads back as the same double.
std::string Number(double value) {
    char text[32];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

void AppendMap(std::string& out, const Terrain& terrain) {
    out += "{\"name\": ";
    AppendJsonString(out, terrain.GetMapName());
    out += ", \"columns\": ";
    out += std::to_string(terrain.GetColumns());
    out += ", \"rows\": ";
    out += std::to_string(terrain.GetRows());
    out += ", \"lines\": [";
    bool first = true;
    for (const std::string& line : terrain.GetMapLines()) {
        if (!first) out += ", ";
        first = false;
        AppendJsonString(out, line);
    }
    out += "]}";
}

void AppendHero(std::string& out, const Terrain& terrain, const GameObject& hero) {
    out += "{";
    int row = -1, column = -1;
    const bool onGrid = hero.GetBody() && terrain.GetRowColumn(hero.GetBody()->GetPos(), &row, &column) &&
                        row >= 0 && column >= 0 && row < terrain.GetRows() && column < terrain.GetColumns();
    if (onGrid) {
        const FileCell cell = terrain.GridCellToFile(GridCoord{row, column});
        out += "\"x\": ";
        out += std::to_string(cell.x);
        out += ", \"y\": ";
        out += std::to_string(cell.y);
    } else {
        out += "\"x\": null, \"y\": null";
    }
    out += ", \"state\": ";
    const StateMachineManager* manager = hero.GetStateMachineManager();
    const StateMachine* machine = manager ? manager->GetStateMachine(STATE_MACHINE_QUEUE_0) : nullptr;
    if (machine)
        AppendJsonString(out, machine->GetStateName());
    else
        out += "null";
    out += "}";
}

void AppendRoute(std::string& out, const Terrain& terrain, const Movement& movement) {
    const PlanStatistics& plan = movement.GetPlanStatistics();
    const std::vector<GridCoord>& cells = movement.GetRouteCells();
    const bool found = plan.finished && plan.found && !cells.empty();
    out += "{\"found\": ";
    out += found ? "true" : "false";
    out += ", \"cells\": [";
    if (found) {
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) out += ", ";
            AppendCell(out, terrain, cells[i], false);
        }
    }
    out += "], \"cost\": ";
    out += found ? Number(plan.routeCost) : "null";
    out += ", \"expansions\": ";
    out += std::to_string(plan.method == PlanMethod::kAStar ? movement.GetExpansionCount() : 0);
    out += ", \"planner\": ";
    out += plan.method == PlanMethod::kFloydWarshall ? "\"floyd-warshall\"" : "\"astar\"";
    out += "}";
}

}  // namespace

std::string WorkbenchReportJson(const Terrain& terrain, const GameObject* hero) {
    std::string out = "{\"map\": ";
    AppendMap(out, terrain);
    out += ", \"hero\": ";
    const Movement* movement = hero ? hero->GetMovement() : nullptr;
    if (hero)
        AppendHero(out, terrain, *hero);
    else
        out += "null";
    out += ", \"goal\": ";
    if (movement && movement->HasLastPlan())
        AppendCell(out, terrain, movement->GetLastGoal(), true);
    else
        out += "null";
    out += ", \"route\": ";
    if (movement && movement->HasLastPlan())
        AppendRoute(out, terrain, *movement);
    else
        out += "null";
    out += "}\n";
    return out;
}

bool WriteWorkbenchReport(const std::string& path, std::string& error) {
    return WriteOutputFile(path, WorkbenchReportJson(Terrain::GetSingleton(), FindHero()), error);
}

}  // namespace astar::inspect
