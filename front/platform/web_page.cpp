/*
 * Passes requests between the program and the web page around it. Outgoing calls run a JavaScript
 * function on Module if the page defines it, and otherwise do no more than log at most. Incoming
 * calls arrive through two exported C functions: one runs the registered share handler, the other
 * queues an SDL drop event for the normal event loop. Outside the browser the outgoing functions
 * have empty bodies, so callers need no conditional code.
 */
#include "platform/web_page.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace astar::front {

namespace {
// Neither pointer is owned: the context has to stay valid for as long as the handler is
// registered. A null handler makes CallShareHandler do nothing.
void (*g_shareHandler)(void*) = nullptr;
void* g_shareContext = nullptr;
}  // namespace

void SetShareHandler(void (*handler)(void* context), void* context) {
    g_shareHandler = handler;
    g_shareContext = context;
}

void CallShareHandler() {
    if (g_shareHandler) g_shareHandler(g_shareContext);
}

// Four styles times three sizes give 12 names, style by style: maze64, maze256, maze512, rooms64
// and so on. FetchPageSampleMap accepts exactly these.
std::vector<std::string> PageSampleMaps() {
    if (!kInBrowserPage) return {};
    std::vector<std::string> names;
    for (const char* style : {"maze", "rooms", "random", "gamelike"})
        for (const char* size : {"64", "256", "512"}) names.push_back(std::string(style) + size);
    return names;
}

#ifdef __EMSCRIPTEN__

// UTF8ToString copies the text into a JavaScript string during the call, so the page may keep it
// after path is gone.
void OfferDownload(const std::string& path) {
    // clang-format off
    EM_ASM({
        var path = UTF8ToString($0);
        if (typeof Module.offerDownload === "function") Module.offerDownload(path);
        else console.log("written (the page offers no downloads): " + path);
    }, path.c_str());
    // clang-format on
}

void ShowPageMessage(const std::string& text) {
    // clang-format off
    EM_ASM({
        var text = UTF8ToString($0);
        if (typeof Module.showMessage === "function") Module.showMessage(text);
    }, text.c_str());
    // clang-format on
}

void OfferViewLink(const std::string& text) {
    // clang-format off
    EM_ASM({
        var text = UTF8ToString($0);
        if (typeof Module.shareLink === "function") Module.shareLink(text);
    }, text.c_str());
    // clang-format on
}

void FetchPageSampleMap(const std::string& name) {
    const std::vector<std::string> names = PageSampleMaps();
    // An unlisted name, such as "maze128", returns silently and never reaches the page.
    if (std::find(names.begin(), names.end(), name) == names.end()) return;
    // clang-format off
    EM_ASM({
        var name = UTF8ToString($0);
        if (typeof Module.fetchSampleMap === "function") Module.fetchSampleMap(name);
    }, name.c_str());
    // clang-format on
}

void OfferMapUpload() {
    // clang-format off
    EM_ASM({
        if (typeof Module.offerMapUpload === "function") Module.offerMapUpload();
    });
    // clang-format on
}

void NoteBrowserLimit(const std::string& text) { std::fprintf(stderr, "In the browser: %s\n", text.c_str()); }

void EndBrowserProgram(int code) {
    // Flushed first, so that a last line without a newline is not lost when the runtime shuts
    // down.
    std::fflush(stdout);
    std::fflush(stderr);
    emscripten_force_exit(code);
}

#else

void OfferDownload(const std::string&) {}

void ShowPageMessage(const std::string&) {}

void OfferViewLink(const std::string&) {}

void FetchPageSampleMap(const std::string&) {}

void OfferMapUpload() {}

void NoteBrowserLimit(const std::string&) {}

void EndBrowserProgram(int) {}

#endif

}  // namespace astar::front

#ifdef __EMSCRIPTEN__
// EMSCRIPTEN_KEEPALIVE keeps the linker from dropping a function that no C++ code calls, and
// extern "C" gives it a plain name for the page's script.
extern "C" EMSCRIPTEN_KEEPALIVE void astar_web_share_link() { astar::front::CallShareHandler(); }

extern "C" EMSCRIPTEN_KEEPALIVE void astar_web_drop_file(const char* path) {
    if (!path) return;
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    event.drop.windowID = window ? SDL_GetWindowID(window) : 0;
    event.drop.file = SDL_strdup(path);  // freed by whoever handles the drop, as SDL's own
    // Any result but 1 means the event was filtered out or failed to queue, so no handler will
    // free the copied path and it is freed here.
    if (SDL_PushEvent(&event) != 1) SDL_free(event.drop.file);
}
#endif
