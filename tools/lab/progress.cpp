/*
 * Draws a progress line on standard error, over and over in place, when that is a terminal. Update
 * limits how often Draw runs, and Clear, also called on destruction, erases what was drawn.
 */
#include "progress.h"

#include <unistd.h>

namespace astar::lab {

bool Progress::StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

Progress::Progress(std::string command, std::string unit, long total)
    : m_command(std::move(command)), m_unit(std::move(unit)), m_total(total), m_enabled(StderrIsTerminal()),
      m_stdoutIsTerminal(::isatty(STDOUT_FILENO) == 1) {
    // Set a second back so that the first Update isn't held off by the 100 ms limit.
    m_lastDraw = std::chrono::steady_clock::now() - std::chrono::seconds(1);
}

Progress::~Progress() { Clear(); }

void Progress::Clear() {
    if (!m_drawn) return;
    std::fputs("\r\033[K", stderr);  // back to the line's start, erase it
    std::fflush(stderr);
    m_drawn = false;
}

void Progress::Update(long done) {
    if (!m_enabled) return;
    const auto now = std::chrono::steady_clock::now();
    // The final count is drawn however soon it comes.
    if (now - m_lastDraw < std::chrono::milliseconds(100) && done < m_total) return;
    m_lastDraw = now;
    Draw(done);
}

void Progress::Draw(long done) {
    const long percent = m_total > 0 ? done * 100 / m_total : 100;
    std::fprintf(stderr, "\r%s: %ld / %ld %s (%ld%%)\033[K", m_command.c_str(), done, m_total, m_unit.c_str(),
                 percent);
    std::fflush(stderr);
    m_drawn = true;
}

}  // namespace astar::lab
