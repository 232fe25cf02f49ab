/*
 * Draws the workbench window, where the user picks a planner and brush, paces the search, edits,
 * opens or generates maps and reads the route's figures. Data goes one way: the sections read
 * WorkbenchState and report a change through WorkbenchControls, so a choice shows once a later
 * state carries it. The window itself keeps its visibility and place, the typed path and the
 * settings for generating a map. After each control, Note records its rectangle under a label;
 * Draw empties that record at its start, so ItemRect knows just the controls drawn in the last
 * call.
 */
#include "workbench_window.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "path/grid_search.h"
#include "path/planner_title.h"

namespace astar::front {
namespace {

const ImVec4 kDim(0.6f, 0.6f, 0.6f, 1.0f);
const ImVec4 kFound(0.55f, 0.9f, 0.55f, 1.0f);
const ImVec4 kNotFound(1.0f, 0.6f, 0.4f, 1.0f);
// The weights offered for the estimate in A*: at 0 the estimate drops out, above 1 it counts for
// more than the cost so far. The list prints two decimals, enough to tell 1.01 from 1.00.
constexpr float kWeights[] = {0.0f, 1.0f, 1.01f, 1.2f, 1.5f, 2.0f};
constexpr float kWidth = 330.0f;
constexpr float kTop = 120.0f;  // below the text panel's settings and state lines

inspector::Rect ToRect(ImVec2 min, ImVec2 size) { return {min.x, min.y, size.x, size.y}; }

// The name is both the radio button's label and part of the key given to Note, as in "style maze".
const char* StyleName(MapStyle style) {
    switch (style) {
        case MapStyle::kMaze: return "maze";
        case MapStyle::kRooms: return "rooms";
        case MapStyle::kRandom: return "random";
        case MapStyle::kGameLike: return "game-like";
    }
    return "rooms";
}

}  // namespace

// The title labels the radio button and ends its Note key, as in "brush wall", so changing a title
// changes what ItemRect has to be asked for.
const char* PlainBrushTitle(PlainBrush brush) {
    switch (brush) {
        case PlainBrush::kGoal: return "goal";
        case PlainBrush::kWall: return "wall";
        case PlainBrush::kCost: return "dear ground";
        case PlainBrush::kErase: return "erase";
        case PlainBrush::kHero: return "hero";
    }
    return "goal";
}

// Built once, on the first call, and returned by reference. The last field says whether the
// estimate never exceeds the true cost. For one diagonal step Euclidean and octile give about
// 1.414 and Chebyshev 1, but Manhattan gives 2, which is too much.
const std::vector<HeuristicChoice>& HeuristicChoices() {
    static const std::vector<HeuristicChoice> choices = {
        {kHeuristicEuclidean, "Euclidean", true},
        {kHeuristicOctile, "octile", true},
        {kHeuristicManhattan, "Manhattan", false},
        {kHeuristicChebyshev, "Chebyshev", true},
    };
    return choices;
}

const char* PlannerDescription(PlannerKind planner) {
    switch (planner) {
        case PlannerKind::kAStar: return "cost so far + weighted estimate";
        case PlannerKind::kJps: return "A* jumping along straight runs";
        case PlannerKind::kTheta: return "any angle, by line of sight";
        case PlannerKind::kDijkstra: return "every way alike; shortest";
        case PlannerKind::kBestFirst: return "the estimate alone; quick";
        case PlannerKind::kJpsPlus: return "JPS, its jumps found first";
        case PlannerKind::kSubgoalGraph: return "A* over corner subgoals";
        case PlannerKind::kFloydWarshall: return "every route worked out first";
    }
    return "";
}

// Reads the rectangle of the last item ImGui was given, so it has to follow its control before
// anything else is submitted. A label used twice in a frame keeps the later rectangle.
void WorkbenchWindow::Note(const std::string& label) {
    m_items[label] = ToRect(ImGui::GetItemRectMin(), ImGui::GetItemRectSize());
}

// A control that was not drawn, because its section is closed or the window hidden, gives an empty
// rectangle, which contains no point.
inspector::Rect WorkbenchWindow::ItemRect(const std::string& label) const {
    const auto it = m_items.find(label);
    return it == m_items.end() ? inspector::Rect{} : it->second;
}

// The record of controls is emptied before the test for visibility, so a hidden window leaves
// neither old rectangles nor an old place behind. The sections are drawn inside Begin and End,
// each one only while its header is open.
void WorkbenchWindow::Draw(const WorkbenchState& state, WorkbenchControls& controls, float displayWidth,
                           float displayHeight, const inspector::Rect& keepClear) {
    m_items.clear();
    if (!m_visible) {
        m_rect = {};
        return;
    }
    // At the left, below the text panel, clear of the button panel.
    const inspector::Rect wanted{5.0f, kTop, kWidth, std::max(100.0f, displayHeight - kTop - 30.0f)};
    // On a 640 x 480 display the wish is 330 wide and 480 - 120 - 30 = 330 high. Its right edge at
    // 335 stays left of a button panel starting at 470, so KeepClear returns it unchanged.
    const inspector::Rect place = inspector::KeepClear(wanted, keepClear, displayWidth, displayHeight);
    // Position and size are set for the first frame shown and then left to the user, also after
    // closing and opening again. ImGui applies them to the next Begin, so they must come before
    // it.
    if (!m_placed) {
        ImGui::SetNextWindowPos(ImVec2(place.x, place.y));
        ImGui::SetNextWindowSize(ImVec2(place.width, place.height));
        m_placed = true;
    }
    // Tighter than ImGui's default, to show the tools on a 640 x 480 window.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4.0f, 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6.0f, 2.0f));
    // The close button clears m_visible through the pointer, and the next Draw takes the hidden
    // path. Begin returns false for a collapsed window, yet End and the style pops below are due
    // in either case.
    if (ImGui::Begin(kTitle, &m_visible, ImGuiWindowFlags_NoSavedSettings)) {
        if (ImGui::CollapsingHeader("Planner", ImGuiTreeNodeFlags_DefaultOpen)) DrawPlanner(state, controls);
        if (ImGui::CollapsingHeader("Brush", ImGuiTreeNodeFlags_DefaultOpen)) DrawBrush(state, controls);
        if (ImGui::CollapsingHeader("Search", ImGuiTreeNodeFlags_DefaultOpen)) DrawSearch(state, controls);
        if (ImGui::CollapsingHeader("Map", ImGuiTreeNodeFlags_DefaultOpen)) DrawMap(state, controls);
        if (ImGui::CollapsingHeader("Route", ImGuiTreeNodeFlags_DefaultOpen)) DrawRoute(state);
    }
    // Asks for the current window, so it has to stand before End; a collapsed window gives its
    // title bar.
    m_rect = ToRect(ImGui::GetWindowPos(), ImGui::GetWindowSize());
    ImGui::End();
    ImGui::PopStyleVar(2);
}

// The radio buttons and the Floyd-Warshall box work together: with the table on, no planner is
// marked. Weight and heuristic follow for A* without the table and are left out otherwise.
void WorkbenchWindow::DrawPlanner(const WorkbenchState& state, WorkbenchControls& controls) {
    for (const PlannerKind kind : kAllPlanners) {
        const std::string label = PlannerTitle(kind);
        if (ImGui::RadioButton(label.c_str(), state.planner == kind && !state.floydWarshall))
            controls.SetPlanner(kind);
        // Noted before the description is drawn, which would otherwise be the last item and give
        // its own rectangle.
        Note("planner " + std::string(PlannerName(kind)));
        ImGui::SameLine(125.0f);
        ImGui::TextColored(kDim, "%s", PlannerDescription(kind));
    }
    if (!state.preprocessing.empty()) {
        ImGui::PushTextWrapPos(0.0f);  // wrapped at the window's edge
        ImGui::TextColored(kDim, "%s", state.preprocessing.c_str());
        ImGui::PopTextWrapPos();
    }
    // The state is const, so ImGui toggles a copy and the new value goes out through the controls;
    // the other boxes and sliders here work alike.
    bool floyd = state.floydWarshall;
    if (ImGui::Checkbox("Floyd-Warshall table", &floyd)) controls.SetFloydWarshall(floyd);
    Note("floyd-warshall");
    if (state.planner != PlannerKind::kAStar || state.floydWarshall) return;
    char weight[16];
    std::snprintf(weight, sizeof weight, "%.2f", static_cast<double>(state.weight));
    ImGui::SetNextItemWidth(70.0f);
    if (ImGui::BeginCombo("weight", weight)) {
        for (const float w : kWeights) {
            std::snprintf(weight, sizeof weight, "%.2f", static_cast<double>(w));
            // Compares floats exactly, which holds for a weight that came from this list. One from
            // elsewhere, say 1.3, shows in the closed box but marks no entry.
            if (ImGui::Selectable(weight, w == state.weight)) controls.SetWeight(w);
            Note(std::string("weight ") + weight);
        }
        ImGui::EndCombo();
    }
    Note("weight");
    // Shown when the state's heuristic matches none of the choices.
    std::string current = "octile";
    for (const HeuristicChoice& h : HeuristicChoices())
        if (h.value == state.heuristic) current = h.name;
    ImGui::SameLine();
    ImGui::SetNextItemWidth(150.0f);
    if (ImGui::BeginCombo("##heuristic", current.c_str())) {
        for (const HeuristicChoice& h : HeuristicChoices()) {
            const std::string label =
                std::string(h.name) + (h.admissible ? "  (admissible)" : "  (not admissible)");
            if (ImGui::Selectable(label.c_str(), h.value == state.heuristic)) controls.SetHeuristic(h.value);
            Note("heuristic " + std::to_string(h.value));
        }
        ImGui::EndCombo();
    }
    Note("heuristic");
    for (const HeuristicChoice& h : HeuristicChoices())
        if (h.value == state.heuristic)
            ImGui::TextColored(h.admissible ? kDim : kNotFound, "%s",
                               h.admissible ? "admissible on these moves: the shortest route"
                                            : "not admissible: it overestimates diagonal steps");
}

void WorkbenchWindow::DrawBrush(const WorkbenchState& state, WorkbenchControls& controls) {
    ImGui::TextColored(kDim, "a plain left drag; Shift walls, Ctrl dear ground");
    for (const PlainBrush brush : kPlainBrushes) {
        // The first brush and erase each start a line; the others continue the one before.
        if (brush != kPlainBrushes[0] && brush != PlainBrush::kErase) ImGui::SameLine();
        if (ImGui::RadioButton(PlainBrushTitle(brush), state.brush == brush)) controls.SetBrush(brush);
        Note(std::string("brush ") + PlainBrushTitle(brush));
    }
    int cost = state.cost;
    ImGui::SetNextItemWidth(150.0f);
    if (ImGui::SliderInt("cost", &cost, 2, 9)) controls.SetCost(cost);
    Note("cost");
}

void WorkbenchWindow::DrawSearch(const WorkbenchState& state, WorkbenchControls& controls) {
    // The label changes with the state, so the control is noted under a fixed key that works for
    // both.
    if (ImGui::Button(state.paused ? "run" : "pause")) controls.RunOrPause();
    Note("run-pause");
    ImGui::SameLine();
    if (ImGui::Button("one step")) controls.OneStep();
    Note("one step");
    ImGui::SameLine();
    bool single = state.singleStep;
    if (ImGui::Checkbox("single step", &single)) controls.SetSingleStep(single);
    Note("single step");
    // The pace by powers of two: the slider moves the exponent.
    int exponent = 0;
    while ((1 << (exponent + 1)) <= state.pace && exponent < 12) ++exponent;
    char text[32];
    // The exponent found above is the largest whose power does not exceed the pace, within 0 to
    // 12: a pace of 100 gives 6, as 64 fits and 128 does not. The text replaces the slider's
    // number format, so the user reads "64 a frame" and not 6. The pace itself stays 100 until the
    // slider is moved.
    std::snprintf(text, sizeof text, "%d a frame", 1 << exponent);
    ImGui::SetNextItemWidth(150.0f);
    if (ImGui::SliderInt("nodes", &exponent, 0, 12, text)) controls.SetPace(1 << exponent);
    Note("pace");
    if (state.searching) ImGui::TextColored(kDim, state.paused ? "searching, paused" : "searching");
}

void WorkbenchWindow::DrawMap(const WorkbenchState& state, WorkbenchControls& controls) {
    ImGui::Text("%s, %d x %d", state.mapName.c_str(), state.columns, state.rows);
    if (ImGui::Button("previous")) controls.PreviousMap();
    Note("previous");
    ImGui::SameLine();
    if (ImGui::Button("next")) controls.NextMap();
    Note("next");
    ImGui::SameLine();
    if (ImGui::Button("save")) controls.SaveMap();
    Note("save");
    ImGui::SameLine();
    if (ImGui::Button("clear")) controls.ClearMap();
    Note("clear");
    // Greys the button out when there is nothing to undo. EndDisabled is due whether or not the
    // condition held, so it stands outside any test.
    ImGui::BeginDisabled(state.undo == 0);
    const std::string undo = "undo (" + std::to_string(state.undo) + ")";
    if (ImGui::Button(undo.c_str())) controls.Undo();
    Note("undo");
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(state.redo == 0);
    const std::string redo = "redo (" + std::to_string(state.redo) + ")";
    if (ImGui::Button(redo.c_str())) controls.Redo();
    Note("redo");
    ImGui::EndDisabled();
    // The result is kept so that the node can be noted whether open or closed, and before its
    // contents become the last item.
    const bool openShown = ImGui::TreeNode("open");
    Note("open list");
    if (openShown) {
        if (state.mapFiles.empty() && state.sampleMaps.empty())
            ImGui::TextColored(kDim, "no .map files in the working directory");
        for (const std::string& file : state.mapFiles) {
            if (ImGui::Selectable(file.c_str())) controls.OpenMap(file);
            Note("open " + file);
        }
        if (!state.sampleMaps.empty()) ImGui::TextColored(kDim, "sample maps");
        for (const std::string& name : state.sampleMaps) {
            // The hidden suffix gives a sample map another ImGui ID than a file of the same name
            // in the list above.
            const std::string label = name + "##sample";
            if (ImGui::Selectable(label.c_str())) controls.OpenSampleMap(name);
            Note("sample " + name);
        }
        if (state.canUpload) {
            if (ImGui::Button("upload a .map")) controls.UploadMap();
            Note("upload");
        }
        // A negative width leaves that many pixels free at the right edge, here for the button
        // beside the field.
        ImGui::SetNextItemWidth(-60.0f);
        const bool entered =
            ImGui::InputTextWithHint("##path", "a .map file", m_path, sizeof m_path, ImGuiInputTextFlags_EnterReturnsTrue);
        Note("path");
        ImGui::SameLine();
        // The button is tested first because the call also draws it: with entered in front,
        // pressing Enter would skip the call and the button would be missing for that frame. An
        // empty path opens nothing.
        if ((ImGui::Button("open") || entered) && m_path[0] != '\0') controls.OpenMap(m_path);
        Note("open");
        ImGui::TreePop();
    }
    const bool generateShown = ImGui::TreeNode("generate");
    Note("generate list");
    if (generateShown) {
        for (const MapStyle style : {MapStyle::kMaze, MapStyle::kRooms, MapStyle::kRandom, MapStyle::kGameLike}) {
            if (style != MapStyle::kMaze) ImGui::SameLine();
            // These settings live in the window and reach the controls together when the generate
            // button is pressed.
            if (ImGui::RadioButton(StyleName(style), m_generate.style == style)) m_generate.style = style;
            Note(std::string("style ") + StyleName(style));
        }
        ImGui::SetNextItemWidth(150.0f);
        // The logarithmic scale spreads the small sizes out, so that 8 to 64 is not squeezed into
        // a few pixels of a range up to 1024.
        ImGui::SliderInt("size", &m_generate.size, 8, 1024, "%d", ImGuiSliderFlags_Logarithmic);
        Note("size");
        if (m_generate.style == MapStyle::kRandom) {
            ImGui::SetNextItemWidth(150.0f);
            ImGui::SliderInt("density", &m_generate.density, 0, 60, "%d %%");
            Note("density");
        }
        // InputInt needs an int, so the unsigned seed goes through a copy; a negative entry such
        // as -5 becomes 0 instead of wrapping to a huge number.
        int seed = static_cast<int>(m_generate.seed);
        ImGui::SetNextItemWidth(150.0f);
        if (ImGui::InputInt("seed", &seed)) m_generate.seed = static_cast<unsigned>(std::max(0, seed));
        Note("seed");
        if (ImGui::Button("generate")) controls.Generate(m_generate);
        Note("generate");
        ImGui::TreePop();
    }
}

// Reports the route in the state and changes nothing. Length and cost appear only for a route that
// was found, while the expansions show even when the search is still running or has failed.
void WorkbenchWindow::DrawRoute(const WorkbenchState& state) {
    const WorkbenchRoute& route = state.route;
    if (!route.planned) {
        ImGui::TextColored(kDim, "no goal yet: click the floor");
        return;
    }
    ImGui::Text("planner      %s", route.planner.c_str());
    if (route.searching)
        ImGui::TextColored(kDim, "searching");
    else if (route.found)
        ImGui::TextColored(kFound, "found");
    else
        ImGui::TextColored(kNotFound, "no route");
    if (!route.why.empty()) ImGui::TextWrapped("%s", route.why.c_str());
    if (route.found) {
        ImGui::Text("length       %d cells", route.cells);
        ImGui::Text("cost         %.3f", route.cost);
    }
    ImGui::Text("expansions   %ld", route.expansions);
    // A count of zero is left out, so planners that report no scanned cells get no line for them.
    if (route.scanned > 0) ImGui::Text("scanned      %ld cells", route.scanned);
    if (route.measuredTime)
        ImGui::Text("planning     %.3f ms", route.milliseconds);
    else
        ImGui::TextColored(kDim, "planning time not shown under a fixed step");
}

}  // namespace astar::front
