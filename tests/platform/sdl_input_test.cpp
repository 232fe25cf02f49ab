// SDL events as the shell's input events: keys through the script's key
// table with their modifiers, pointer events with the modifiers held, drags
// by the held buttons; and the path's order in front of the button panel.
#include <gtest/gtest.h>

#include <vector>

#include "platform/button_panel.h"
#include "platform/camera_bindings.h"
#include "platform/sdl_input.h"
#include "shell/command_table.h"

namespace astar::front {
namespace {

// Follows input from raw SDL events to the consumer that uses it. SdlInput turns an event into a
// key or a pointer event and remembers the modifiers from the key events, so one object has to see
// the events in the order they arrive. InputRouter then offers a key to its consumers in the order
// they were added, until one takes it. The last tests put the command table and the camera on that
// path and check which events they keep.
SDL_Event SdlKey(Uint32 type, SDL_Keycode code, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.keysym.mod = mod;
    return e;
}

// SDL's mouse events have no modifier field, which is why the translation has to remember
// modifiers from the keys.
SDL_Event SdlButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST(SdlInput, EveryScriptKeyGoesToSdlAndBack) {
    int named = 0;
    // Walks the numeric codes and skips those without a name, so a newly named key is covered
    // without a change here.
    for (int code = 1; code < 256; ++code) {
        const Key key = static_cast<Key>(code);
        if (KeyName(key).empty()) continue;
        ++named;
        const SDL_Keycode sdl = ToSdlKey(key);
        EXPECT_NE(sdl, SDLK_UNKNOWN) << KeyName(key);
        EXPECT_EQ(FromSdlKey(sdl), key) << KeyName(key);
    }
    // The count proves that the loop did test keys: with an empty name table it would pass without
    // checking anything.
    EXPECT_EQ(named, 66);
    EXPECT_EQ(ToSdlKey(Key::BracketRight), SDLK_RIGHTBRACKET);
    // A modifier pressed alone is no script key.
    EXPECT_EQ(FromSdlKey(SDLK_LSHIFT), std::nullopt);
}

TEST(SdlInput, PointerEventsCarryTheModifiersOfTheLastKeyEvent) {
    SdlInput input;
    // The event's own modifier field is still empty, yet the press below must carry Shift, so the
    // key itself has to count.
    EXPECT_FALSE(input.Translate(SdlKey(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_NONE)).key);  // Shift has no name
    TranslatedInput press = input.Translate(SdlButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6));
    ASSERT_TRUE(press.pointer);
    EXPECT_EQ(press.pointer->mods, kModShift);
    EXPECT_EQ(press.pointer->phase, PointerPhase::Press);
    EXPECT_EQ(press.pointer->button, PointerButton::Left);
    // Ctrl joins; a key carries what SDL says is held with it.
    input.Translate(SdlKey(SDL_KEYDOWN, SDLK_RCTRL, KMOD_LSHIFT));
    const TranslatedInput s = input.Translate(SdlKey(SDL_KEYDOWN, SDLK_s, KMOD_LSHIFT | KMOD_RCTRL));
    ASSERT_TRUE(s.key);
    EXPECT_EQ(s.key->key, Key::S);
    EXPECT_EQ(s.key->mods, kModShift | kModCtrl);
    // The field still lists the Shift being released, so its bit has to be taken out, which leaves
    // Ctrl.
    input.Translate(SdlKey(SDL_KEYUP, SDLK_LSHIFT, KMOD_LSHIFT | KMOD_RCTRL));
    EXPECT_EQ(input.HeldModifiers(), kModCtrl);
    // Losing the focus lets go of everything.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The key releases may go to another window after this, and a modifier kept here would then
    // stay held.
    EXPECT_TRUE(input.Translate(focus).focusLost);
    EXPECT_EQ(input.HeldModifiers(), kModNone);
}

TEST(SdlInput, MotionIsADragOfTheHeldButtonOrAMove) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 30;
    motion.motion.y = 40;
    motion.motion.xrel = 3;
    motion.motion.yrel = -4;
    struct Case {
        Uint32 state;
        PointerPhase phase;
        PointerButton button;
    };
    // The mask of held buttons decides: none gives a move, and with left and right both held the
    // drag counts as left.
    for (const Case& c : {Case{0, PointerPhase::Move, PointerButton::None},
                          Case{SDL_BUTTON_LMASK | SDL_BUTTON_RMASK, PointerPhase::Drag, PointerButton::Left},
                          Case{SDL_BUTTON_RMASK, PointerPhase::Drag, PointerButton::Right},
                          Case{SDL_BUTTON_MMASK, PointerPhase::Drag, PointerButton::Middle}}) {
        motion.motion.state = c.state;
        // This function keeps no memory, so the modifiers come from the caller and must come out
        // unchanged.
        const TranslatedInput in = TranslateSdlEvent(motion, kModAlt);
        ASSERT_TRUE(in.pointer);
        EXPECT_EQ(in.pointer->phase, c.phase) << c.state;
        EXPECT_EQ(in.pointer->button, c.button) << c.state;
        EXPECT_EQ(in.pointer->dx, 3);
        EXPECT_EQ(in.pointer->dy, -4);
        EXPECT_EQ(in.pointer->mods, kModAlt);
    }
}

TEST(InputPath, AButtonLetterWithAModifierIsNotTheButtonAndGoesOn) {
    std::vector<int> fired;
    CommandActions actions;
    // 17 is only this test's mark for the command that the bare S runs.
    actions.Bind(CommandId::ToggleSmoothing, [&](const CommandCall&) { fired.push_back(17); });
    CommandKeys panel(actions);
    // Stands behind the command keys and takes whatever reaches it, noting presses but not
    // releases.
    struct Later : InputConsumer {
        std::vector<Key> keys;
        bool OnKey(const KeyEvent& e) override {
            if (e.down) keys.push_back(e.key);
            return true;
        }
    } later;
    InputRouter router;
    // The order of adding is the order of asking: with the two swapped, the command keys would
    // never see an S.
    router.Add(&panel);
    router.Add(&later);
    SdlInput input;
    // Ctrl+S pressed and released, then S alone, then Alt+S, all through one SdlInput so that Ctrl
    // is let go before the bare S.
    for (const SDL_Event& e : {SdlKey(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL), SdlKey(SDL_KEYDOWN, SDLK_s, KMOD_LCTRL),
                               SdlKey(SDL_KEYUP, SDLK_s, KMOD_LCTRL), SdlKey(SDL_KEYUP, SDLK_LCTRL, KMOD_NONE),
                               SdlKey(SDL_KEYDOWN, SDLK_s), SdlKey(SDL_KEYDOWN, SDLK_s, KMOD_LALT)}) {
        const TranslatedInput in = input.Translate(e);
        // The Ctrl events give no key and are not dispatched.
        if (in.key) router.Dispatch(*in.key);
    }
    EXPECT_EQ(fired, std::vector<int>{17});  // only the bare S
    EXPECT_EQ(later.keys, (std::vector<Key>{Key::S, Key::S}));  // Ctrl+S and Alt+S went on
}

TEST(InputPath, TheCameraKeepsItsKeysAndDragWithModifiers) {
    CameraBindings camera;
    CommandActions actions;
    // Passes on the down state, so one binding both starts and stops the move.
    actions.Bind(CommandId::CameraForward, [&](const CommandCall& c) { camera.Hold(CameraMove::Forward, c.down); });
    CommandKeys keys(actions);
    KeyEvent up;
    up.key = Key::Up;
    up.mods = kModShift;
    // Shift is held and down is left at its default, which counts as a press, as the forward move
    // below shows.
    EXPECT_TRUE(keys.OnKey(up));
    PointerEvent press;
    press.phase = PointerPhase::Press;
    press.button = PointerButton::Right;
    press.mods = kModCtrl;
    EXPECT_TRUE(camera.OnPointer(press));
    PointerEvent drag;
    drag.phase = PointerPhase::Drag;
    drag.button = PointerButton::Right;
    drag.dx = 5;
    // The drag has no modifier although the press had Ctrl; it still belongs to the camera.
    EXPECT_TRUE(camera.OnPointer(drag));
    const CameraControls c = camera.TakeFrameControls();
    EXPECT_TRUE(c.forward);
    EXPECT_EQ(c.turnX, 5.0f);
}

}  // namespace
}  // namespace astar::front
