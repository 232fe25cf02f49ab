#pragma once
// The workbench window: one Dear ImGui window, in the inspector's style,
// that shows the demo's tools with their state and sets them:
//   Planner  the five planners, each with a line saying what it does; for
//            A* its weight and heuristic (each heuristic marked admissible
//            or not on the hero's moves); Floyd-Warshall
//   Brush    what a plain left drag does: goal, wall, dear ground (cost
//            2..9), erase (plain floor), hero
//   Search   run or pause, one step, the pace (1..4096 nodes a frame on a
//            logarithmic slider), single step
//   Map      its name and size, previous and next, open (the .map files of
//            the working directory, the page's sample maps and an upload
//            of one's own in the browser, or a path), save, clear, undo and redo
//            with their counts, generate (maze, rooms, random with its
//            density, game-like; a size up to 1024 and a seed)
//   Route    always shown: planner, found or not (and why), cells, cost,
//            expansions, cells scanned (JPS), planning time
//
// The window reads a WorkbenchState each frame and changes nothing itself:
// every control calls WorkbenchControls, which the application implements
// with the same commands as the keys and buttons, so that the window, the
// panel and the keys always show one state.

#include <map>
#include <string>
#include <vector>

#include "monitor_layout.h"
#include "path/planner_result.h"
#include "shell/workbench_state.h"

namespace astar::front {

// "goal", "wall", "dear ground", "erase", "hero".
const char* PlainBrushTitle(PlainBrush brush);

// The heuristics the window offers, in order, with their names and whether
// they never overestimate on the hero's moves.
struct HeuristicChoice {
    int value;
    const char* name;
    bool admissible;
};
const std::vector<HeuristicChoice>& HeuristicChoices();
// A line on what a planner does.
const char* PlannerDescription(PlannerKind planner);

class WorkbenchWindow {
public:
    static constexpr const char* kTitle = "Workbench";

    // Builds the window into the current ImGui frame; nothing when hidden.
    // `keepClear` is the button panel, which the window never covers.
    void Draw(const WorkbenchState& state, WorkbenchControls& controls, float displayWidth, float displayHeight,
              const inspector::Rect& keepClear);

    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    void Toggle() { m_visible = !m_visible; }
    // The window as last drawn, and whether a point lies on it.
    inspector::Rect GetRect() const { return m_rect; }
    bool IsOver(float x, float y) const { return m_visible && m_rect.Contains(x, y); }
    // Where a control was drawn in the last frame, by its label (for tests
    // and scripts that press it); an empty rectangle when it was not.
    inspector::Rect ItemRect(const std::string& label) const;

private:
    void Note(const std::string& label);
    void DrawPlanner(const WorkbenchState& state, WorkbenchControls& controls);
    void DrawBrush(const WorkbenchState& state, WorkbenchControls& controls);
    void DrawSearch(const WorkbenchState& state, WorkbenchControls& controls);
    void DrawMap(const WorkbenchState& state, WorkbenchControls& controls);
    void DrawRoute(const WorkbenchState& state);

    bool m_visible = false;
    bool m_placed = false;
    inspector::Rect m_rect{};
    std::map<std::string, inspector::Rect> m_items;
    char m_path[512] = "";
    GenerateRequest m_generate;
};

}  // namespace astar::front
