/*
 * Turns copies of the running world into ImGui widgets: trees of objects, queues and machines, a
 * table of pending messages, the log table, and route figures with a plot of frame times. The
 * bodies for machines, messages and searches take a new snapshot at each call and draw straight
 * from it, while the log's rows and the planner comparison are handed in by the caller. Each body
 * submits into whatever ImGui window is current, so it has to run between that window's Begin and
 * End. Tree nodes and tables are closed just where they were opened, because ImGui expects no
 * closing call for one that returned false.
 */
#include "monitor_windows.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "snapshot/machine_snapshot.h"
#include "snapshot/message_snapshot.h"
#include "snapshot/search_snapshot.h"
#include "path/planner_title.h"
#include "terrain/terrain.h"

namespace astar::front::inspector {
namespace {

const ImVec4 kDim(0.6f, 0.6f, 0.6f, 1.0f);
const ImVec4 kHandled(0.55f, 0.9f, 0.55f, 1.0f);
const ImVec4 kNotHandled(1.0f, 0.6f, 0.4f, 1.0f);
// Shared by the tables of variables, pending messages and planners, whose columns fit their
// contents; the log table has flags of its own because its columns stretch.
constexpr ImGuiTableFlags kTableFlags =
    ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_Resizable | ImGuiTableFlags_SizingFixedFit;

// A negative number means there is no such state, whatever the name holds. Otherwise the number
// stands beside the name, so that states without a name can be told apart: an empty name with 3
// gives "(unnamed) (3)".
std::string StateText(const std::string& name, int number) {
    if (number < 0) return "none";
    return (name.empty() ? std::string("(unnamed)") : name) + " (" + std::to_string(number) + ")";
}

// Moves to the next column before it writes, so a row is filled by one call per column, from the
// left, after TableNextRow; leaving a call out shifts the later values. The text is not a format,
// so a percent sign in a name or value shows as it is.
void Cell(const char* text) {
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(text);
}
void Cell(const std::string& text) { Cell(text.c_str()); }

void DrawMachine(const inspect::MachineSnapshot& machine, int index) {
    // ImGui hides what follows ## but hashes the whole label into the node's ID. The index keeps
    // two machines of one type in a queue apart. The (current) mark is hashed too, so a machine
    // that turns from current to waiting becomes a new node with its own default.
    const std::string label = machine.type + (machine.current ? "  (current)" : "  (waiting)") + "##machine" +
                              std::to_string(index);
    // The current machine starts open and the waiting ones closed, until the user clicks. A closed
    // node needs no TreePop, so this return is balanced; past it, the TreePop at the end must be
    // reached.
    if (!ImGui::TreeNodeEx(label.c_str(), machine.current ? ImGuiTreeNodeFlags_DefaultOpen : 0)) return;
    ImGui::Text("state     %s", StateText(machine.stateName, machine.state).c_str());
    ImGui::Text("substate  %s", StateText(machine.substateName, machine.substate).c_str());
    if (machine.substate >= 0)
        ImGui::Text("time     %.2f s in state, %.2f s in substate", static_cast<double>(machine.timeInState),
                    static_cast<double>(machine.timeInSubstate));
    else
        ImGui::Text("time     %.2f s in state", static_cast<double>(machine.timeInState));
    ImGui::Text("changes  %d of state, %d in all", machine.stateChangeCount, machine.substateChangeCount);
    ImGui::Text("updates  %d since the last change", machine.updateCount);
    if (!machine.stateStack.empty()) {
        std::string stack;
        for (int state : machine.stateStack) stack += std::to_string(state) + " ";
        ImGui::Text("state stack: %s", stack.c_str());
    }
    if (machine.ccReceiver != INVALID_OBJECT_ID) ImGui::Text("carbon copies to %u", machine.ccReceiver);
    if (machine.variables.empty()) {
        ImGui::TextColored(kDim, "no state variables");
    } else if (ImGui::BeginTable("variables", 4, kTableFlags)) {
        ImGui::TableSetupColumn("variable");
        ImGui::TableSetupColumn("kind");
        ImGui::TableSetupColumn("value");
        ImGui::TableSetupColumn("block");
        ImGui::TableHeadersRow();
        for (const inspect::VariableRow& variable : machine.variables) {
            ImGui::TableNextRow();
            Cell(variable.name);
            Cell(variable.kind);
            Cell(variable.value);
            Cell(variable.substate ? "substate" : "state");
        }
        ImGui::EndTable();
    }
    ImGui::TreePop();
}

}  // namespace

// Walks the objects, their queues and the machines in each. The index runs on across objects and
// counts the machines drawn, so it tells them apart within a frame but is no lasting name for one:
// closing an earlier queue renumbers those after it.
void DrawMachinesBody() {
    const std::vector<inspect::ObjectSnapshot> objects = inspect::SnapshotObjects();
    if (objects.empty()) ImGui::TextColored(kDim, "no game objects");
    int index = 0;
    for (const inspect::ObjectSnapshot& object : objects) {
        // The id keeps the labels, and so the ImGui IDs, of two objects with the same name
        // different.
        const std::string label = object.name + " (" + std::to_string(object.id) + ")";
        if (!ImGui::TreeNodeEx(label.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
        if (object.hasBody)
            ImGui::Text("at (%.3f, %.3f), speed %.3f", static_cast<double>(object.position.x),
                        static_cast<double>(object.position.z), static_cast<double>(object.speed));
        if (object.markedForDeletion) ImGui::TextColored(kNotHandled, "marked for deletion");
        for (int q = 0; q < STATE_MACHINE_NUM_QUEUES; ++q) {
            const auto& machines = object.queues[static_cast<size_t>(q)].machines;
            // An empty queue gets a plain line instead of a node, so there is nothing to pop
            // before going on.
            if (machines.empty()) {
                ImGui::TextColored(kDim, "queue %d: empty", q);
                continue;
            }
            // The count is part of the label and so of the node's ID: when a queue grows from 1
            // machine to 2, ImGui sees a new node, which starts open.
            const std::string queueLabel = "queue " + std::to_string(q) + ": " + std::to_string(machines.size()) +
                                           (machines.size() == 1 ? " machine" : " machines");
            if (!ImGui::TreeNodeEx(queueLabel.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
            // The current machine first, then the ones waiting beneath it.
            for (auto it = machines.rbegin(); it != machines.rend(); ++it) DrawMachine(*it, index++);
            ImGui::TreePop();
        }
        ImGui::TreePop();
    }
}

void DrawMessagesBody() {
    const std::vector<inspect::PendingMessageRow> rows = inspect::SnapshotPendingMessages();
    ImGui::Text("%zu pending", rows.size());
    if (rows.empty()) return;
    if (!ImGui::BeginTable("pending", 8, kTableFlags | ImGuiTableFlags_ScrollY)) return;
    // Keeps the header in sight while the rows scroll. It depends on the ScrollY flag above and
    // has to come before the first row.
    ImGui::TableSetupScrollFreeze(0, 1);
    for (const char* column : {"message", "from", "to", "in (s)", "scope", "queue", "timer", "data"})
        ImGui::TableSetupColumn(column);
    ImGui::TableHeadersRow();
    char text[64];
    for (const inspect::PendingMessageRow& row : rows) {
        ImGui::TableNextRow();
        // Dims the whole row; the pop at the end of the loop tests the same flag, which keeps
        // ImGui's style stack balanced.
        if (row.expired) ImGui::PushStyleColor(ImGuiCol_Text, kDim);
        Cell(row.name);
        // IsItemHovered answers for the last item submitted, so this has to follow the name's cell
        // directly; one Cell later it would mean the sender.
        if (row.expired && ImGui::IsItemHovered()) ImGui::SetTooltip("its state has ended: dropped when due");
        Cell(std::to_string(row.sender));
        Cell(std::to_string(row.receiver));
        // One buffer can serve two columns because ImGui turns the text into draw data during the
        // call and does not keep the pointer.
        std::snprintf(text, sizeof text, "%.3f", static_cast<double>(row.timeLeft));
        Cell(text);
        Cell(row.scopeText);
        Cell(row.queueText);
        // A message that is no timer still gets its cell, left blank, or its data would slide into
        // the timer column. A period of 0.25 reads "every 0.25 s".
        if (row.timer)
            std::snprintf(text, sizeof text, "every %.3g s", static_cast<double>(row.period));
        else
            text[0] = '\0';
        Cell(text);
        Cell(row.data);
        if (row.expired) ImGui::PopStyleColor();
    }
    ImGui::EndTable();
}

// Draws the rows in the order given and formats just those the clipper asks for. While follow is
// set, every frame scrolls back to the end, so the user can look further up only with it off.
void DrawLogTable(const std::vector<inspect::LogRow>& rows, bool follow) {
    constexpr ImGuiTableFlags kLogFlags = ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg |
                                          ImGuiTableFlags_Resizable | ImGuiTableFlags_SizingStretchProp |
                                          ImGuiTableFlags_ScrollY;
    if (!ImGui::BeginTable("log", 6, kLogFlags)) return;
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("time", ImGuiTableColumnFlags_WidthFixed);
    // The stretched columns share the width the fixed ones leave, by weight: of 500 pixels, object
    // gets 100, state 150 and the event 250.
    ImGui::TableSetupColumn("object", ImGuiTableColumnFlags_WidthStretch, 1.0f);
    ImGui::TableSetupColumn("q", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableSetupColumn("state", ImGuiTableColumnFlags_WidthStretch, 1.5f);
    ImGui::TableSetupColumn("event or message", ImGuiTableColumnFlags_WidthStretch, 2.5f);
    ImGui::TableSetupColumn("handled", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableHeadersRow();
    // The clipper works out from the scroll position which rows are in view and leaves space for
    // the rest, so a long log costs little per frame. It relies on rows of equal height, so no
    // cell here may wrap.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows.size()));
    char text[32];
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const inspect::LogRow& row = rows[static_cast<size_t>(i)];
            ImGui::TableNextRow();
            std::snprintf(text, sizeof text, "%.3f", static_cast<double>(row.time));
            Cell(text);
            Cell(row.objectName + " (" + std::to_string(row.object) + ")");
            // A queue number outside the machine's queues is shown as a dash.
            Cell(row.queue >= 0 && row.queue < STATE_MACHINE_NUM_QUEUES ? std::to_string(row.queue) : "-");
            Cell(row.block);
            // A message carries its route behind its name, as in "Ping  3 -> 5  (timer)"; an entry
            // without one shows its event text alone.
            Cell(row.hasMessage ? row.event + "  " + std::to_string(row.sender) + " -> " +
                                      std::to_string(row.receiver) + (row.timer ? "  (timer)" : "")
                                : row.event);
            ImGui::TableNextColumn();
            ImGui::TextColored(row.handled ? kHandled : kNotHandled, "%s", row.handled ? "yes" : "no");
        }
    }
    // Puts the current position, by now below the last row, at the bottom edge (1.0). It has to
    // come after the clipper's loop and before EndTable, since a table with ScrollY scrolls in a
    // child window of its own.
    if (follow) ImGui::SetScrollHereY(1.0f);
    ImGui::EndTable();
}

// A const pointer at namespace scope has internal linkage by default; the extern declarations in
// the included header are what let other files use these two.
const char* const kHeroPlanningNote = "planning: the hero's own search, in its frames, painting";
const char* const kPlannerTimeNote = "time: each planner alone on a copy, memory made, nothing painted";

namespace {

void DimWrapped(const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, kDim);
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

// Heads the figures with the object, method and mode, and stops there while no route has been
// planned. The rows then depend on which planner did the work, whether it has finished and whether
// times may be shown.
void DrawSearchFigures(const inspect::SearchSnapshot& search, bool measuredTimes) {
    const PlanStatistics& plan = search.plan;
    ImGui::Text("%s: %s, %s", search.objectName.c_str(), search.method.c_str(), search.mode.c_str());
    if (plan.method == PlanMethod::kNone) {
        ImGui::TextColored(kDim, "no route planned yet");
        return;
    }
    if (!ImGui::BeginTable("figures", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) return;
    char text[96];
    // Each value is drawn before the call returns, so text can be filled again for the next row.
    const auto row = [](const char* name, const char* value) {
        ImGui::TableNextRow();
        Cell(name);
        Cell(value);
    };
    std::snprintf(text, sizeof text, "(%d, %d) to (%d, %d)", plan.start.row, plan.start.col, plan.goal.row,
                  plan.goal.col);
    row("cells", text);
    std::snprintf(text, sizeof text, "%ld", search.expansions);
    row("expansions", text);
    if (plan.plannedBy == PlannerKind::kAStar) {
        std::snprintf(text, sizeof text, "%d", search.openListSize);
        row("open list", text);
        std::snprintf(text, sizeof text, "%d", search.closedListSize);
        row("closed list", text);
    } else if (plan.plannedBy == PlannerKind::kJps && plan.finished) {
        // The other planners keep their lists to themselves; JPS counts the
        // cells it jumped over.
        std::snprintf(text, sizeof text, "%ld", plan.scanned);
        row("scanned", text);
    }
    // Finished is tested before found, so a search still under way is not reported as having no
    // route.
    if (!plan.finished)
        std::snprintf(text, sizeof text, "searching");
    else if (plan.found)
        std::snprintf(text, sizeof text, "%d cells, cost %.4f", plan.routeCells, plan.routeCost);
    else
        std::snprintf(text, sizeof text, "none: no route");
    row("route", text);
    // Four wordings: a route read from the Floyd-Warshall table has no search steps to name, and
    // without measured times no microseconds appear. A search of 3 steps in 120 us reads "120.0 us
    // in 3 steps", or "3 steps" under a fixed clock.
    if (plan.method == PlanMethod::kFloydWarshall && measuredTimes)
        std::snprintf(text, sizeof text, "%.1f us", plan.planningMicroseconds);
    else if (plan.method == PlanMethod::kFloydWarshall)
        std::snprintf(text, sizeof text, "from the table");
    else if (measuredTimes)
        std::snprintf(text, sizeof text, "%.1f us in %d step%s", plan.planningMicroseconds, plan.searchSteps,
                      plan.searchSteps == 1 ? "" : "s");
    else
        std::snprintf(text, sizeof text, "%d step%s", plan.searchSteps, plan.searchSteps == 1 ? "" : "s");
    row("planning", text);
    if (search.floydWarshallOn) {
        if (measuredTimes)
            std::snprintf(text, sizeof text, "%.0f us", plan.tableBuildMicroseconds);
        else
            std::snprintf(text, sizeof text, "built");
        row("table build", text);
    }
    // The switches that are on are appended to the weight and heuristic, as in "weight 1.5,
    // Euclidean, single step, smooth".
    std::snprintf(text, sizeof text, "weight %g, %s%s%s%s", static_cast<double>(search.heuristicWeight),
                  search.heuristicCalc == 0 ? "Euclidean" : "Cardinal/Intercardinal",
                  search.singleStep ? ", single step" : "", search.rubberbanding ? ", rubberband" : "",
                  search.smoothing ? ", smooth" : "");
    row("options", text);
    ImGui::EndTable();
    // The planners' table below times each planner alone: the two figures
    // measure different work, and say so.
    if (measuredTimes && plan.method != PlanMethod::kFloydWarshall) DimWrapped(kHeroPlanningNote);
}

// Every planner on the search's query, once the comparison has its rows.
void DrawPlannerTable(const inspect::SearchSnapshot& search, bool measuredTimes,
                      inspect::PlannerComparison& comparison, bool threads) {
    const PlanStatistics& plan = search.plan;
    // A route from the table or no route at all gives no query to compare, and the terrain must
    // exist before GetSingleton is called.
    if (plan.method != PlanMethod::kAStar || plan.start == kNoCell || !Terrain::HasSingleton()) return;
    const Terrain& terrain = Terrain::GetSingleton();
    // The key is what the rows depend on: both cells, the options, and the map by address and
    // revision. Building it is cheap, so it is made every frame and the query itself only when the
    // key is no longer current.
    inspect::PlannerQuery key;
    key.start = plan.start;
    key.goal = plan.goal;
    key.options = PlanOptions{search.heuristicWeight, search.heuristicCalc};
    key.terrain = &terrain;
    key.revision = terrain.GetRevision();
    if (!comparison.IsCurrent(key))
        comparison.Request(inspect::QueryOnTerrain(terrain, key.start, key.goal, key.options),
                           !measuredTimes || !threads);
    // Polled in every frame that gets here, after a possible request and before the rows are read.
    comparison.Poll();
    const inspect::PlannerQuery* shown = comparison.GetRowsQuery();
    ImGui::Separator();
    // The rows may still belong to an earlier query while the new one is being planned; they are
    // held back, so that old figures are not shown for the new cells.
    if (shown == nullptr || !shown->SameQuery(key)) {
        ImGui::TextColored(kDim, "every planner: planning ...");
        return;
    }
    if (!ImGui::BeginTable("planners", 6, kTableFlags)) return;
    for (const char* column : {"planner", "found", "cost", "cells", "expansions", "time"})
        ImGui::TableSetupColumn(column);
    ImGui::TableHeadersRow();
    char text[64];
    for (const inspect::PlannerRow& row : comparison.GetRows()) {
        ImGui::TableNextRow();
        std::string name = PlannerTitle(row.requested);
        // When another planner did the work in place of the one asked for, its title follows in
        // brackets.
        if (row.plannedBy != row.requested) name += std::string(" (") + PlannerTitle(row.plannedBy) + ")";
        Cell(name);
        Cell(row.found ? "yes" : "no");
        std::snprintf(text, sizeof text, "%.4f", row.cost);
        Cell(row.found ? text : "-");
        Cell(std::to_string(row.routeCells));
        Cell(std::to_string(row.expansions));
        std::snprintf(text, sizeof text, "%.1f us", row.microseconds);
        Cell(measuredTimes ? text : "-");
    }
    ImGui::EndTable();
    if (measuredTimes) DimWrapped(kPlannerTimeNote);
}

// Plots the stored frame times with their mean and range written over them. The scale starts at 0
// and ends a fifth above the largest value, but not below 1 ms: a maximum of 20 gives 24, a
// maximum of 0.5 gives 1. PlotLines takes a plain void pointer, hence the const_cast; the getter
// casts back to const and changes nothing.
void DrawFramePlot(const FrameTimeHistory& frameTimes) {
    ImGui::Separator();
    char overlay[96];
    std::snprintf(overlay, sizeof overlay, "frame %.2f ms (%.2f .. %.2f)", static_cast<double>(frameTimes.Mean()),
                  static_cast<double>(frameTimes.Min()), static_cast<double>(frameTimes.Max()));
    ImGui::PlotLines(
        "##frames",
        [](void* data, int i) { return static_cast<const FrameTimeHistory*>(data)->At(static_cast<size_t>(i)); },
        const_cast<FrameTimeHistory*>(&frameTimes), static_cast<int>(frameTimes.Count()), 0, overlay, 0.0f,
        std::max(frameTimes.Max() * 1.2f, 1.0f), ImVec2(ImGui::GetContentRegionAvail().x, 60.0f));
}

}  // namespace

// Draws the figures of each object that plans routes, then the frame plot, which appears even when
// there are none. The planners' table is added for the object named Hero1 alone, and not at all
// when comparison is null.
void DrawSearchBody(const FrameTimeHistory& frameTimes, bool measuredTimes, inspect::PlannerComparison* comparison,
                    bool threads) {
    const std::vector<inspect::SearchSnapshot> searches = inspect::SnapshotSearches();
    if (searches.empty()) ImGui::TextColored(kDim, "no object plans routes");
    for (const inspect::SearchSnapshot& search : searches) {
        // The tables inside have the same names for every object; the pushed id keeps their ImGui
        // IDs apart.
        ImGui::PushID(static_cast<int>(search.object));
        DrawSearchFigures(search, measuredTimes);
        if (comparison && search.objectName == "Hero1") DrawPlannerTable(search, measuredTimes, *comparison, threads);
        ImGui::PopID();
    }
    DrawFramePlot(frameTimes);
}

}  // namespace astar::front::inspector
