// Dragging the hero and the goal, as a pointer's states with no window: the
// hero from floor cell to floor cell, the goal planned live or at rest by a
// slow planner, and a press that stays in its cell being a click.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/drag_gesture.h"

namespace astar::front {
namespace {

// Records what the gesture asks for, as text: "hero 1,2", "goal 1,2", "walk", "click 5,6".
class DragGestureTest : public ::testing::Test {
protected:
    DragGestureTest()
        : m_gesture(DragHooks{
              .isFloor = [this](GridCell c) { return c.row >= 0 && c.col >= 0 && c.row < 10 && c.col < 10 && c.col != 5; },
              .moveHero = [this](GridCell c) { m_calls.push_back("hero " + Name(c)); },
              .holdGoal = [this](GridCell c) { m_calls.push_back("goal " + Name(c)); },
              .releaseGoal = [this] { m_calls.push_back("walk"); },
              .click = [this](int x, int y) { m_calls.push_back("click " + std::to_string(x) + "," + std::to_string(y)); },
              .lastPlanMilliseconds = [this] { return m_planMs; },
          }) {}
    static std::string Name(GridCell c) { return std::to_string(c.row) + "," + std::to_string(c.col); }
    // Moves along a row of cells at one frame (1/60 s) each.
    void MoveAlong(int row, int fromCol, int toCol) {
        for (int col = fromCol; col <= toCol; ++col) {
            m_now += 1.0 / 60.0;
            m_gesture.Move(col * 10, row * 10, {row, col}, m_now);
        }
    }
    using Calls = std::vector<std::string>;
    DragGesture m_gesture;
    Calls m_calls;
    double m_planMs = 1.0;
    double m_now = 0.0;
};

TEST_F(DragGestureTest, TheHeroFollowsFloorCellsPassesOverAWallAndStandsWhereLetGo) {
    m_gesture.Press(DragTarget::kHero, 20, 30, {3, 2}, m_now);
    MoveAlong(3, 2, 7);  // column 5 is a wall
    m_gesture.Release(70, 30, {3, 7}, m_now);
    EXPECT_EQ(m_calls, (Calls{"hero 3,3", "hero 3,4", "hero 3,6", "hero 3,7"}));
    EXPECT_FALSE(m_gesture.IsActive());
}

TEST_F(DragGestureTest, AFastPlannerFollowsEveryCellAndTheHeroWalksOnRelease) {
    m_gesture.Press(DragTarget::kGoal, 0, 0, {1, 0}, m_now);
    MoveAlong(1, 0, 3);
    m_gesture.Move(31, 12, {1, 3}, m_now);  // within the same cell: nothing new
    m_gesture.Release(31, 12, {1, 3}, m_now);
    EXPECT_EQ(m_calls, (Calls{"goal 1,1", "goal 1,2", "goal 1,3", "walk"}));
}

TEST_F(DragGestureTest, ASlowPlannerPlansWhenThePointerRestsAndAtTheRelease) {
    m_planMs = 50.0;
    m_gesture.Press(DragTarget::kGoal, 0, 0, {2, 0}, m_now);
    MoveAlong(2, 0, 3);  // the first cell is planned; it was slow
    EXPECT_EQ(m_calls, (Calls{"goal 2,1"}));
    m_gesture.Tick(m_now + DragGesture::kRestSeconds / 2);
    EXPECT_EQ(m_calls, (Calls{"goal 2,1"}));
    m_gesture.Tick(m_now + DragGesture::kRestSeconds);
    EXPECT_EQ(m_calls, (Calls{"goal 2,1", "goal 2,3"}));
    MoveAlong(2, 4, 4);
    m_gesture.Release(40, 20, {2, 4}, m_now);
    EXPECT_EQ(m_calls, (Calls{"goal 2,1", "goal 2,3", "goal 2,4", "walk"}));
}

TEST_F(DragGestureTest, APressThatStaysInItsCellIsAClickOnTheHeroAndOnTheGoal) {
    for (const DragTarget target : {DragTarget::kHero, DragTarget::kGoal}) {
        m_calls.clear();
        m_gesture.Press(target, 40, 40, {4, 4}, m_now);
        m_gesture.Move(44, 43, {4, 4}, m_now);
        m_gesture.Release(45, 44, {4, 4}, m_now);
        EXPECT_EQ(m_calls, (Calls{"click 45,44"}));
    }
    // Leaving the cell and coming back is a drag, not a click.
    m_calls.clear();
    m_gesture.Press(DragTarget::kGoal, 40, 40, {4, 4}, m_now);
    m_gesture.Move(50, 40, {4, 5}, m_now);  // a wall: the goal stays
    m_gesture.Release(40, 40, {4, 4}, m_now);
    EXPECT_EQ(m_calls, (Calls{}));
}

}  // namespace
}  // namespace astar::front
