/*
 * Translates in both directions between SDL's key codes and modifier bits and the shell's, and
 * turns one SDL event into at most one shell pointer or key event. TranslateSdlEvent keeps no
 * state, so the caller supplies the modifiers for pointer events. SdlInput::Translate wraps it and
 * supplies m_mods, which it refreshes from key events and clears on focus loss. Events therefore
 * have to pass through the same SdlInput in the order they arrive, or a click gets the wrong
 * modifiers.
 */
#include "platform/sdl_input.h"

#include <array>
#include <utility>

namespace astar::front {
namespace {

// Keys whose SDL and script names differ; letters, digits and F1..F12 are
// mapped by their codes.
constexpr std::array<std::pair<Key, SDL_Keycode>, 18> kNamedKeys = {{
    {Key::Backspace, SDLK_BACKSPACE}, {Key::Tab, SDLK_TAB},          {Key::Enter, SDLK_RETURN},
    {Key::Escape, SDLK_ESCAPE},       {Key::Space, SDLK_SPACE},      {Key::PageUp, SDLK_PAGEUP},
    {Key::PageDown, SDLK_PAGEDOWN},   {Key::End, SDLK_END},          {Key::Home, SDLK_HOME},
    {Key::Left, SDLK_LEFT},           {Key::Up, SDLK_UP},            {Key::Right, SDLK_RIGHT},
    {Key::Down, SDLK_DOWN},           {Key::Insert, SDLK_INSERT},    {Key::Delete, SDLK_DELETE},
    {Key::BracketLeft, SDLK_LEFTBRACKET}, {Key::BracketRight, SDLK_RIGHTBRACKET}, {Key::Slash, SDLK_SLASH},
}};

// Side buttons and other extras become None, which TranslateSdlEvent uses as its sign to drop the
// press or release.
PointerButton FromSdlButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return PointerButton::Left;
        case SDL_BUTTON_RIGHT: return PointerButton::Right;
        case SDL_BUTTON_MIDDLE: return PointerButton::Middle;
        default: return PointerButton::None;
    }
}

// The SDL modifier bit that a modifier key is, 0 for other keys.
Uint16 ModifierBitOfKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_LSHIFT: return KMOD_LSHIFT;
        case SDLK_RSHIFT: return KMOD_RSHIFT;
        case SDLK_LCTRL: return KMOD_LCTRL;
        case SDLK_RCTRL: return KMOD_RCTRL;
        case SDLK_LALT: return KMOD_LALT;
        case SDLK_RALT: return KMOD_RALT;
        default: return 0;
    }
}

}  // namespace

// Letters, digits and function keys are mapped by offset: Key::C lies 2 after Key::A, so it gives
// SDLK_a + 2, which is SDLK_c. This holds only while Key numbers each of these runs consecutively;
// a key outside them needs a row in kNamedKeys.
SDL_Keycode ToSdlKey(Key key) {
    const int code = KeyCode(key);
    if (code >= KeyCode(Key::A) && code <= KeyCode(Key::Z)) return SDLK_a + (code - KeyCode(Key::A));
    if (code >= KeyCode(Key::Digit0) && code <= KeyCode(Key::Digit9)) return SDLK_0 + (code - KeyCode(Key::Digit0));
    if (code >= KeyCode(Key::F1) && code <= KeyCode(Key::F12)) return SDLK_F1 + (code - KeyCode(Key::F1));
    for (const auto& [k, sdl] : kNamedKeys)
        if (k == key) return sdl;
    return SDLK_UNKNOWN;
}

// The inverse of ToSdlKey, with the same runs and table. Keypad digits and keypad Enter have SDL
// codes of their own, so they give nullopt here.
std::optional<Key> FromSdlKey(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(KeyCode(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(KeyCode(Key::Digit0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(KeyCode(Key::F1) + (code - SDLK_F1));
    for (const auto& [k, sdl] : kNamedKeys)
        if (sdl == code) return k;
    return std::nullopt;
}

// KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each cover the left and right bits, so one side held is
// enough. Caps Lock, Num Lock and the GUI keys are dropped.
Modifiers FromSdlModifiers(Uint16 mod) {
    Modifiers mods = kModNone;
    if (mod & KMOD_SHIFT) mods |= kModShift;
    if (mod & KMOD_CTRL) mods |= kModCtrl;
    if (mod & KMOD_ALT) mods |= kModAlt;
    return mods;
}

SDL_Keymod ToSdlModifiers(Modifiers mods) {
    int mod = KMOD_NONE;
    if (mods & kModShift) mod |= KMOD_LSHIFT;
    if (mods & kModCtrl) mod |= KMOD_LCTRL;
    if (mods & kModAlt) mod |= KMOD_LALT;
    return static_cast<SDL_Keymod>(mod);
}

// Takes exactly one bit: a combination such as Shift with Ctrl matches no case and gives
// SDLK_UNKNOWN.
SDL_Keycode ModifierKey(Modifiers bit) {
    switch (bit) {
        case kModShift: return SDLK_LSHIFT;
        case kModCtrl: return SDLK_LCTRL;
        case kModAlt: return SDLK_LALT;
        default: return SDLK_UNKNOWN;
    }
}

TranslatedInput TranslateSdlEvent(const SDL_Event& event, Modifiers pointerMods) {
    TranslatedInput in;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const std::optional<Key> key = FromSdlKey(event.key.keysym.sym);
            // Shift, Ctrl and Alt have no entry either, so pressing one alone yields no key event;
            // SdlInput::Translate still records it for later pointer events.
            if (!key) break;
            KeyEvent k;
            k.key = *key;
            k.mods = FromSdlModifiers(event.key.keysym.mod);
            k.down = event.type == SDL_KEYDOWN;
            k.repeat = event.key.repeat != 0;
            in.key = k;
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            PointerEvent p;
            p.x = event.button.x;
            p.y = event.button.y;
            p.button = FromSdlButton(event.button.button);
            // Leaves before in.pointer is set, so the result stays empty.
            if (p.button == PointerButton::None) break;
            p.phase = event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Press : PointerPhase::Release;
            p.mods = pointerMods;
            in.pointer = p;
            break;
        }
        case SDL_MOUSEMOTION: {
            PointerEvent p;
            p.x = event.motion.x;
            p.y = event.motion.y;
            p.dx = event.motion.xrel;
            p.dy = event.motion.yrel;
            // A mask of all buttons held during the motion, while PointerEvent names just one:
            // left wins over right, and right over middle. Left and right held together give a
            // Drag with Left.
            const Uint32 held = event.motion.state;
            p.button = (held & SDL_BUTTON_LMASK)   ? PointerButton::Left
                       : (held & SDL_BUTTON_RMASK) ? PointerButton::Right
                       : (held & SDL_BUTTON_MMASK) ? PointerButton::Middle
                                                   : PointerButton::None;
            p.phase = p.button == PointerButton::None ? PointerPhase::Move : PointerPhase::Drag;
            p.mods = pointerMods;
            in.pointer = p;
            break;
        }
        case SDL_MOUSEWHEEL: {
            PointerEvent p;
            p.phase = PointerPhase::Wheel;
            // Only vertical scrolling is read. A flipped direction means SDL's sign is reversed,
            // so -1 flipped becomes 1.
            const float notches = static_cast<float>(event.wheel.y);
            p.wheel = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches;
            p.mods = pointerMods;
            in.pointer = p;
            break;
        }
        case SDL_WINDOWEVENT:
            in.focusLost = event.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
            break;
        default:
            break;
    }
    return in;
}

TranslatedInput SdlInput::Translate(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        // The state SDL gives with the key, with the key itself when it is a
        // modifier (pressed: held; released: let go).
        Uint16 mod = event.key.keysym.mod;
        // Only the bit of the key's own side changes: letting go of left Shift while right Shift
        // is down clears KMOD_LSHIFT but leaves KMOD_RSHIFT, so Shift still counts as held.
        if (const Uint16 bit = ModifierBitOfKey(event.key.keysym.sym); bit != 0)
            mod = event.type == SDL_KEYDOWN ? static_cast<Uint16>(mod | bit) : static_cast<Uint16>(mod & ~bit);
        // Replaces the whole set instead of adding to it, so a release that never arrived is put
        // right by the next key event.
        m_mods = FromSdlModifiers(mod);
    }
    TranslatedInput in = TranslateSdlEvent(event, m_mods);
    // Releases made while another window has the focus do not arrive here; without this, a Shift
    // held when leaving would stick to the next click.
    if (in.focusLost) m_mods = kModNone;
    return in;
}

}  // namespace astar::front
