/*
 * Exports C functions through which the browser page's script drives the demo. The demo first
 * registers its command actions and a brush cost callback, kept in file-level pointers; the
 * exported calls look a command up by name in the command table and invoke it through them,
 * answering 0 while nothing is registered. Held modifiers take another path, as key events on
 * SDL's queue.
 */
#include "demo/page_toolbar.h"

#include <SDL.h>

#include <string>

#include "shell/command_table.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// Keeps the exported functions in the linked module even where no C++ code calls them.
#define ASTAR_PAGE_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define ASTAR_PAGE_EXPORT
#endif

namespace astar::front {
namespace {

// Borrowed, not owned: whoever registers the actions must pass null before destroying them.
const CommandActions* g_actions = nullptr;
// The bits of the last astar_web_hold_modifiers call, against which the next call finds what
// changed.
int g_heldMods = 0;
int (*g_brushCost)(void*) = nullptr;
void* g_brushCostContext = nullptr;

int PageBrushCost() { return g_brushCost ? g_brushCost(g_brushCostContext) : 0; }

// Makes a JSON string: quotes and backslashes are escaped, control characters dropped, as JSON
// does not allow them raw. The cast keeps UTF-8 bytes, which are negative where char is signed,
// from being dropped too.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

void PushModifierKey(SDL_Keycode key, SDL_Scancode scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    e.key.windowID = window ? SDL_GetWindowID(window) : 0;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
}

}  // namespace

void SetPageCommandActions(const CommandActions* actions) { g_actions = actions; }

void SetPageBrushCost(int (*cost)(void* context), void* context) {
    g_brushCost = cost;
    g_brushCostContext = context;
}

}  // namespace astar::front

extern "C" ASTAR_PAGE_EXPORT const char* astar_web_commands() {
    using namespace astar::front;
    // Built on the first call and kept for the program's life, so the returned pointer stays valid
    // and the caller must not free it.
    static const std::string json = [] {
        std::string text = "[";
        for (const Command& c : Commands()) {
            if (text.size() > 1) text += ",";
            text += "{\"name\":" + Quoted(c.name) + ",\"caption\":" + Quoted(c.caption ? c.caption : "") +
                    ",\"key\":" + Quoted(c.keyText) + ",\"group\":" + Quoted(CommandGroupName(c.group)) +
                    ",\"description\":" + Quoted(c.description) + ",\"invokable\":" +
                    (c.HasKey() || c.input == CommandInput::Button ? "true" : "false") + "}";
        }
        return text + "]";
    }();
    return json.c_str();
}

extern "C" ASTAR_PAGE_EXPORT int astar_web_command(const char* name) {
    using namespace astar::front;
    if (!name || !g_actions) return 0;
    const Command* command = FindCommandByName(name);
    if (!command) return 0;
    CommandCall call;
    // The command gets the modifiers of its own table entry, whatever the page holds down at the
    // moment.
    call.mods = command->mods;
    return g_actions->Invoke(command->id, call) ? 1 : 0;
}

extern "C" ASTAR_PAGE_EXPORT int astar_web_command_value(const char* name, int value) {
    using namespace astar::front;
    if (!name || !g_actions) return 0;
    const Command* command = FindCommandByName(name);
    // Only a ranged command takes a value, and only one of its digits.
    if (!command || command->lastKey == command->key) return 0;
    // The key range becomes a range of digits: keys 1 to 9 give first = 1 and last = 9, so 0 and
    // 10 are refused.
    const int first = KeyCode(command->key) - KeyCode(Key::Digit0), last = KeyCode(command->lastKey) - KeyCode(Key::Digit0);
    if (value < first || value > last) return 0;
    CommandCall call;
    call.mods = command->mods;
    call.value = value;
    return g_actions->Invoke(command->id, call) ? 1 : 0;
}

extern "C" ASTAR_PAGE_EXPORT int astar_web_brush_cost() { return astar::front::PageBrushCost(); }

extern "C" ASTAR_PAGE_EXPORT void astar_web_hold_modifiers(int mods) {
    using namespace astar::front;
    // Only keys whose bit changed send an event. Going from 1 to 2 gives changed = 3: Shift is
    // released and Ctrl pressed. Repeating a value sends nothing, and 0 releases what is held.
    const int changed = mods ^ g_heldMods;
    if (changed & 1) PushModifierKey(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, (mods & 1) != 0);
    if (changed & 2) PushModifierKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, (mods & 2) != 0);
    g_heldMods = mods;
}
