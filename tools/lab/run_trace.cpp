/*
 * Owns the trace file from Open to Finish: Open creates it, Start attaches the recorder to the
 * debug log, and Finish detaches it, serialises what it holds and closes the file.
 */
#include "run_trace.h"

#include <cerrno>
#include <cstring>

#include "fsm/debug_log.h"
#include "world/time.h"

namespace astar::lab {

RunTrace::~RunTrace() {
    if (m_file) std::fclose(m_file);
}

bool RunTrace::Open(const char* path) {
    m_path = path;
    m_file = std::fopen(path, "wb");
    if (!m_file) {
        std::fprintf(stderr, "astar-lab %s: cannot write trace file '%s': %s\n", m_command, path,
                     std::strerror(errno));
        return false;
    }
    return true;
}

void RunTrace::Start() {
    if (m_file) m_recorder.Attach(DebugLog::GetSingleton());
}

bool RunTrace::Finish() {
    if (!m_file) return true;
    m_recorder.Detach();
    m_recorder.Finish(Time::GetSingleton().GetCurTime());
    const std::string json = m_recorder.ToJson();
    const bool written = std::fwrite(json.data(), 1, json.size(), m_file) == json.size();
    // Runs even after a short write, so the file is released either way. Buffered bytes may fail
    // only here, so both results count.
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!written || !closed) {
        std::fprintf(stderr, "astar-lab %s: cannot write trace file '%s': %s\n", m_command, m_path.c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace astar::lab
