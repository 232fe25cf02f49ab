/*
 * Launches a program with posix_spawn, its output going to two files in the working folder, and
 * turns its end into a DemoRun. Start records the child in m_pid; Finish, Stop and WaitFor each
 * reap it, let Collect read the files back, and set m_pid to -1 again. Since a pid can be reaped
 * only once, that -1 is what makes a later Finish or Stop return an empty run.
 */
#include "demo_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace astar::e2e {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

DemoProcess::DemoProcess(std::string program, std::vector<std::string> env)
    : m_program(std::move(program)), m_env(std::move(env)) {}

bool DemoProcess::Start(const std::vector<std::string>& args, const std::string& workDir) {
    m_outPath = workDir + "/demo.stdout";
    m_errPath = workDir + "/demo.stderr";
    std::vector<std::string> all = {m_program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv and envp hold pointers into these strings, so neither vector may change or go away
    // before posix_spawn has returned.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    for (const std::string& extra : m_env) {
        // The '=' stays in the name so that only the exact variable is replaced: "DISPLAY=:5"
        // removes "DISPLAY=:0" but keeps "DISPLAY_X=1". Each entry needs its '=', as npos + 1 is 0
        // and an empty name matches everything.
        const std::string name = extra.substr(0, extra.find('=') + 1);
        std::erase_if(envText, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
        envText.push_back(extra);
    }
    std::vector<char*> envp;
    for (std::string& v : envText) envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int rc = posix_spawn(&m_pid, m_program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) m_pid = -1;
    return rc == 0;
}

static DemoRun Collect(pid_t pid, int status, const std::string& outPath, const std::string& errPath) {
    DemoRun run;
    (void)pid;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    // The exit code is -1 for any signal, so the number is kept in the text: SIGKILL adds "[killed
    // by signal 9]".
    if (WIFSIGNALED(status)) run.err += "\n[killed by signal " + std::to_string(WTERMSIG(status)) + "]";
    return run;
}

DemoRun DemoProcess::Finish() {
    DemoRun run;
    if (m_pid <= 0) return run;
    kill(m_pid, SIGTERM);
    int status = 0;
    // Blocks with no time limit, until the program has acted on SIGTERM.
    waitpid(m_pid, &status, 0);
    run = Collect(m_pid, status, m_outPath, m_errPath);
    m_pid = -1;
    return run;
}

DemoRun DemoProcess::Stop(int signal, double timeoutSeconds) {
    if (m_pid <= 0) return {};
    int status = 0;
    // WNOHANG returns 0 while the child still runs.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        DemoRun run = Collect(m_pid, status, m_outPath, m_errPath);
        run.err += "\n[ended before the signal]";
        m_pid = -1;
        return run;
    }
    kill(m_pid, signal);
    return WaitFor(timeoutSeconds);
}

DemoRun DemoProcess::Run(const std::vector<std::string>& args, const std::string& workDir, double timeoutSeconds) {
    if (!Start(args, workDir)) {
        DemoRun run;
        run.err = "cannot start " + m_program;
        return run;
    }
    return WaitFor(timeoutSeconds);
}

DemoRun DemoProcess::WaitFor(double timeoutSeconds) {
    DemoRun run;
    const timespec pause{0, 20 * 1000 * 1000};
    // Adds up the pauses rather than reading a clock: 1 second is about 50 polls. A timeout of 0
    // kills at once.
    for (double waited = 0.0; waited < timeoutSeconds; waited += 0.02) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            run = Collect(m_pid, status, m_outPath, m_errPath);
            m_pid = -1;
            return run;
        }
        nanosleep(&pause, nullptr);
    }
    // SIGKILL cannot be caught, so the blocking wait below comes to an end.
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    run = Collect(m_pid, status, m_outPath, m_errPath);
    run.err += "\n[timed out]";
    m_pid = -1;
    return run;
}

}  // namespace astar::e2e
