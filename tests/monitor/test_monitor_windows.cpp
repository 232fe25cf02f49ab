// The inspector's windows, headless: hidden at first, the five windows when
// shown, placed off the button panel and inside the display at every size,
// kept there when moved or resized onto the panel, and never in the way of
// a left click on the floor.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/debug_output.h"
#include "headless_imgui.h"
#include "monitor.h"
#include "world/database.h"
#include "world/frame_driver.h"

namespace astar::test {
namespace {

using front::Inspector;
using front::InspectorContext;
using front::inspector::Rect;
using front::inspector::Window;
using front::inspector::WindowTitle;

// Draws the inspector into an off-screen ImGui and reads back where its windows landed. The tests
// run whole frames through HeadlessImGui and then find windows by title or through
// GetWindowPlaces. ExpectClear holds the rule most of them share: a window lies off the rectangle
// that Panel computes and inside the display. The display size goes both to HeadlessImGui and to
// the context made here, and the two must agree, or the checks would measure against the wrong
// edges.
InspectorContext Context(float width, float height) {
    InspectorContext context;
    context.width = static_cast<int>(width);
    context.height = static_cast<int>(height);
    context.frameMilliseconds = 16.7f;
    return context;
}

// The worlds' debug logs stay out of the test output.
class QuietOutput : public ::testing::Environment {
public:
    // The sink swallows the text, and it is set before the first test runs.
    void SetUp() override { SetDebugOutputSink([](std::string_view) {}); }
};
// The variable exists so that the registration runs during static initialization, before the tests
// start. GoogleTest takes ownership of the environment, so it must not be deleted here.
const auto* const kQuiet = ::testing::AddGlobalTestEnvironment(new QuietOutput);

// Top right corner: a width of 640 gives x from 470 to 640 and y from 0 to 220. Context() leaves
// the panel field unset, so the tests using it check the place the inspector assumes by itself.
Rect Panel(float width) { return {width - 170.0f, 0.0f, 170.0f, 220.0f}; }

// Reads ImGui's own window record, not the inspector's, so the checks see what was really laid
// out.
Rect RectOf(const ImGuiWindow* window) { return {window->Pos.x, window->Pos.y, window->Size.x, window->Size.y}; }

void ExpectClear(const Rect& r, float width, float height, const std::string& what) {
    EXPECT_FALSE(r.Overlaps(Panel(width))) << what << " covers the button panel";
    EXPECT_GE(r.x, 0.0f) << what;
    EXPECT_GE(r.y, 0.0f) << what;
    // The far edges get half a pixel of slack because they are sums of floats; the near edges get
    // none.
    EXPECT_LE(r.Right(), width + 0.5f) << what;
    EXPECT_LE(r.Bottom(), height + 0.5f) << what;
    // An empty rectangle could meet all the bounds above, so the size is checked as well.
    EXPECT_GT(r.width, 0.0f) << what;
    EXPECT_GT(r.height, 0.0f) << what;
}

TEST(InspectorWindows, AreHiddenAtFirstAndAHiddenInspectorTouchesNothing) {
    Inspector inspector;
    EXPECT_FALSE(inspector.IsVisible());
    // No ImGui context at all: a hidden inspector must not need one.
    inspector.Draw(Context(640, 480));
    // Created only after the first Draw, because that call has to work without a current ImGui
    // context.
    HeadlessImGui imgui(640, 480);
    imgui.Frame([&] { inspector.Draw(Context(640, 480)); });
    for (const Window window : front::inspector::kWindows)
        EXPECT_EQ(HeadlessImGui::Shown(WindowTitle(window)), nullptr) << WindowTitle(window);
    EXPECT_TRUE(inspector.GetWindowPlaces().empty());
}

TEST(InspectorWindows, ToggleShowsAndHidesTheFiveWindows) {
    HeadlessImGui imgui(640, 480);
    Inspector inspector;
    inspector.Toggle();
    EXPECT_TRUE(inspector.IsVisible());
    imgui.Frame([&] { inspector.Draw(Context(640, 480)); });
    // The titles are spelled out instead of taken from kWindows, so a renamed or dropped window
    // fails here.
    for (const char* title : {"Machines", "Messages", "Debug log", "Search", "Self-tests"})
        EXPECT_NE(HeadlessImGui::Shown(title), nullptr) << title;
    EXPECT_EQ(inspector.GetWindowPlaces().size(), 5u);
    inspector.Toggle();
    // Two frames pass before looking, since ImGui keeps some of a window's activity from the
    // previous frame.
    imgui.Frame([&] { inspector.Draw(Context(640, 480)); });
    imgui.Frame([&] { inspector.Draw(Context(640, 480)); });
    for (const char* title : {"Machines", "Messages", "Debug log", "Search", "Self-tests"})
        EXPECT_EQ(HeadlessImGui::Shown(title), nullptr) << title;
}

TEST(InspectorWindows, StayOffTheButtonPanelAndInsideTheDisplayAtEverySize) {
    HeadlessWorld world(true);  // something to show
    world.RunFrames(10);
    struct Size {
        float width, height;
    };
    // The smallest size is the tight one: at 420 by 320 the panel takes x from 250 and y up to
    // 220, which leaves a column 250 wide on the left and a strip 100 high below.
    for (const Size size : {Size{640, 480}, Size{800, 600}, Size{1280, 720}, Size{1920, 1080}, Size{420, 320}}) {
        // A new ImGui and a new inspector for each size, so no position carries over from the size
        // before.
        HeadlessImGui imgui(size.width, size.height);
        Inspector inspector;
        inspector.SetVisible(true);
        // Only the state after the third frame is checked, so a layout that is right at first and
        // then drifts would fail.
        for (int frame = 0; frame < 3; ++frame) imgui.Frame([&] { inspector.Draw(Context(size.width, size.height)); });
        const std::string at = std::to_string(static_cast<int>(size.width)) + "x" +
                               std::to_string(static_cast<int>(size.height));
        for (const Window window : front::inspector::kWindows) {
            const ImGuiWindow* shown = HeadlessImGui::Shown(WindowTitle(window));
            ASSERT_NE(shown, nullptr) << WindowTitle(window) << " at " << at;
            ExpectClear(RectOf(shown), size.width, size.height, std::string(WindowTitle(window)) + " at " + at);
        }
        // The inspector's recorded places have to keep the same rule as the windows ImGui reports.
        for (const auto& place : inspector.GetWindowPlaces())
            ExpectClear(place.rect, size.width, size.height, std::string("recorded ") + WindowTitle(place.window));
    }
}

TEST(InspectorWindows, AWindowMovedOrResizedOntoThePanelGoesBackOffIt) {
    HeadlessImGui imgui(800, 600);
    Inspector inspector;
    inspector.SetVisible(true);
    // ImGui finds a window by name only once it has been drawn, so the moves below need this frame
    // first.
    imgui.Frame([&] { inspector.Draw(Context(800, 600)); });
    // As a drag would leave them: one over the panel, one grown into it.
    ImGui::SetWindowPos("Search", ImVec2(700.0f, 50.0f));
    // The panel starts at x 630 here. A window 790 wide cannot fit beside it, so it has to shrink
    // or go below y 220.
    ImGui::SetWindowSize("Machines", ImVec2(790.0f, 300.0f));
    // Sticks out by 50 pixels on the left and leaves only 10 pixels of height above the bottom
    // edge.
    ImGui::SetWindowPos("Messages", ImVec2(-50.0f, 590.0f));
    // A single frame has to be enough to bring all three back.
    imgui.Frame([&] { inspector.Draw(Context(800, 600)); });
    for (const char* title : {"Search", "Machines", "Messages"})
        ExpectClear(RectOf(HeadlessImGui::Shown(title)), 800, 600, title);
}

TEST(InspectorWindows, KeepsTheirPlacesForAnyButtonPanelGiven) {
    HeadlessImGui imgui(1024, 768);
    Inspector inspector;
    inspector.SetVisible(true);
    InspectorContext context = Context(1024, 768);
    context.panel = {0.0f, 0.0f, 300.0f, 400.0f};  // somewhere else entirely
    for (int frame = 0; frame < 2; ++frame) imgui.Frame([&] { inspector.Draw(context); });
    for (const auto& place : inspector.GetWindowPlaces())
        EXPECT_FALSE(place.rect.Overlaps(context.panel)) << WindowTitle(place.window);
}

TEST(InspectorWindows, WithoutASizeGivenUseTheDisplayImGuiDrawsOn) {
    HeadlessImGui imgui(900, 700);
    Inspector inspector;
    inspector.SetVisible(true);
    imgui.Frame([&] { inspector.Draw(InspectorContext{}); });
    // Checked first, because the loop below would pass on an empty list.
    ASSERT_EQ(inspector.GetWindowPlaces().size(), 5u);
    for (const auto& place : inspector.GetWindowPlaces())
        ExpectClear(place.rect, 900, 700, WindowTitle(place.window));
}

// A point of the display that no inspector window and not the panel covers.
bool FindFloorPoint(const Inspector& inspector, float width, float height, float& x, float& y) {
    // Tries points 10 pixels apart, row by row. The loops run on the caller's x and y, so on
    // success these hold the point found; on failure they are left past the edges, as 1285 and 725
    // for 1280 by 720.
    for (y = 5.0f; y < height; y += 10.0f)
        for (x = 5.0f; x < width; x += 10.0f)
            if (!inspector.IsOverWindows(x, y) && !Panel(width).Contains(x, y)) return true;
    return false;
}

TEST(InspectorWindows, NeverTakeALeftClickOnTheFloorOutsideThem) {
    HeadlessImGui imgui(1280, 720);
    HeadlessWorld world(true);
    Inspector inspector;
    inspector.SetVisible(true);
    // The windows need one drawn frame before IsOverWindows has places to answer from.
    imgui.Frame([&] { inspector.Draw(Context(1280, 720)); });
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(FindFloorPoint(inspector, 1280, 720, x, y));

    // Press and release on the floor: never captured.
    imgui.MoveMouse(x, y);
    // Hover, press, hold and release, one frame each. ImGui works out WantCaptureMouse at the
    // start of a frame, so it is read after every one.
    for (const bool down : {false, true, true, false}) {
        imgui.SetButton(down);
        imgui.Frame([&] { inspector.Draw(Context(1280, 720)); });
        EXPECT_FALSE(ImGui::GetIO().WantCaptureMouse) << "at " << x << ", " << y;
    }

    // Over a window the click is the window's.
    const Rect machines = RectOf(HeadlessImGui::Shown("Machines"));
    imgui.MoveMouse(machines.x + machines.width / 2.0f, machines.y + machines.height / 2.0f);
    // ImGui decides what the mouse is over from windows already laid out, so the capture is read
    // after a second frame.
    imgui.Frame([&] { inspector.Draw(Context(1280, 720)); });
    imgui.Frame([&] { inspector.Draw(Context(1280, 720)); });
    EXPECT_TRUE(ImGui::GetIO().WantCaptureMouse);
    EXPECT_TRUE(inspector.IsOverWindows(machines.x + 1.0f, machines.y + 1.0f));
}

TEST(InspectorWindows, ShowTheRunningWorldEveryFrame) {
    HeadlessImGui imgui(1280, 720);
    HeadlessWorld world(true);
    Inspector inspector;
    inspector.SetVisible(true);
    // Sent once before the loop, so the world's reaction falls within the frames drawn below.
    Database::GetSingleton().SendMsgToAllObjects(MSG_SetGoal, MSG_Data(Vector3(0.8f, 0.0f, 0.8f)));
    for (int frame = 0; frame < 300; ++frame) {
        // The world advances before each drawing, so the windows are drawn from 300 successive
        // states.
        world.RunFrame();
        imgui.Frame([&] { inspector.Draw(Context(1280, 720)); });
    }
    const ImGuiWindow* log = HeadlessImGui::Shown("Debug log");
    ASSERT_NE(log, nullptr);
    // Each window drew something of its own.
    for (const char* title : {"Machines", "Messages", "Debug log", "Search", "Self-tests"})
        EXPECT_GT(HeadlessImGui::Shown(title)->DrawList->VtxBuffer.Size, 0) << title;
}

}  // namespace
}  // namespace astar::test
