/*
 * Runs an Xvfb child process and learns its display from a pipe. Start spawns the server with the
 * write end, then blocks until the number arrives; Stop ends and reaps the child, and Start itself
 * calls it when no number comes. Both use m_pid, where -1 means there is no child to stop.
 */
#include "virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace astar::e2e {

bool VirtualDisplay::Start(std::string& error, const std::vector<std::string>& extraArguments,
                           const std::string& screen) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = "pipe failed";
        return false;
    }
    const std::string fdText = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fdText, "-screen", "0", screen + "x24", "-nolisten", "tcp",
                                     "-noreset"};
    args.insert(args.end(), extraArguments.begin(), extraArguments.end());
    // These pointers lead into the strings of args, which must not change until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy closed, a server that dies early ends the read with 0 instead of
    // leaving the poll to time out.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        m_pid = -1;
        error = std::string("cannot start Xvfb: ") + std::strerror(rc);
        return false;
    }
    // The server writes its display number and a newline once it is ready.
    std::string number;
    pollfd pfd{fds[0], POLLIN, 0};
    // The number may come in pieces: "1" and then "02\n" give display 102. The 20 seconds apply to
    // each wait, not to the whole loop.
    while (number.find('\n') == std::string::npos) {
        if (poll(&pfd, 1, 20000) <= 0) break;
        char buffer[32];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    const int display = std::atoi(number.c_str());
    // Without the newline the number could be cut short, and atoi would turn a lone newline into
    // display 0.
    if (number.find('\n') == std::string::npos || number[0] < '0' || number[0] > '9') {
        error = "Xvfb did not report a display";
        Stop();
        return false;
    }
    char name[16];
    std::snprintf(name, sizeof name, ":%d", display);
    m_name = name;
    return true;
}

void VirtualDisplay::Stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // Blocks until the server has exited, so no zombie is left.
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

}  // namespace astar::e2e
