// The button table, the panel's place and the weight button's cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "shell/controls.h"
#include "shell/keys.h"
#include "shell/shell_options.h"

namespace astar::front {
namespace {

TEST(ShellControls, NineButtonsWithTheirCaptionsHotkeysAndRows) {
    struct Row {
        int id;
        const char* caption;
        int hotkey;
        int y;
    };
    // The numbers are written out rather than taken from the named constants, so a renumbered id
    // or a moved button fails here. A hotkey is the code of the capital letter, 78 for N, and 0
    // means none. Rows are 26 apart, a height of 24 and a gap of 2: 10 + 8 * 26 = 218.
    const Row rows[] = {
        {13, "(N)ext Map", 78, 10},
        {14, "Toggle (C)amera", 67, 36},
        {15, "Toggle (W)eight)", 87, 62},
        {16, "Toggle (H)euristic", 72, 88},
        {17, "Toggle (S)moothing", 83, 114},
        {18, "Toggle (R)ubberbanding", 82, 140},
        {19, "Toggle (A)gent Speed", 65, 166},
        {20, "Toggle Single Ste(p)", 80, 192},
        {21, "Floyd-Warshall", 0, 218},
    };
    const auto& table = ButtonTable();
    // Stops the test on a mismatch, since the loop uses one index for both tables.
    ASSERT_EQ(table.size(), std::size(rows));
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(rows[i].caption);
        EXPECT_EQ(table[i].id, rows[i].id);
        EXPECT_EQ(std::string(table[i].caption), rows[i].caption);
        EXPECT_EQ(table[i].hotkey, rows[i].hotkey);
        EXPECT_EQ(table[i].x, 45);
        EXPECT_EQ(table[i].y, rows[i].y);
        EXPECT_EQ(table[i].width, 120);
        EXPECT_EQ(table[i].height, 24);
    }
}

TEST(ShellControls, AHotkeyIsTheLetterInParenthesesAndFindsItsButton) {
    for (const ButtonSpec& button : ButtonTable()) {
        SCOPED_TRACE(button.caption);
        // Floyd-Warshall has no letter in parentheses, and it must be the only button without a
        // hotkey.
        if (button.hotkey == 0) {
            EXPECT_EQ(button.id, IDC_FLOYD_WARSHALL);
            continue;
        }
        const std::string caption = button.caption;
        const size_t open = caption.find('(');
        ASSERT_NE(open, std::string::npos);
        // The letter may be small in the caption: "Ste(p)" gives 'p', which becomes 80. The cast
        // is needed because toupper is undefined for negative char values.
        EXPECT_EQ(std::toupper(static_cast<unsigned char>(caption[open + 1])), button.hotkey);
        ASSERT_NE(FindButtonByHotkey(button.hotkey), nullptr);
        // Getting the same button back also shows that no two buttons share a hotkey, as the
        // lookup could return just one of them.
        EXPECT_EQ(FindButtonByHotkey(button.hotkey)->id, button.id);
    }
    // Zero marks a button without a hotkey, so it must not find the Floyd-Warshall button that
    // stores it.
    EXPECT_EQ(FindButtonByHotkey(0), nullptr);
    EXPECT_EQ(FindButtonByHotkey(KeyCode(Key::F10)), nullptr);
    EXPECT_EQ(FindButtonByHotkey(KeyCode(Key::F)), nullptr);
}

TEST(ShellControls, PanelSitsAgainstTheRightEdgeForEveryBackBufferSize) {
    struct Case {
        int width, height;
        int x;
    };
    // The panel is 170 wide, so x is the width less 170: 640 gives 470, and a window of exactly
    // 170 gives 0. The height plays no part.
    const Case cases[] = {{640, 480, 470}, {800, 450, 630}, {1920, 1080, 1750}, {170, 100, 0}};
    for (const Case& c : cases) {
        const PanelRect panel = PanelPlacement(c.width, c.height);
        EXPECT_EQ(panel.x, c.x) << c.width << " x " << c.height;
        EXPECT_EQ(panel.y, 0);
        EXPECT_EQ(panel.width, 170);
        EXPECT_EQ(panel.height, 220);
    }
    const PanelRect panel = PanelPlacement(640, 480);
    // The left and top edges belong to the panel, and y = 220, just below its last row, does not.
    EXPECT_TRUE(panel.Contains(470, 0));
    EXPECT_TRUE(panel.Contains(639, 219));
    EXPECT_FALSE(panel.Contains(469, 10));
    EXPECT_FALSE(panel.Contains(500, 220));
}

TEST(ShellOptionsTest, StartValuesMatchTheAgentsOwnSettings) {
    const ShellOptions options;
    EXPECT_EQ(options.g_fHeuristicWeight, 1.0f);
    EXPECT_EQ(options.g_iHeuristicCalc, 0);
    EXPECT_FALSE(options.g_bSmoothing);
    EXPECT_FALSE(options.g_bRubberbanding);
    EXPECT_EQ(options.g_iAgentSpeed, 0);
    EXPECT_TRUE(options.g_bSingleStep);
    EXPECT_FALSE(options.g_bFloydWarshall);
    EXPECT_FALSE(options.g_bAngledView);
    EXPECT_EQ(options.g_vGoal, Vector3(0.0f));
}

TEST(ShellOptionsTest, WeightCyclesThroughSixValuesAndLeavesAnyOtherForZero) {
    struct Case {
        float from, to;
    };
    // Values are matched exactly as floats. The very next float above 1.01f is already a stranger
    // and goes to zero, and NaN equals nothing, so it goes there too.
    const Case cases[] = {
        {0.0f, 1.0f},  {1.0f, 1.01f}, {1.01f, 1.2f}, {1.2f, 1.5f},  {1.5f, 2.0f},     {2.0f, 0.0f},
        {0.5f, 0.0f},  {-1.0f, 0.0f}, {3.0f, 0.0f},  {std::nextafter(1.01f, 2.0f), 0.0f},
        {static_cast<float>(1.01), 1.2f},  // the double literal rounds to the same float
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(NextHeuristicWeight(c.from), c.to) << "from " << c.from;
}

}  // namespace
}  // namespace astar::front
