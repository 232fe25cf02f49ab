/*
 * Draws the inspector's windows into the current ImGui frame and keeps the state that outlives a
 * frame: placement, log rows, self-test session, frame times. Draw settles the display size and
 * panel first, because Place and the size callback both depend on them, then places, opens and
 * fills each window in turn. The rectangles recorded on the way answer later hit tests. A running
 * self-test session advances one step after the windows are built, so its progress shows in the
 * next frame.
 */
#include "monitor.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <set>
#include <string>

#include "snapshot/machine_snapshot.h"
#include "monitor_windows.h"

namespace astar::front {

using inspector::Rect;
using inspector::Window;

namespace {

// Our windows are laid out by the inspector, not restored from imgui.ini.
constexpr ImGuiWindowFlags kWindowFlags = ImGuiWindowFlags_NoSavedSettings;

const ImVec4 kSuccess(0.35f, 0.95f, 0.35f, 1.0f);
const ImVec4 kFailure(1.0f, 0.35f, 0.35f, 1.0f);

Rect ToRect(ImVec2 pos, ImVec2 size) { return {pos.x, pos.y, size.x, size.y}; }

}  // namespace

Inspector::Inspector() = default;
Inspector::~Inspector() = default;

// Answers from m_places, which Draw refills only while the inspector is visible; after hiding, it
// still holds the rectangles drawn last. The left and top edges belong to a window, the right and
// bottom edges do not.
bool Inspector::IsOverWindows(float x, float y) const {
    return std::any_of(m_places.begin(), m_places.end(),
                       [x, y](const WindowPlace& place) { return place.rect.Contains(x, y); });
}

// Must run just before the window's Begin, since the SetNextWindow calls apply to the next window
// begun. The first call for a window, or the first after a display change, uses the default place;
// later calls only correct where the user has put it.
void Inspector::Place(Window window, float width, float height, const Rect& panel) {
    const int index = static_cast<int>(window);
    Rect target{};
    bool set = false;
    if (!m_placed[index]) {
        target = inspector::DefaultWindowRect(window, width, height, panel);
        m_placed[index] = true;
        set = true;
    } else if (const ImGuiWindow* existing = ImGui::FindWindowByName(inspector::WindowTitle(window))) {
        // Where the window is now, after any drag in this frame's NewFrame.
        const Rect now = ToRect(existing->Pos, existing->SizeFull);
        // The full size is used because a collapsed window's current size is just its title bar.
        // Example: on a 1000 x 600 display with the panel at x 830, a 200 x 100 window at (700,
        // 50) overlaps the panel; moving left to 630 costs 70, moving below to 220 costs 170, so
        // it goes left.
        target = inspector::KeepClear(now, panel, width, height);
        set = target.x != now.x || target.y != now.y || target.width != now.width || target.height != now.height;
    }
    // Position and size are forced only when they have to change; forcing them otherwise would
    // serve no purpose, as ImGui already keeps the window where it was dragged.
    if (set) {
        ImGui::SetNextWindowPos(ImVec2(target.x, target.y), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(target.width, target.height), ImGuiCond_Always);
    }
    // A resize by hand stops at the panel and at the display's edges.
    ImGui::SetNextWindowSizeConstraints(
        ImVec2(60.0f, 40.0f), ImVec2(FLT_MAX, FLT_MAX),
        [](ImGuiSizeCallbackData* data) {
            // ImGui takes a plain function pointer here, so the lambda cannot capture; the
            // inspector comes in through UserData and the limits through its m_constraint members.
            const auto& self = *static_cast<const Inspector*>(data->UserData);
            const Rect& p = self.m_constraintPanel;
            ImVec2& size = data->DesiredSize;
            // At width 1000 a window at x 700 may grow to 300. The inner max keeps the 60 x 40
            // minimum even close to an edge.
            size.x = std::min(size.x, std::max(60.0f, self.m_constraintWidth - data->Pos.x));
            size.y = std::min(size.y, std::max(40.0f, self.m_constraintHeight - data->Pos.y));
            // Only a window that starts left of the panel and above its bottom edge can grow into
            // it sideways: with the panel at x 830, one at x 600 stops at width 230.
            if (data->Pos.x < p.x && data->Pos.y < p.Bottom()) size.x = std::min(size.x, p.x - data->Pos.x);
        },
        this);
}

void Inspector::Draw(const InspectorContext& context) {
    if (!m_visible) return;
    // Added after the visibility check, so the history holds only frames in which the inspector
    // was shown.
    m_frameTimes.Add(context.frameMilliseconds);
    // Without a size given, the display ImGui draws on.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float width = context.width > 0 ? static_cast<float>(context.width) : display.x;
    const float height = context.height > 0 ? static_cast<float>(context.height) : display.y;
    const Rect panel = context.panel.width > 0.0f ? context.panel : inspector::PanelRect(width, height);
    m_constraintPanel = panel;
    m_constraintWidth = width;
    m_constraintHeight = height;
    if (width != m_lastWidth || height != m_lastHeight) {
        // A new display size: the default arrangement again.
        std::fill(std::begin(m_placed), std::end(m_placed), false);
        m_lastWidth = width;
        m_lastHeight = height;
    }

    m_places.clear();
    // Cleared first, so the rectangle stays empty unless DrawSelfTests runs in this frame.
    m_selfTestButton = {};
    for (const Window window : inspector::kWindows) {
        Place(window, width, height, panel);
        const bool open = ImGui::Begin(inspector::WindowTitle(window), nullptr, kWindowFlags);
        m_places.push_back({window, ToRect(ImGui::GetWindowPos(), ImGui::GetWindowSize())});
        if (open) {
            switch (window) {
                case Window::kMachines: inspector::DrawMachinesBody(); break;
                case Window::kMessages: inspector::DrawMessagesBody(); break;
                case Window::kDebugLog: DrawLog(); break;
                case Window::kSearch: inspector::DrawSearchBody(m_frameTimes, context.measuredTimes, &m_comparison, context.threads); break;
                case Window::kSelfTests: DrawSelfTests(); break;
            }
        }
        // ImGui requires End for each Begin, even when Begin returned false for a collapsed
        // window.
        ImGui::End();
    }

    // One self-test run per frame, so that the demo's frame never waits for all nine.
    if (m_selfTests.IsRunning()) m_selfTests.Step();
}

void Inspector::DrawLog() {
    LogState& log = m_log;
    // While paused the rows stay as they were. Otherwise the log is copied only when its version
    // differs from the one stored, and the filtered rows are then marked stale.
    if (!log.paused) {
        const inspect::LogVersion version = inspect::CurrentLogVersion();
        if (!log.read || !(version == log.version)) {
            log.rows = inspect::SnapshotLog();
            log.version = version;
            log.read = true;
            log.shownValid = false;
        }
    }

    ImGui::SetNextItemWidth(150.0f);
    if (ImGui::BeginCombo("##object", log.objectLabel.c_str())) {
        // The objects to choose from: the live ones and any in the rows.
        std::set<std::pair<objectID, std::string>> objects;
        for (const inspect::ObjectSnapshot& object : inspect::SnapshotObjects())
            objects.insert({object.id, object.name});
        for (const inspect::LogRow& row : log.rows) objects.insert({row.object, row.objectName});
        if (ImGui::Selectable("every object", log.object == INVALID_OBJECT_ID)) {
            log.object = INVALID_OBJECT_ID;
            log.objectLabel = "every object";
        }
        for (const auto& [id, name] : objects) {
            const std::string label = name + " (" + std::to_string(id) + ")";
            if (ImGui::Selectable(label.c_str(), log.object == id)) {
                log.object = id;
                log.objectLabel = label;
            }
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputTextWithHint("##filter", "text to look for", log.filter, sizeof log.filter);
    ImGui::Checkbox("follow the newest", &log.follow);
    ImGui::SameLine();
    if (ImGui::Button(log.paused ? "resume" : "pause")) log.paused = !log.paused;
    ImGui::SameLine();
    const inspect::LogFilter filter{log.object, log.filter};
    // Filters again only after new rows, another object or changed text; the filter applied last
    // is kept for this comparison.
    if (!log.shownValid || filter.object != log.shownFilter.object || filter.text != log.shownFilter.text) {
        log.shown = inspect::FilterLog(log.rows, filter);
        log.shownFilter = filter;
        log.shownValid = true;
    }
    ImGui::Text("%zu of %zu entries%s", log.shown.size(), log.rows.size(), log.paused ? ", paused" : "");
    inspector::DrawLogTable(log.shown, log.follow && !log.paused);
}

void Inspector::DrawSelfTests() {
    const bool running = m_selfTests.IsRunning();
    ImGui::BeginDisabled(running);
    if (ImGui::Button("Run the nine self-tests")) m_selfTests.Start();
    ImGui::EndDisabled();
    // Reads the rectangle of the last item, so no other item may come between the button and this
    // line.
    m_selfTestButton = ToRect(ImGui::GetItemRectMin(), ImGui::GetItemRectSize());
    if (!m_selfTests.HasStarted()) {
        ImGui::TextWrapped("Each self-test machine runs in a fresh world of its own; the hero is not disturbed.");
        return;
    }
    if (running)
        ImGui::Text("running: %d of %d runs done", m_selfTests.GetFinishedRunCount(), m_selfTests.GetRunCount());
    else if (m_selfTests.AllPassed())
        ImGui::TextColored(kSuccess, "all passed");
    else
        ImGui::TextColored(kFailure, "not all passed");
    ImGui::Separator();
    // The text goes through "%s", so a percent sign in a result line is printed and not taken as a
    // format.
    for (const inspect::SelfTestResultLine& line : m_selfTests.GetLines())
        ImGui::TextColored(line.success ? kSuccess : kFailure, "%s", line.text.c_str());
}

}  // namespace astar::front
