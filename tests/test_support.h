/*
 * Swaps a recording lambda into the check handler or the debug output sink for the lifetime of a
 * local object. The constructor keeps the handler it replaced and the destructor puts it back; in
 * between, the replaced one receives nothing. Captures of one kind must therefore end in reverse
 * order of creation, as nested scopes do.
 */
#pragma once
// Shared test helpers: capture contract check reports and the debugger
// output, and a fresh headless world per test.

#include <memory>
#include <string>
#include <vector>

#include "core/check.h"
#include "core/debug_output.h"
#include "world/frame_driver.h"

namespace astar::test {

// Collects every failed check while alive.
class CheckCapture {
public:
    CheckCapture() {
        // The lambda holds this, so the object must stay at one address while installed; that is
        // why copying is deleted.
        m_previous = SetCheckHandler([this](const CheckFailure& f) { m_failures.push_back(f); });
    }
    ~CheckCapture() { SetCheckHandler(std::move(m_previous)); }
    CheckCapture(const CheckCapture&) = delete;
    CheckCapture& operator=(const CheckCapture&) = delete;

    const std::vector<CheckFailure>& Failures() const { return m_failures; }
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const auto& f : m_failures) messages.push_back(f.message);
        return messages;
    }
    bool Saw(const std::string& message) const {
        for (const auto& f : m_failures)
            if (f.message == message) return true;
        return false;
    }
    size_t Count(const std::string& message) const {
        size_t n = 0;
        for (const auto& f : m_failures) n += f.message == message ? 1 : 0;
        return n;
    }
    void Clear() { m_failures.clear(); }

private:
    CheckHandler m_previous;
    std::vector<CheckFailure> m_failures;
};

// Collects the debugger output, one string per write.
class OutputCapture {
public:
    OutputCapture() {
        // The view is copied into a string of its own, so the writer may reuse its buffer
        // afterwards.
        m_previous = SetDebugOutputSink([this](std::string_view text) { m_lines.emplace_back(text); });
    }
    ~OutputCapture() { SetDebugOutputSink(std::move(m_previous)); }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

private:
    DebugOutputSink m_previous;
    std::vector<std::string> m_lines;
};

}  // namespace astar::test
