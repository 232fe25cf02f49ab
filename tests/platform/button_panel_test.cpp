// The button panel's event rules: a left press on a button is taken and the
// release fires it (the buttons' letters are the command table's keys).

#include <gtest/gtest.h>

#include <vector>

#include "platform/button_panel.h"

namespace astar::front {
namespace {

// Feeds hand-made SDL events to a ButtonPanel and checks which ones it takes and which button ids
// reach its callback. A left press on a button is remembered, and the release fires the id only
// over that same button. The result of HandleEvent tells whether an event is used up or left for
// picking in the scene. The fixture puts the panel at x 470, so the tests write window positions
// as 470 plus an offset inside the panel.
SDL_Event Key(Uint32 type, SDL_Keycode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    return e;
}

// SDL_Event is a union, so the button fields are valid only with the mouse button types. Whatever
// is not set here stays zero.
SDL_Event Mouse(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

class ButtonPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Id, caption, then x, y, width and height relative to the panel: with the panel at 470
        // this button covers window x 515 to 635 and y 10 to 34.
        m_panel.AddButton({13, "(N)ext Map", 45, 10, 120, 24});
        m_panel.AddButton({14, "Toggle (C)amera", 45, 36, 120, 24});
        // Ends at y 242, below the panel's own height of 220.
        m_panel.AddButton({21, "Floyd-Warshall", 45, 218, 120, 24});
        m_panel.SetLocation(470, 0);
        m_panel.SetSize(170, 220);
        m_panel.SetCallback([this](int id) { m_fired.push_back(id); });
    }
    ButtonPanel m_panel;
    std::vector<int> m_fired;
};

TEST_F(ButtonPanelTest, KeysAreNotThePanels) {
    // C and N are the letters marked in two of the captions, and still the panel leaves them
    // alone.
    for (SDL_Keycode code : {SDLK_c, SDLK_n, SDLK_UP, SDLK_F10})
        EXPECT_FALSE(m_panel.HandleEvent(Key(SDL_KEYDOWN, code))) << code;
    EXPECT_TRUE(m_fired.empty());
}

TEST_F(ButtonPanelTest, AClickOnAButtonIsTakenAndFiresOnRelease) {
    EXPECT_TRUE(m_panel.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 470 + 50, 12)));
    EXPECT_TRUE(m_fired.empty());
    // Far from the press point but on the same button, which is enough to fire it.
    EXPECT_TRUE(m_panel.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 470 + 160, 33)));
    EXPECT_EQ(m_fired, std::vector<int>{13});
}

TEST_F(ButtonPanelTest, ALastButtonBelowThePanelsHeightStillWorks) {
    // Below the panel's 220 but inside the button's 218 to 242, so hits go by the buttons and not
    // by the panel's size.
    EXPECT_TRUE(m_panel.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 470 + 100, 240)));
    EXPECT_TRUE(m_panel.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 470 + 100, 240)));
    EXPECT_EQ(m_fired, std::vector<int>{21});
}

TEST_F(ButtonPanelTest, AReleaseOffThePressedButtonFiresNothingButIsTaken) {
    EXPECT_TRUE(m_panel.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 470 + 50, 12)));
    // Lands on button 14, which starts at y 36; neither that one nor the pressed one may fire.
    EXPECT_TRUE(m_panel.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 470 + 50, 40)));
    EXPECT_TRUE(m_fired.empty());
}

TEST_F(ButtonPanelTest, ClicksBesideTheButtonsAreLeftForPicking) {
    // Between the buttons, left of them inside the panel and elsewhere.
    for (const auto& [x, y] : {std::pair{470 + 50, 35}, std::pair{470 + 10, 20}, std::pair{200, 200}}) {
        // The first point is in the gap between y 34 and 36, the second at x 480 is left of the
        // buttons' 515, and the third is outside the panel.
        EXPECT_FALSE(m_panel.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y))) << x << "," << y;
        // With no press taken before it, the release is left alone too.
        EXPECT_FALSE(m_panel.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y))) << x << "," << y;
    }
    EXPECT_TRUE(m_fired.empty());
}

TEST_F(ButtonPanelTest, TheRightButtonIsNeverTaken) {
    EXPECT_FALSE(m_panel.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 470 + 50, 12)));
    EXPECT_FALSE(m_panel.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 470 + 50, 12)));
    EXPECT_TRUE(m_fired.empty());
}

TEST_F(ButtonPanelTest, ButtonsMoveWithThePanel) {
    m_panel.SetLocation(630, 0);
    // The old point is now left of the panel, whose buttons keep their offsets from its corner.
    EXPECT_EQ(m_panel.ButtonAt(470 + 50, 12), nullptr);
    ASSERT_NE(m_panel.ButtonAt(630 + 50, 12), nullptr);
    EXPECT_EQ(m_panel.ButtonAt(630 + 50, 12)->id, 13);
}

TEST_F(ButtonPanelTest, APlacedButtonIsPressedAtItsNewPlaceOnly) {
    // As a portrait window's rows place it: beside the first, narrower.
    m_panel.PlaceButton(14, 130, 10, 100, 24);
    // At 500 by 500 it would cover the points tested below if it were applied to some other
    // button.
    m_panel.PlaceButton(99, 0, 0, 500, 500);  // no such button: nothing moves
    EXPECT_EQ(m_panel.ButtonAt(470 + 50, 40), nullptr);
    // The button now spans window x 600 to 700, so 695 hits it and 705 does not.
    ASSERT_NE(m_panel.ButtonAt(470 + 225, 20), nullptr);
    EXPECT_EQ(m_panel.ButtonAt(470 + 225, 20)->id, 14);
    EXPECT_EQ(m_panel.ButtonAt(470 + 235, 20), nullptr);  // past its new width
    EXPECT_EQ(m_panel.ButtonAt(470 + 50, 12)->id, 13);
}

}  // namespace
}  // namespace astar::front
