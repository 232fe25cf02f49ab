#pragma once
// `run --trace FILE.json`: the run's state changes, handled messages and
// timers as a Chrome trace-event file (inspect/trace_recorder.h). The file
// is opened before the run, so that a path that cannot be written is
// reported at once and not after a long run.

#include <cstdio>
#include <string>

#include "snapshot/trace_recorder.h"

namespace astar::lab {

class RunTrace {
public:
    explicit RunTrace(const char* command) : m_command(command) {}
    ~RunTrace();
    // Creates the file; false (reported on standard error) when it cannot be.
    bool Open(const char* path);
    // Starts recording the live world's debug log (nothing when not open).
    void Start();
    // Ends the slices at the current game time and writes the file; false
    // (reported) when writing fails.
    bool Finish();

private:
    const char* m_command;  // for messages: "run", "demo"
    std::string m_path;
    std::FILE* m_file = nullptr;
    inspect::TraceRecorder m_recorder;
};

}  // namespace astar::lab
