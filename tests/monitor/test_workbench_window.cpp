// The workbench window, headless: each control pressed with the mouse calls
// its control with the value shown, and the window shows the state it is
// given (no state of its own but the generator's choices and the path).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_imgui.h"
#include "path/grid_search.h"
#include "workbench_window.h"

namespace astar::front {
namespace {

// Every call as text: "planner jps", "weight 1.50", ...
class RecordingControls : public WorkbenchControls {
public:
    // Kept in call order. Tests clear it before a press and mostly compare the whole list, so an
    // extra call fails as well as a missing one.
    std::vector<std::string> calls;
    void SetPlanner(PlannerKind p) override { calls.push_back(std::string("planner ") + PlannerName(p)); }
    void SetFloydWarshall(bool on) override { calls.push_back(on ? "floyd on" : "floyd off"); }
    void SetWeight(float w) override {
        char text[32];
        // Two decimals make the text equal to the combo entry's label: 1.5 becomes "weight 1.50".
        std::snprintf(text, sizeof text, "weight %.2f", static_cast<double>(w));
        calls.push_back(text);
    }
    void SetHeuristic(int h) override { calls.push_back("heuristic " + std::to_string(h)); }
    void SetBrush(PlainBrush b) override { calls.push_back(std::string("brush ") + PlainBrushTitle(b)); }
    void SetCost(int c) override { calls.push_back("cost " + std::to_string(c)); }
    void RunOrPause() override { calls.push_back("run-pause"); }
    void OneStep() override { calls.push_back("one step"); }
    void SetPace(int p) override { calls.push_back("pace " + std::to_string(p)); }
    void SetSingleStep(bool on) override { calls.push_back(on ? "single on" : "single off"); }
    void PreviousMap() override { calls.push_back("previous"); }
    void NextMap() override { calls.push_back("next"); }
    void OpenMap(const std::string& path) override { calls.push_back("open " + path); }
    void OpenSampleMap(const std::string& name) override { calls.push_back("sample " + name); }
    void UploadMap() override { calls.push_back("upload"); }
    void SaveMap() override { calls.push_back("save"); }
    void ClearMap() override { calls.push_back("clear"); }
    void Undo() override { calls.push_back("undo"); }
    void Redo() override { calls.push_back("redo"); }
    // Style number, size and seed, as in "generate 0 64 1".
    void Generate(const GenerateRequest& r) override {
        calls.push_back("generate " + std::to_string(static_cast<int>(r.style)) + " " + std::to_string(r.size) + " " +
                        std::to_string(r.seed));
    }
};

// Holds a window, the state it shows and the recorder of its calls. The ImGui member is declared
// first, so it exists before the window and is destroyed after it. The recorder never changes the
// state, so a test that wants a press to have an effect sets m_state itself.
class WorkbenchWindowTest : public ::testing::Test {
protected:
    WorkbenchWindowTest() : m_imgui(1024.0f, 1400.0f) {
        m_window.SetVisible(true);
        m_state.mapName = "built-in 14";
        m_state.columns = m_state.rows = 20;
        // Counts above zero, so that the undo and redo buttons react to a press.
        m_state.undo = 2;
        m_state.redo = 1;
        m_state.mapFiles = {"arena.map", "maze.map"};
        m_state.sampleMaps = {"maze64", "rooms256"};
        m_state.canUpload = true;
        // ItemRect knows a control only after it has been drawn, so the first frame is run here.
        Frame();
    }
    // Draws m_state as it stands now; a change to it shows only after the next call. The panel
    // rectangle ends at the display's right edge, 854 + 170 = 1024.
    void Frame() {
        m_imgui.Frame([&] { m_window.Draw(m_state, m_controls, 1024.0f, 1400.0f, inspector::Rect{854, 0, 170, 240}); });
    }
    // A press and release on the control, `x` of its width from its left.
    void Click(const std::string& label, float x = 0.5f) {
        // The place comes from the last drawn frame, so an entry of a list can be clicked only
        // after an earlier click has opened that list.
        const inspector::Rect r = m_window.ItemRect(label);
        // A failed ASSERT leaves only this helper; the test goes on and fails at its own checks
        // too.
        ASSERT_GT(r.width, 0.0f) << label << " was not drawn";
        m_imgui.MoveMouse(r.x + r.width * x, r.y + r.height / 2.0f);
        // The pointer rests on the control for a frame before the press, so ImGui already sees it
        // as hovered.
        Frame();
        m_imgui.SetButton(true);
        Frame();
        m_imgui.SetButton(false);
        Frame();
        // One more frame after the release, so that a list opened by the click is laid out before
        // the next ItemRect.
        Frame();
    }
    // A press on the control's left end, dragged `dx` pixels, released.
    void Drag(const std::string& label, float dx) {
        const inspector::Rect r = m_window.ItemRect(label);
        ASSERT_GT(r.width, 0.0f) << label << " was not drawn";
        m_imgui.MoveMouse(r.x + 2.0f, r.y + r.height / 2.0f);
        Frame();
        m_imgui.SetButton(true);
        Frame();
        // Moved while the button is held, in a frame of its own. A `dx` of 400 ends 402 pixels
        // right of the control's left edge, and -400 ends 398 pixels left of it.
        m_imgui.MoveMouse(r.x + 2.0f + dx, r.y + r.height / 2.0f);
        Frame();
        m_imgui.SetButton(false);
        Frame();
    }
    test::HeadlessImGui m_imgui;
    WorkbenchWindow m_window;
    WorkbenchState m_state;
    RecordingControls m_controls;
};

TEST_F(WorkbenchWindowTest, EachControlCallsItsControlWithTheValueShown) {
    // Label pressed and call expected. The state is the same for every press: Floyd-Warshall is
    // off, so its press asks for on, while single step is on, so its press asks for off.
    const std::vector<std::pair<std::string, std::string>> presses = {
        {"planner jps", "planner jps"},     {"planner dijkstra", "planner dijkstra"},
        {"planner jps+", "planner jps+"},   {"planner sg", "planner sg"},
        {"floyd-warshall", "floyd on"},     {"brush wall", "brush wall"},
        {"brush hero", "brush hero"},       {"run-pause", "run-pause"},
        {"one step", "one step"},           {"single step", "single off"},
        {"previous", "previous"},           {"next", "next"},
        {"save", "save"},                   {"clear", "clear"},
        {"undo", "undo"},                   {"redo", "redo"},
    };
    for (const auto& [label, call] : presses) {
        m_controls.calls.clear();
        Click(label);
        EXPECT_EQ(m_controls.calls, std::vector<std::string>{call}) << label;
    }
    // The pace slider's right end is 4096 nodes a frame; its left end 1.
    m_controls.calls.clear();
    // Goes beyond the slider's end, where the value stops at its limit. A drag may report values
    // on the way, so only the last call is compared.
    Drag("pace", 400.0f);
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // recorded.
    ASSERT_FALSE(m_controls.calls.empty());
    EXPECT_EQ(m_controls.calls.back(), "pace 4096");
    // The window shows only what it is given, so the new pace has to be put into the state by
    // hand.
    m_state.pace = 4096;
    Frame();
    Drag("pace", -400.0f);
    EXPECT_EQ(m_controls.calls.back(), "pace 1");
    // A combo's list: the weight, then the heuristic.
    m_controls.calls.clear();
    // The first click opens the list and the second picks from it; only the pick may be recorded.
    Click("weight");
    Click("weight 1.50");
    Click("heuristic");
    Click("heuristic 3");
    EXPECT_EQ(m_controls.calls, (std::vector<std::string>{"weight 1.50", "heuristic 3"}));
    // The open list and the generator.
    m_controls.calls.clear();
    Click("open list");
    Click("open maze.map");
    // Pressed without opening the list again, so the entries have to stay drawn after a choice.
    Click("sample rooms256");
    Click("upload");
    Click("generate list");
    // Records nothing by itself: the window keeps the style until "generate" sends it as 0, with
    // its initial size 64 and seed 1.
    Click("style maze");
    Click("generate");
    EXPECT_EQ(m_controls.calls,
              (std::vector<std::string>{"open maze.map", "sample rooms256", "upload", "generate 0 64 1"}));
}

TEST_F(WorkbenchWindowTest, NothingToUndoOrRedoPressesNothingAndAHiddenWindowIsNotThere) {
    m_state.undo = m_state.redo = 0;
    Frame();
    m_controls.calls.clear();
    // Click still requires the button to be drawn, so with nothing to undo it must stay visible
    // and just not react.
    Click("undo");
    Click("redo");
    EXPECT_EQ(m_controls.calls, std::vector<std::string>{});
    // Hidden, the window draws nothing and nothing is over it.
    m_window.SetVisible(false);
    Frame();
    // An item that was not drawn in the last frame has zero width, which is also what Click tests
    // for.
    EXPECT_EQ(m_window.ItemRect("next").width, 0.0f);
    EXPECT_FALSE(m_window.IsOver(50.0f, 200.0f));
}

}  // namespace
}  // namespace astar::front
