#pragma once
// Runs astar-demo as a child process on the test's display and collects its
// exit code and output.

#include <sys/types.h>

#include <string>
#include <vector>

namespace astar::e2e {

struct DemoRun {
    int exitCode = -1;  // -1: did not exit normally
    std::string out;    // standard output
    std::string err;    // standard error
};

class DemoProcess {
public:
    // env: extra "NAME=value" entries on top of the test's environment.
    DemoProcess(std::string program, std::vector<std::string> env);

    // Runs to the end (at most timeoutSeconds, then killed).
    DemoRun Run(const std::vector<std::string>& args, const std::string& workDir, double timeoutSeconds = 120.0);

    // Starts without waiting; Finish() ends it with SIGTERM and waits.
    bool Start(const std::vector<std::string>& args, const std::string& workDir);
    DemoRun Finish();
    // Sends `signal` and waits at most timeoutSeconds (then SIGKILL, and
    // "[timed out]" at the end of err). A program that had ended before the
    // signal gets "[ended before the signal]" at the end of err.
    DemoRun Stop(int signal, double timeoutSeconds);

private:
    // Waits for the running program to end, at most timeoutSeconds.
    DemoRun WaitFor(double timeoutSeconds);

    std::string m_program;
    std::vector<std::string> m_env;
    pid_t m_pid = -1;
    std::string m_outPath, m_errPath;
};

std::string ReadFile(const std::string& path);

}  // namespace astar::e2e
