#include "platform/error_trace.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

#include <cstdio>

namespace astar::front {
namespace {
bool g_messageBoxes = true;
constexpr const char* kTraceTitle = "Tarnwick Project 2: A* Pathfinding";

#ifndef __EMSCRIPTEN__

// While a message box is shown, SIGTERM and SIGINT end the program at once
// with the exit code of the error it reports: the box runs its own event
// loop, which never looks at SDL's quit request, so without this a box
// under Xvfb or an unattended session would outlive every request to stop.
extern "C" void EndWhileBoxShown(int) { _exit(kFatalErrorExitCode); }

// SDL's X11 message box runs in a child process that it forks and waits for;
// a box forked while this is set ends with the program instead of staying
// on the screen as an orphan.
volatile sig_atomic_t g_boxShowing = 0;
extern "C" void BoxChildEndsWithParent() {
    if (g_boxShowing) prctl(PR_SET_PDEATHSIG, SIGTERM);
}

class SignalsEndTheProgram {
public:
    SignalsEndTheProgram() {
        static const bool registered = pthread_atfork(nullptr, nullptr, &BoxChildEndsWithParent) == 0;
        (void)registered;
        g_boxShowing = 1;
        struct sigaction action {};
        action.sa_handler = &EndWhileBoxShown;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, &m_term);
        sigaction(SIGINT, &action, &m_int);
    }
    ~SignalsEndTheProgram() {
        g_boxShowing = 0;
        sigaction(SIGTERM, &m_term, nullptr);
        sigaction(SIGINT, &m_int, nullptr);
    }
    SignalsEndTheProgram(const SignalsEndTheProgram&) = delete;
    SignalsEndTheProgram& operator=(const SignalsEndTheProgram&) = delete;

private:
    struct sigaction m_term {};
    struct sigaction m_int {};
};
#endif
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

#ifdef __EMSCRIPTEN__

// In a browser the page shows the report: its Module.showError(text) when
// the page defines one, else the console.
void ShowFatalMessage(std::string_view, std::string_view text) {
    const std::string textCopy(text);
    // clang-format off
    EM_ASM({
        var text = UTF8ToString($0);
        if (typeof Module !== 'undefined' && typeof Module.showError === 'function') Module.showError(text);
        else console.error(text);
    }, textCopy.c_str());
    // clang-format on
}

#else

void ShowFatalMessage(std::string_view title, std::string_view text) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    if (!g_messageBoxes) return;
    const std::string titleCopy(title);
    const std::string textCopy(text);
    // Whatever is buffered (standard output, the --log file) is written
    // before the box: a signal ends the program without flushing.
    std::fflush(nullptr);
    const SignalsEndTheProgram signalsEndTheProgram;
    // Fails quietly without a display; the report is on stderr already.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, titleCopy.c_str(), textCopy.c_str(), nullptr);
}

#endif

}  // namespace astar::front
