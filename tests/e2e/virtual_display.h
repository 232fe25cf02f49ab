#pragma once
// A private X server (Xvfb) for the end-to-end tests: the server picks a
// free display number itself (-displayfd), so parallel test runs never meet.

#include <sys/types.h>

#include <string>
#include <vector>

namespace astar::e2e {

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay() { Stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts Xvfb with one screen of 24-bit pixels, 1280x1024 unless
    // `screen` says otherwise ("WIDTHxHEIGHT"), and any further server
    // options, such as a font path; false (with a reason) when it cannot
    // start.
    bool Start(std::string& error, const std::vector<std::string>& extraArguments = {},
               const std::string& screen = "1280x1024");
    void Stop();
    const std::string& Name() const { return m_name; }  // ":N"

private:
    pid_t m_pid = -1;
    std::string m_name;
};

}  // namespace astar::e2e
