#include "demo/script_player.h"

#include <array>
#include <utility>

namespace astar::front {
namespace {

void PushMouseButton(SDL_Window* window, Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushMotion(SDL_Window* window, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window);
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void PushKey(SDL_Window* window, Uint32 type, SDL_Keycode code) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = code;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    e.key.keysym.mod = KMOD_NONE;
    SDL_PushEvent(&e);
}

// The character a key types (no modifier held), as the window system sends
// it after the key press while text input is on; none for other keys.
void PushTypedText(SDL_Window* window, SDL_Keycode code) {
    const bool printable = (code >= SDLK_a && code <= SDLK_z) || (code >= SDLK_0 && code <= SDLK_9) || code == SDLK_SPACE;
    if (!printable || !SDL_IsTextInputActive()) return;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window);
    e.text.text[0] = static_cast<char>(code);
    e.text.text[1] = '\0';
    SDL_PushEvent(&e);
}

// Keys whose SDL and script names differ; letters, digits and F1..F12 are
// mapped by their codes.
constexpr std::array<std::pair<Key, SDL_Keycode>, 15> kNamedKeys = {{
    {Key::Backspace, SDLK_BACKSPACE}, {Key::Tab, SDLK_TAB},         {Key::Enter, SDLK_RETURN},
    {Key::Escape, SDLK_ESCAPE},       {Key::Space, SDLK_SPACE},     {Key::PageUp, SDLK_PAGEUP},
    {Key::PageDown, SDLK_PAGEDOWN},   {Key::End, SDLK_END},         {Key::Home, SDLK_HOME},
    {Key::Left, SDLK_LEFT},           {Key::Up, SDLK_UP},           {Key::Right, SDLK_RIGHT},
    {Key::Down, SDLK_DOWN},           {Key::Insert, SDLK_INSERT},   {Key::Delete, SDLK_DELETE},
}};

}  // namespace

SDL_Keycode ToSdlKey(Key key) {
    const int code = KeyCode(key);
    if (code >= KeyCode(Key::A) && code <= KeyCode(Key::Z)) return SDLK_a + (code - KeyCode(Key::A));
    if (code >= KeyCode(Key::Digit0) && code <= KeyCode(Key::Digit9)) return SDLK_0 + (code - KeyCode(Key::Digit0));
    if (code >= KeyCode(Key::F1) && code <= KeyCode(Key::F12)) return SDLK_F1 + (code - KeyCode(Key::F1));
    for (const auto& [k, sdl] : kNamedKeys)
        if (k == key) return sdl;
    return SDLK_UNKNOWN;
}

std::optional<Key> FromSdlKey(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(KeyCode(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(KeyCode(Key::Digit0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(KeyCode(Key::F1) + (code - SDLK_F1));
    for (const auto& [k, sdl] : kNamedKeys)
        if (sdl == code) return k;
    return std::nullopt;
}

std::vector<std::string> ScriptPlayer::PushFrame(long frame, SDL_Window* window) {
    std::vector<std::string> shots;
    while (m_next < m_events.size() && m_events[m_next].frame <= frame) {
        const ScriptEvent& event = m_events[m_next++];
        switch (event.type) {
            case ScriptEventType::Click:
                PushMotion(window, event.x, event.y);
                PushMouseButton(window, SDL_MOUSEBUTTONDOWN, event.x, event.y);
                PushMouseButton(window, SDL_MOUSEBUTTONUP, event.x, event.y);
                break;
            case ScriptEventType::Key: {
                const SDL_Keycode code = ToSdlKey(event.key);
                if (code == SDLK_UNKNOWN) break;
                PushKey(window, SDL_KEYDOWN, code);
                PushTypedText(window, code);
                PushKey(window, SDL_KEYUP, code);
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
                e.type = SDL_QUIT;
                SDL_PushEvent(&e);
                break;
            }
        }
    }
    return shots;
}

void ScriptRecording::Observe(const SDL_Event& event, long frame) {
    if (!m_recorder.IsOpen()) return;
    ScriptEvent out;
    out.frame = frame;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) return;
            out.type = ScriptEventType::Click;
            out.x = event.button.x;
            out.y = event.button.y;
            break;
        case SDL_KEYDOWN: {
            if (event.key.repeat) return;
            const std::optional<Key> key = FromSdlKey(event.key.keysym.sym);
            if (!key) return;
            out.type = ScriptEventType::Key;
            out.key = *key;
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
            out.type = ScriptEventType::Resize;
            out.width = event.window.data1;
            out.height = event.window.data2;
            break;
        default:
            return;
    }
    m_recorder.Record(out);
}

void ScriptRecording::Quit(long frame) {
    if (!m_recorder.IsOpen()) return;
    ScriptEvent out;
    out.frame = frame;
    out.type = ScriptEventType::Quit;
    m_recorder.Record(out);
    m_recorder.Close();
}

}  // namespace astar::front
