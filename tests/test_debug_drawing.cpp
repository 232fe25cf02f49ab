// Debug drawing lists: colours, arrowheads and circles.
#include <gtest/gtest.h>

#include <cmath>

#include "draw/debug_drawing.h"
#include "test_support.h"

namespace astar {
namespace {

// The tests need no render device: they pass nullptr for it and inspect the recorded lines.
// GoogleTest builds a new fixture for each test, so the list starts empty.
class DebugDrawingTest : public ::testing::Test {
protected:
    DebugDrawing drawing;
    const Matrix4 identity{1.0f};
};

// Compares each component with a small tolerance, because computed points carry float rounding.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.y, b.y, 1e-6f);
    EXPECT_NEAR(a.z, b.z, 1e-6f);
}

// The shaft runs from x 0 to 0.1, and the head is a second line of three points: barb, tip, barb.
// The barbs lie 0.02 behind the tip, at x 0.08, and 0.01 to either side in z, at the same height.
TEST_F(DebugDrawingTest, ArrowheadOpensBackAlongTheLine) {
    drawing.DrawLine(nullptr, identity, Vector3(0, 0.01f, 0), Vector3(0.1f, 0.01f, 0), DEBUG_COLOR_RED, true);
    ASSERT_EQ(drawing.GetLines().size(), 2u);
    const auto& head = drawing.GetLines()[1].points;
    ASSERT_EQ(head.size(), 3u);
    ExpectNear(head[0], Vector3(0.08f, 0.01f, -0.01f));
    ExpectNear(head[1], Vector3(0.1f, 0.01f, 0.0f));
    ExpectNear(head[2], Vector3(0.08f, 0.01f, 0.01f));
    EXPECT_EQ(drawing.GetLines()[1].color.r, 1.0f);
}

// A line of no length has no direction to build a head from, and normalizing it would give NaN.
TEST_F(DebugDrawingTest, ZeroLengthArrowDrawsTheLineWithoutAHead) {
    drawing.DrawLine(nullptr, identity, Vector3(0.2f, 0.01f, 0.2f), Vector3(0.2f, 0.01f, 0.2f), DEBUG_COLOR_RED, true);
    ASSERT_EQ(drawing.GetLines().size(), 1u);
    for (const Vector3& p : drawing.GetLines()[0].points) EXPECT_FALSE(std::isnan(p.x));
}

TEST_F(DebugDrawingTest, CircleStartsOnItsRadiusAndRunsPastAFullTurn) {
    drawing.DrawCircle(nullptr, identity, Vector3(0.5f, 0.006f, 0.5f), 0.025f, DEBUG_COLOR_WHITE);
    ASSERT_EQ(drawing.GetLines().size(), 1u);
    const auto& points = drawing.GetLines()[0].points;
    ASSERT_EQ(points.size(), 24u);
    // The first point lies on the +x side: 0.5 + 0.025 = 0.525.
    ExpectNear(points[0], Vector3(0.525f, 0.006f, 0.5f));
    // The 23rd point is one step past the start: the first segment is drawn twice.
    EXPECT_GT(points[23].z, 0.5f);
}

// A single point is reported and adds no line. The null colour is reported too, but still yields
// opaque black, so callers get a usable value.
TEST_F(DebugDrawingTest, InvalidInputIsReported) {
    test::CheckCapture checks;
    const Vector3 one(0.0f);
    drawing.DrawLine(nullptr, &one, 1, identity, Rgba{1, 1, 1, 1}, false);
    const Rgba black = DebugDrawing::ToRgba(DEBUG_COLOR_NULL);
    EXPECT_EQ(checks.Messages(), (std::vector<std::string>{"DebugDrawing::DrawLine - Need at least 2 points",
                                                           "Color can't be DEBUG_COLOR_NULL"}));
    EXPECT_TRUE(drawing.GetLines().empty());
    EXPECT_EQ(black.r + black.g + black.b, 0.0f);
    EXPECT_EQ(black.a, 1.0f);
}

}  // namespace
}  // namespace astar
