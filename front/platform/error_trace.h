#pragma once
// The error trace: a failed call is reported once with the source file, the
// line, its result code and the text of the call as written, plus any detail
// (a shader compiler's log, the missing file's name). The report goes to
// standard error and, unless switched off, to a message box; in a browser it
// goes to the page (its Module.showError, else the console). The trace
// returns the code so that a callback can pass it on in one line:
//   if (Failed(r)) return ASTAR_TRACE(r, "Texture::Load( path, &error )", error);

#include <string>
#include <string_view>

#include "platform/result.h"

namespace astar::front {

// Message boxes are on by default; --no-message-box and headless tests turn
// them off. Reports always go to standard error.
void SetErrorTraceMessageBoxes(bool on);
bool GetErrorTraceMessageBoxes();

// The text of one report, without a trailing newline.
std::string FormatErrorTrace(std::string_view file, int line, Result code, std::string_view callText,
                             std::string_view detail);

Result TraceError(const char* file, int line, Result code, std::string_view callText, std::string_view detail = {});

// The exit code of a program ended by a reported error.
constexpr int kFatalErrorExitCode = 1;

// A fatal message without a failing call (no display, bad command line):
// standard error and, when allowed and possible, a message box. While the
// box is shown, SIGTERM and SIGINT end the program with kFatalErrorExitCode.
void ShowFatalMessage(std::string_view title, std::string_view text);

}  // namespace astar::front

#define ASTAR_TRACE(code, callText, ...) ::astar::front::TraceError(__FILE__, __LINE__, (code), (callText), ##__VA_ARGS__)
