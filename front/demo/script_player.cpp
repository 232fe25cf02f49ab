#include "demo/script_player.h"

namespace astar::front {
namespace {

void PushMouseButton(SDL_Window* window, Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.which = 0;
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

struct KeyPair {
    shell::Key key;
    SDL_Keycode code;
};

}  // namespace

std::vector<std::string> ScriptPlayer::PushFrame(long frame, SDL_Window* window) {
    std::vector<std::string> shots;
    while (m_next < m_events.size() && m_events[m_next].frame <= frame) {
        const shell::ScriptEvent& event = m_events[m_next++];
        switch (event.kind) {
            case shell::ScriptEventKind::Click:
                PushMotion(window, event.x, event.y);
                PushMouseButton(window, SDL_MOUSEBUTTONDOWN, event.x, event.y);
                PushMouseButton(window, SDL_MOUSEBUTTONUP, event.x, event.y);
                break;
            case shell::ScriptEventKind::Key: {
                const SDL_Keycode code = ToSdlKey(event.key);
                if (code == SDLK_UNKNOWN) break;
                PushKey(window, SDL_KEYDOWN, code);
                PushKey(window, SDL_KEYUP, code);
                break;
            }
            case shell::ScriptEventKind::Resize:
                // The window system answers with a size-changed event, as
                // when a person drags the window's border.
                SDL_SetWindowSize(window, event.x, event.y);
                break;
            case shell::ScriptEventKind::Screenshot:
                shots.push_back(event.file);
                break;
            case shell::ScriptEventKind::Quit: {
                SDL_Event e{};
                e.type = SDL_QUIT;
                SDL_PushEvent(&e);
                break;
            }
        }
    }
    return shots;
}

ScriptRecording::ScriptRecording(const std::string& path) : m_out(path) {}

void ScriptRecording::Observe(const SDL_Event& event, long frame) {
    if (!m_out) return;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                m_leftDown = true;
                m_out << m_recorder.Click(frame, event.button.x, event.button.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) m_leftDown = false;
            break;
        case SDL_KEYDOWN: {
            shell::Key key;
            if (!event.key.repeat && FromSdlKey(event.key.keysym.sym, key)) m_out << m_recorder.KeyPress(frame, key);
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                m_out << m_recorder.Resize(frame, event.window.data1, event.window.data2);
            break;
        default:
            break;
    }
    m_out.flush();
}

void ScriptRecording::Quit(long frame) {
    if (!m_out) return;
    m_out << m_recorder.Quit(frame);
    m_out.flush();
}

SDL_Keycode ToSdlKey(shell::Key key) {
    const char* name = shell::KeyName(key);
    if (!name) return SDLK_UNKNOWN;
    return SDL_GetKeyFromName(name);
}

bool FromSdlKey(SDL_Keycode code, shell::Key& key) {
    return shell::KeyFromName(SDL_GetKeyName(code), key);
}

}  // namespace astar::front
