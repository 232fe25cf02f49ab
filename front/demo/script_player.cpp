/*
 * Turns a loaded script's events into SDL events on SDL's own queue, frame by frame. PushFrame
 * walks the list once with a cursor and, for each due event, calls the helpers that build and push
 * motions, buttons, keys and typed text. The held modifiers, the button mask and the pointer
 * position persist between frames, so each pushed event carries the state left by the ones before
 * it. The list must be in frame order, since an event waits behind whatever precedes it.
 * Screenshots bypass the queue and go back to the caller.
 */
#include "demo/script_player.h"

#include <cctype>
#include <utility>

namespace astar::front {
namespace {

Uint8 ToSdlButton(PointerButton button) {
    switch (button) {
        case PointerButton::Right: return SDL_BUTTON_RIGHT;
        case PointerButton::Middle: return SDL_BUTTON_MIDDLE;
        default: return SDL_BUTTON_LEFT;
    }
}

void PushMouseButton(SDL_Window* window, Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// `held` is the modifier state the event reports; for a modifier key itself the caller passes the
// state after the change.
void PushKey(SDL_Window* window, Uint32 type, SDL_Keycode code, Modifiers held) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = code;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    e.key.keysym.mod = static_cast<Uint16>(ToSdlModifiers(held));
    SDL_PushEvent(&e);
}

// The character a key types, as the window system sends it after the key
// press while text input is on; none for other keys, or with Ctrl or Alt.
void PushTypedText(SDL_Window* window, SDL_Keycode code, Modifiers held) {
    const bool printable = (code >= SDLK_a && code <= SDLK_z) || (code >= SDLK_0 && code <= SDLK_9) ||
                           code == SDLK_SPACE || code == SDLK_LEFTBRACKET || code == SDLK_RIGHTBRACKET;
    if (!printable || (held & (kModCtrl | kModAlt)) != 0 || !SDL_IsTextInputActive()) return;
    // SDL's codes for these keys equal their ASCII characters, so the cast is enough: SDLK_a is
    // 97, 'a', and toupper makes it 65, 'A', under Shift.
    char typed = static_cast<char>(code);
    if ((held & kModShift) != 0) {
        if (code >= SDLK_a && code <= SDLK_z) typed = static_cast<char>(std::toupper(static_cast<unsigned char>(typed)));
        else return;  // a shifted digit or bracket types what the keyboard's layout says
    }
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window);
    e.text.text[0] = typed;
    e.text.text[1] = '\0';
    SDL_PushEvent(&e);
}

// The bit SDL's motion state uses for a button: the right button is number 3, so its mask is 1 <<
// 2 = 4.
Uint32 ButtonMask(PointerButton button) { return SDL_BUTTON(ToSdlButton(button)); }

}  // namespace

// The static registers one type on the first call and keeps it, so the code that pushes a report
// and the code that recognises it compare the same number.
Uint32 ScriptPlayer::ReportEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

std::string ScriptPlayer::ReportFile(const SDL_Event& event) const {
    if (event.type != ReportEventType() || event.user.code < 0) return "";
    const size_t index = static_cast<size_t>(event.user.code);
    return index < m_events.size() ? m_events[index].file : std::string();
}

// Sends key events only for modifiers that differ from what is held. m_heldMods changes before the
// push, so with Shift down, pressing Ctrl reports Shift and Ctrl, and releasing it reports Shift
// alone.
void ScriptPlayer::PushModifiers(SDL_Window* window, Modifiers wanted) {
    for (const Modifiers bit : {kModShift, kModCtrl, kModAlt}) {
        const bool want = (wanted & bit) != 0;
        const bool held = (m_heldMods & bit) != 0;
        if (want == held) continue;
        m_heldMods = want ? (m_heldMods | bit) : (m_heldMods & ~bit);
        PushKey(window, want ? SDL_KEYDOWN : SDL_KEYUP, ModifierKey(bit), m_heldMods);
    }
}

void ScriptPlayer::PushMotion(SDL_Window* window, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window);
    e.motion.state = m_heldButtons;
    e.motion.x = x;
    e.motion.y = y;
    // The relative motion needs the old position, so it is taken before m_x and m_y are
    // overwritten: from (10, 20) to (15, 18) gives 5 and -2.
    e.motion.xrel = x - m_x;
    e.motion.yrel = y - m_y;
    m_x = x;
    m_y = y;
    SDL_PushEvent(&e);
}

std::vector<std::string> ScriptPlayer::PushFrame(long frame, SDL_Window* window) {
    std::vector<std::string> shots;
    // With <= rather than ==, events of a frame number that was passed over are still pushed at
    // the next call.
    while (m_next < m_events.size() && m_events[m_next].frame <= frame) {
        const size_t index = m_next++;
        const ScriptEvent& event = m_events[index];
        // The modifiers that held buttons' presses keep down.
        Modifiers pressed = kModNone;
        // Example: while a button pressed with Shift is held, a Ctrl click puts down Ctrl as well
        // and afterwards returns to Shift alone.
        for (const Modifiers mods : m_pressMods) pressed |= mods;
        switch (event.type) {
            case ScriptEventType::Click:
                PushModifiers(window, pressed | event.mods);
                PushMotion(window, event.x, event.y);
                PushMouseButton(window, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, event.x, event.y);
                PushMouseButton(window, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, event.x, event.y);
                PushModifiers(window, pressed);
                break;
            case ScriptEventType::Press:
                m_pressMods[static_cast<int>(event.button)] = event.mods;
                PushModifiers(window, pressed | event.mods);
                PushMotion(window, event.x, event.y);
                // Set after the motion, so the move to the press point is not reported as a drag
                // with this button.
                m_heldButtons |= ButtonMask(event.button);
                PushMouseButton(window, SDL_MOUSEBUTTONDOWN, ToSdlButton(event.button), event.x, event.y);
                break;
            case ScriptEventType::Move:
                PushMotion(window, event.x, event.y);
                break;
            case ScriptEventType::Release: {
                // The motion comes before the mask is cleared, so the last stretch of a drag still
                // shows the button down.
                if (event.x != m_x || event.y != m_y) PushMotion(window, event.x, event.y);
                m_heldButtons &= ~ButtonMask(event.button);
                PushMouseButton(window, SDL_MOUSEBUTTONUP, ToSdlButton(event.button), event.x, event.y);
                m_pressMods[static_cast<int>(event.button)] = kModNone;
                // Recomputed because `pressed` still includes this button's modifiers. If left
                // holds Shift and right holds Shift and Ctrl, releasing right lifts only Ctrl.
                Modifiers still = kModNone;
                for (const Modifiers mods : m_pressMods) still |= mods;
                PushModifiers(window, still);
                break;
            }
            case ScriptEventType::Key: {
                const SDL_Keycode code = ToSdlKey(event.key);
                // A key without an SDL code is skipped before any modifier is touched.
                if (code == SDLK_UNKNOWN) break;
                PushModifiers(window, pressed | event.mods);
                PushKey(window, SDL_KEYDOWN, code, m_heldMods);
                PushTypedText(window, code, m_heldMods);
                PushKey(window, SDL_KEYUP, code, m_heldMods);
                PushModifiers(window, pressed);
                break;
            }
            case ScriptEventType::Drop: {
                SDL_Event e{};
                e.type = SDL_DROPFILE;
                e.drop.windowID = SDL_GetWindowID(window);
                e.drop.file = SDL_strdup(event.file.c_str());  // freed by whoever handles the drop, as SDL's own
                SDL_PushEvent(&e);
                break;
            }
            case ScriptEventType::Report: {
                SDL_Event e{};
                e.type = ReportEventType();
                e.user.windowID = SDL_GetWindowID(window);
                // The event carries the index, not the file name, so there is no string to free;
                // ReportFile looks it up in m_events, which must therefore stay loaded until the
                // report is handled.
                e.user.code = static_cast<Sint32>(index);
                SDL_PushEvent(&e);
                break;
            }
            case ScriptEventType::Resize:
                // The window system answers with a size change, as when a
                // person drags the window's border.
                SDL_SetWindowSize(window, event.width, event.height);
                break;
            case ScriptEventType::Screenshot:
                shots.push_back(event.file);
                break;
            case ScriptEventType::Quit: {
                SDL_Event e{};
                // The loop goes on after this, so later events due in the same frame are queued
                // behind the quit.
                e.type = SDL_QUIT;
                SDL_PushEvent(&e);
                break;
            }
        }
    }
    return shots;
}

}  // namespace astar::front
