#include "lab_output.h"

#include <cerrno>
#include <cstring>

#include "lab_text.h"

namespace astar::lab {

bool FlushStream(std::FILE* stream, std::string& reason) {
    errno = 0;
    // A failed write leaves its data in the buffer, so the flush fails again
    // and sets errno; the error flag catches the rest.
    const bool flushed = std::fflush(stream) == 0;
    const int error = errno;
    if (flushed && !std::ferror(stream)) return true;
    reason = error != 0 ? std::strerror(error) : "write error";
    return false;
}

int FinishOutput(const char* command, int exitCode) {
    std::string reason;
    if (FlushStream(stdout, reason)) return exitCode;
    std::fprintf(stderr, "astar-lab%s%s: cannot write standard output: %s\n", command ? " " : "",
                 command ? command : "", reason.c_str());
    return kExitFailed;
}

}  // namespace astar::lab
