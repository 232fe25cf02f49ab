// The Search window's table of every planner on the hero's query: one row
// each, in G's order, with the planner's own figures; under a fixed step
// no measured time, and the rows at once (the same picture every run).

#include <gtest/gtest.h>

#include <string>

#include "core/debug_output.h"
#include "headless_imgui.h"
#include "monitor_windows.h"
#include "path/movement.h"
#include "path/planners.h"
#include "snapshot/planner_comparison.h"
#include "terrain/terrain.h"
#include "world/database.h"
#include "world/frame_driver.h"
#include "world/game_object.h"
#include "world/world_commands.h"

namespace astar::test {
namespace {

// The text the Search window writes in one frame.
std::string SearchText(HeadlessImGui& imgui, inspect::PlannerComparison& comparison, bool measuredTimes,
                       bool threads = true) {
    front::inspector::FrameTimeHistory frames;
    std::string text;
    imgui.Frame([&] {
        ImGui::Begin("Search");
        ImGui::LogToBuffer();
        front::inspector::DrawSearchBody(frames, measuredTimes, &comparison, threads);
        text = GImGui->LogBuffer.c_str();
        ImGui::LogFinish();
        ImGui::End();
    });
    return text;
}

TEST(InspectorPlannerTable, ShowsEveryPlannerOnTheHerosQueryWithoutTimesUnderAFixedStep) {
    const DebugOutputSink previous = SetDebugOutputSink([](std::string_view) {});
    HeadlessImGui imgui(1280, 720);
    HeadlessWorld world(true);
    GoToNextMap();  // a map with walls
    FindHero()->GetMovement()->SetPlanner(PlannerKind::kJps);
    const Terrain& terrain = Terrain::GetSingleton();
    Database::GetSingleton().SendMsgToAllObjects(MSG_SetGoal, MSG_Data(terrain.GetCoordinates(17, 15)));
    world.RunFrames(3);
    inspect::PlannerComparison comparison;
    const std::string text = SearchText(imgui, comparison, false);
    SetDebugOutputSink(previous);

    const PlanStatistics& plan = FindHero()->GetMovement()->GetPlanStatistics();
    const inspect::PlannerQuery query = inspect::QueryOnTerrain(terrain, plan.start, plan.goal, PlanOptions{1.0f, 0});
    Planners<WallGrid> planners(query.grid);
    size_t at = text.find("planner");
    ASSERT_NE(at, std::string::npos) << text;
    for (const char* title : {"A*", "JPS", "Theta*", "Dijkstra", "Best-first"}) {
        at = text.find(title, at);
        ASSERT_NE(at, std::string::npos) << title << " in\n" << text;
    }
    for (PlannerKind kind : kPlannerCycle) {
        const PlanResult expected = planners.Plan(kind, plan.start, plan.goal, NoPainter(), query.options);
        char cost[32];
        std::snprintf(cost, sizeof cost, "%.4f", expected.cost);
        EXPECT_NE(text.find(cost), std::string::npos) << PlannerName(kind) << " " << cost << " in\n" << text;
        EXPECT_NE(text.find(std::to_string(expected.expansions)), std::string::npos) << PlannerName(kind);
    }
    EXPECT_EQ(text.find(" us"), std::string::npos) << text;
    EXPECT_EQ(comparison.GetRows().size(), std::size(kPlannerCycle));
}

// With measured times the window shows two times for the same query that
// measure different work: each says on screen what it measures.
TEST(InspectorPlannerTable, EachMeasuredTimeSaysWhatItMeasures) {
    const DebugOutputSink previous = SetDebugOutputSink([](std::string_view) {});
    HeadlessImGui imgui(1280, 720);
    HeadlessWorld world(true);
    GoToNextMap();
    Database::GetSingleton().SendMsgToAllObjects(MSG_SetGoal, MSG_Data(Terrain::GetSingleton().GetCoordinates(17, 15)));
    world.RunFrames(3);
    // Without threads the rows are planned in the frame that asks: at once.
    inspect::PlannerComparison comparison;
    const std::string text = SearchText(imgui, comparison, true, false);
    SetDebugOutputSink(previous);
    ASSERT_EQ(comparison.GetRows().size(), std::size(kPlannerCycle)) << text;
    // ImGui's log writes a wrapped text as one line.
    for (const char* note : {front::inspector::kHeroPlanningNote, front::inspector::kPlannerTimeNote})
        EXPECT_NE(text.find(note), std::string::npos) << note << " in\n" << text;
    const size_t planning = text.find("planning ");
    const size_t table = text.find("planner ");
    ASSERT_NE(planning, std::string::npos) << text;
    EXPECT_LT(planning, text.find(front::inspector::kHeroPlanningNote)) << "under the planning row";
    EXPECT_LT(table, text.find(front::inspector::kPlannerTimeNote)) << "under the table";
}

}  // namespace
}  // namespace astar::test
