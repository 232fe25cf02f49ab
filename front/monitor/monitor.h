#pragma once
// The live inspector: Dear ImGui windows that show, while the demo runs,
// what its state machines and its planner are doing.
//
//   Machines    every game object, its four queues, each machine's state and
//               substate, change counts, time in state and the state
//               variables of its current blocks with names and values
//   Messages    the router's pending messages: name, sender, receiver, time
//               left, scope, queue, timers with their period
//   Debug log   the stored log entries as a table, filtered by object and
//               text, following the newest entry or paused
//   Search      the current or last route's figures (expansions, open and
//               closed lists, route cells and cost, planning time, the
//               Floyd-Warshall table's build time) and a plot of frame times
//   Self-tests  a button that runs the nine self-test machines, each in a
//               fresh world of its own beside the running one
//
// Use, once per frame between ImGui::NewFrame() and ImGui::Render(), after
// the button panel has been built:
//
//   InspectorContext context;
//   context.width = W;                        // the display in pixels
//   context.height = H;
//   context.frameMilliseconds = lastFrameMs;  // for the frame-time plot
//   inspector.Draw(context);
//
// Hidden (the start), Draw returns at once and nothing is read from the
// world; shown, it copies what its open windows need from the world
// (src/snapshot) every frame. The windows are kept off the button panel
// (170 x 220 at the top-right corner) and inside the display; a left click
// outside them is not theirs (ImGui's io.WantCaptureMouse stays false).
//
// The demo's keys: F1 calls Toggle(); F12 saves a screenshot to the path
// NextScreenshotPath("", std::time(nullptr)) gives (screenshot_name.h).

#include <string>
#include <vector>

#include "frame_time_history.h"
#include "snapshot/log_rows.h"
#include "snapshot/planner_comparison.h"
#include "snapshot/selftest_session.h"
#include "monitor_layout.h"

namespace astar::front {

struct InspectorContext {
    int width = 0;                   // the display (back buffer) in pixels; 0: ImGui's display size
    int height = 0;
    float frameMilliseconds = 0.0f;  // the whole last frame, for the plot
    // False when the clock advances by a fixed step: the plot then gets the
    // step itself and the planning figures are counts, not measured times,
    // so that a run shows the same figures every time.
    bool measuredTimes = true;
    // False where the program runs no threads of its own (a browser page
    // without shared memory): the planner comparison is then planned in the
    // frame that asks for it.
    bool threads = true;
    // The button panel to keep clear; empty (width 0): 170 x 220 at the top-right corner.
    inspector::Rect panel{};
};

class Inspector {
public:
    Inspector();
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    // Builds the windows into the current ImGui frame; nothing when hidden.
    void Draw(const InspectorContext& context);

    bool IsVisible() const { return m_visible; }
    void Toggle() { m_visible = !m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

    // Where the windows were drawn in the last shown frame (collapsed ones
    // are their title bars), and whether a point lies on one of them.
    struct WindowPlace {
        inspector::Window window;
        inspector::Rect rect;
    };
    const std::vector<WindowPlace>& GetWindowPlaces() const { return m_places; }
    bool IsOverWindows(float x, float y) const;
    // The self-test button as last drawn (empty when its window is collapsed).
    inspector::Rect GetSelfTestButtonRect() const { return m_selfTestButton; }
    const inspect::SelfTestSession& GetSelfTests() const { return m_selfTests; }

private:
    struct LogState {
        char filter[128] = "";
        objectID object = INVALID_OBJECT_ID;  // INVALID_OBJECT_ID: every object
        bool follow = true;                   // keep the newest entry in view
        bool paused = false;                  // keep showing the rows as they were
        std::string objectLabel = "every object";  // the chosen object as the list names it
        // The log's rows as last read, and those the filter keeps; both are
        // made again only when the log or the filter has changed, not every frame.
        std::vector<inspect::LogRow> rows;
        inspect::LogVersion version;
        bool read = false;                    // rows holds a snapshot
        std::vector<inspect::LogRow> shown;
        inspect::LogFilter shownFilter;
        bool shownValid = false;
    };

    void Place(inspector::Window window, float width, float height, const inspector::Rect& panel);
    void DrawLog();
    void DrawSelfTests();

    bool m_visible = false;
    bool m_placed[inspector::kWindowCount] = {};
    float m_lastWidth = 0.0f, m_lastHeight = 0.0f;
    std::vector<WindowPlace> m_places;
    inspector::Rect m_selfTestButton{};
    inspector::Rect m_constraintPanel{};
    float m_constraintWidth = 0.0f, m_constraintHeight = 0.0f;
    inspector::FrameTimeHistory m_frameTimes;
    LogState m_log;
    inspect::SelfTestSession m_selfTests;
    inspect::PlannerComparison m_comparison;  // the Search window's table of every planner
};

}  // namespace astar::front
