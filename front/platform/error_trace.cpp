#include "platform/error_trace.h"

#include <SDL.h>

#include <cstdio>

namespace astar::front {
namespace {
bool g_messageBoxes = true;
constexpr const char* kTraceTitle = "Tarnwick Project 2: A* Pathfinding";
}  // namespace

const char* ResultName(Result r) {
    switch (r) {
        case kResultOk: return "success";
        case kResultFail: return "general failure";
        case kResultOutOfMemory: return "out of memory";
        case kResultNotFound: return "file not found";
        case kResultNotAvailable: return "not available";
        default: return Failed(r) ? "failure" : "success";
    }
}

void SetErrorTraceMessageBoxes(bool on) { g_messageBoxes = on; }
bool GetErrorTraceMessageBoxes() { return g_messageBoxes; }

std::string FormatErrorTrace(std::string_view file, int line, Result code, std::string_view callText,
                             std::string_view detail) {
    char head[64];
    std::snprintf(head, sizeof head, "(%d): error 0x%08x (%s) in ", line, static_cast<unsigned>(code),
                  ResultName(code));
    std::string text(file);
    text += head;
    text += callText;
    if (!detail.empty()) {
        text += "\n";
        text += detail;
        while (!text.empty() && text.back() == '\n') text.pop_back();
    }
    return text;
}

Result TraceError(const char* file, int line, Result code, std::string_view callText, std::string_view detail) {
    const std::string text = FormatErrorTrace(file, line, code, callText, detail);
    ShowFatalMessage(kTraceTitle, text);
    return code;
}

void ShowFatalMessage(std::string_view title, std::string_view text) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    if (!g_messageBoxes) return;
    const std::string titleCopy(title);
    const std::string textCopy(text);
    // Fails quietly without a display; the report is on stderr already.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, titleCopy.c_str(), textCopy.c_str(), nullptr);
}

}  // namespace astar::front
