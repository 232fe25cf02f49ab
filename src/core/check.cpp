/*
 * Routes each failed check to one replaceable handler, or to a default that prints to standard
 * error. An empty stored handler stands for the default.
 */
#include "core/check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace astar {
namespace {

void DefaultHandler(const CheckFailure& f) {
    if (f.where.empty())
        std::fprintf(stderr, "check failed: %s (%s) at %s:%d\n", f.message.c_str(), f.condition.c_str(),
                     f.file.c_str(), f.line);
    else
        std::fprintf(stderr, "check failed: %s (%s) at %s:%d, in %s\n", f.message.c_str(), f.condition.c_str(),
                     f.file.c_str(), f.line, f.where.c_str());
    // Read at each failure, after the line is printed, so the message is out before the abort.
    // Only the exact value "1" aborts.
    const char* abortFlag = std::getenv("ASTAR_ABORT_ON_CHECK");
    if (abortFlag && std::strcmp(abortFlag, "1") == 0) std::abort();
}

CheckHandler& Handler() {
    // Built on first use, so a check that fails during another file's static initialisation still
    // finds it.
    static CheckHandler handler;
    return handler;
}

}  // namespace

CheckHandler SetCheckHandler(CheckHandler handler) {
    CheckHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

void ReportCheckFailure(const char* condition, const char* message, const char* file, int line) {
    ReportCheckFailure(condition, message, file, line, std::string());
}

void ReportCheckFailure(const char* condition, const char* message, const char* file, int line, std::string where) {
    // Null texts become empty ones, as a std::string must not be built from a null pointer.
    CheckFailure failure{condition ? condition : "", message ? message : "", file ? file : "", line, std::move(where)};
    if (Handler())
        Handler()(failure);
    else
        DefaultHandler(failure);
}

}  // namespace astar
