/*
 * Runs the web page's servers and browser as child processes and talks to them through files,
 * signals and the X display. Start brings up the display, then the web server, and learns the
 * server's port from a file; Open needs that address and starts a browser in a process group of
 * its own. What the page reports comes back by polling one text file, while clicks and keys go out
 * through short xdotool runs. Stop ends the groups and then the display.
 */
#include "browser_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace astar::web {
namespace {

// A file that is missing or cannot be opened reads as an empty string, so callers can poll for one
// before it exists.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Ends a process group this session started, politely first.
void EndGroup(pid_t& pid) {
    // Without this test, 0 would signal the test's own process group and -1 would signal process
    // 1.
    if (pid <= 0) return;
    // A negative id addresses the whole group; Spawn makes each child the leader, so its pid is
    // the group's id.
    kill(-pid, SIGTERM);
    // 50 tries 0.1 s apart give the group about five seconds to end by itself.
    for (int i = 0; i < 50; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            kill(-pid, SIGKILL);  // children that outlived their parent
            pid = -1;
            return;
        }
        Sleep(0.1);
    }
    kill(-pid, SIGKILL);
    int status = 0;
    // Blocks until the killed leader is reaped, so no zombie stays behind.
    waitpid(pid, &status, 0);
    pid = -1;
}

// DISPLAY is always set anew; a browser gets a HOME of its own.
bool KeepVariable(const char* entry, bool browser) {
    // The lengths take in the "=", so a variable such as HOMEPAGE is kept.
    return std::strncmp(entry, "DISPLAY=", 8) != 0 && !(browser && std::strncmp(entry, "HOME=", 5) == 0);
}

// This process's environment without the variables set anew, plus extra.
std::vector<std::string> Environment(bool browser, const std::vector<std::string>& extra) {
    std::vector<std::string> text;
    for (char** e = environ; *e; ++e)
        if (KeepVariable(*e, browser)) text.emplace_back(*e);
    text.insert(text.end(), extra.begin(), extra.end());
    return text;
}

// The strings as the null-terminated pointer array that posix_spawn takes;
// the strings must outlive it.
std::vector<char*> PointerArray(std::vector<std::string>& strings) {
    // The pointers go into the strings' own buffers: adding to or changing the vector afterwards
    // could leave them dangling.
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs a command to its end and returns its exit code, or -1 when it cannot be started or a signal
// ended it. Callers test for 0, so those cases count as failure too.
int RunToEnd(const std::vector<std::string>& args, const std::string& display) {
    std::vector<std::string> envText = Environment(false, {"DISPLAY=" + display});
    std::vector<char*> envp = PointerArray(envText);
    std::vector<std::string> copy = args;
    std::vector<char*> argv = PointerArray(copy);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Starts a program without waiting for it. The caller owns the returned pid and must reap it, as
// EndGroup does; -1 means that nothing was started.
pid_t BrowserSession::Spawn(const std::vector<std::string>& args, const std::string& logPath, bool withDisplay,
                            bool browser) const {
    std::vector<std::string> extra;
    if (withDisplay) extra.push_back("DISPLAY=" + m_display.Name());
    if (browser) {
        // This also makes the HOME directory, which is the parent of the downloads.
        std::filesystem::create_directories(DownloadDir());
        extra.push_back("HOME=" + m_workDir + "/home");
    }
    std::vector<std::string> envText = Environment(browser, extra);
    std::vector<char*> envp = PointerArray(envText);
    std::vector<std::string> copy = args;
    std::vector<char*> argv = PointerArray(copy);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Output and errors open the same file separately; appending keeps them from overwriting each
    // other. It also keeps text from earlier runs.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);  // its own group, ended as one
    // Group 0 means a new group numbered like the child's pid, which EndGroup relies on.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

bool BrowserSession::Start(const std::string& siteDir, const std::string& workDir, std::string& error) {
    m_workDir = workDir;
    std::filesystem::create_directories(workDir);
    if (!m_display.Start(error)) return false;
    m_reportPath = workDir + "/report.txt";
    const std::string portFile = workDir + "/port.txt";
    // A port file left from an earlier run would end the wait below at once with an old port, and
    // old report lines could satisfy WaitForReport.
    std::filesystem::remove(m_reportPath);
    std::filesystem::remove(portFile);
    m_server = Spawn({"python3", ASTAR_WEB_SERVE_SCRIPT, "--port", "0", "--port-file", portFile, "--report", m_reportPath,
                      siteDir},
                     workDir + "/server.log", false);
    if (m_server <= 0) {
        error = "cannot start scripts/web/serve.py";
        return false;
    }
    // Waits up to about ten seconds; if the file never comes, the text is empty, atoi gives 0 and
    // the server's log becomes the error.
    for (int i = 0; i < 100 && !std::filesystem::exists(portFile); ++i) Sleep(0.1);
    const int port = std::atoi(ReadText(portFile).c_str());
    if (port <= 0) {
        error = "the web server did not start: " + ReadText(workDir + "/server.log");
        return false;
    }
    m_url = "http://127.0.0.1:" + std::to_string(port) + "/";
    return true;
}

// The program's name comes first because the list serves as the whole argument vector.
std::vector<std::string> BrowserSession::ChromiumFlags(const std::string& profile) const {
    std::vector<std::string> flags = {"chromium",
                                      "--use-angle=swiftshader",
                                      "--enable-unsafe-swiftshader",
                                      "--no-first-run",
                                      "--no-default-browser-check",
                                      "--disable-background-networking",
                                      "--disable-component-update",
                                      "--disable-sync",
                                      "--disable-translate",
                                      "--password-store=basic",
                                      "--autoplay-policy=document-user-activation-required",  // sound only after a gesture, as by default
                                      "--user-data-dir=" + profile};
    if (geteuid() == 0) flags.push_back("--no-sandbox");  // Chromium refuses its sandbox as root
    return flags;
}

bool BrowserSession::Open(const std::string& pathAndQuery, std::string& error) {
    // Each call replaces the browser of the call before and gives the new one a fresh, numbered
    // profile, starting with profile-1.
    EndGroup(m_browser);
    const std::string profile = m_workDir + "/profile-" + std::to_string(++m_profiles);
    std::filesystem::remove_all(profile);
    // A page's second download waits for a person's permission in a bar
    // that a kiosk window does not show; the profile gives it beforehand.
    std::filesystem::create_directories(profile + "/Default");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Chromium starts.
    std::ofstream(profile + "/Default/Preferences")
        << R"({"profile": {"default_content_setting_values": {"automatic_downloads": 1}}})";
    std::vector<std::string> args = ChromiumFlags(profile);
    args.push_back("--kiosk");
    args.push_back("--window-position=0,0");
    args.push_back("--window-size=1280,1024");  // the whole screen at once (Xvfb has no window manager)
    args.push_back(m_url + pathAndQuery);
    // Success means that the process started, not that the page has loaded; WaitForReport can tell
    // that.
    m_browser = Spawn(args, m_workDir + "/chromium.log", true, true);
    if (m_browser <= 0) {
        error = "cannot start chromium";
        return false;
    }
    return true;
}

std::vector<std::string> BrowserSession::Report() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadText(m_reportPath));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The report is read at least once, so `seconds` of 0 asks whether the line is there already. The
// oldest matching line wins.
std::string BrowserSession::WaitForReport(const std::string& prefix, double seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        for (const std::string& line : Report())
            if (line.rfind(prefix, 0) == 0) return line;
        Sleep(0.1);
    } while (std::chrono::steady_clock::now() < end);
    return {};
}

// --sync holds xdotool until the pointer has moved, and the button is pressed only if that run
// succeeded.
bool BrowserSession::Click(int x, int y, int button) {
    return RunToEnd({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)}, m_display.Name()) == 0 &&
           RunToEnd({"xdotool", "click", std::to_string(button)}, m_display.Name()) == 0;
}

bool BrowserSession::Key(const std::string& keysym) {
    return RunToEnd({"xdotool", "key", keysym}, m_display.Name()) == 0;
}

// The rectangle must lie within the screen, or the X server answers XGetImage with an error.
bool BrowserSession::Grab(const std::string& pngPath, int width, int height, std::string& error) const {
    Display* display = XOpenDisplay(m_display.Name().c_str());
    if (!display) {
        error = "cannot open display " + m_display.Name();
        return false;
    }
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) {
        XCloseDisplay(display);
        error = "XGetImage failed";
        return false;
    }
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Rows are packed without padding: at width 640, pixel (10, 2) starts at byte (2 * 640
            // + 10) * 3 = 3870.
            unsigned char* out = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
            // The shifts fit masks of eight bits each with red highest: 0x3FAFFF gives 63, 175,
            // 255.
            out[0] = static_cast<unsigned char>((pixel & image->red_mask) >> 16);
            out[1] = static_cast<unsigned char>((pixel & image->green_mask) >> 8);
            out[2] = static_cast<unsigned char>(pixel & image->blue_mask);
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    if (!stbi_write_png(pngPath.c_str(), width, height, 3, rgb.data(), width * 3)) {
        error = "cannot write " + pngPath;
        return false;
    }
    return true;
}

// Chromium prints the DOM to its standard output, which Spawn sends to the file given as the log;
// Chromium's error messages land there too.
std::string BrowserSession::DumpDom(const std::string& pathAndQuery, int virtualMilliseconds) const {
    const std::string profile = m_workDir + "/profile-dump";
    std::filesystem::remove_all(profile);
    std::vector<std::string> args = ChromiumFlags(profile);
    // Goes in after the program's name, which must stay first.
    args.insert(args.begin() + 1, "--headless");
    args.push_back("--virtual-time-budget=" + std::to_string(virtualMilliseconds));
    args.push_back("--dump-dom");
    args.push_back(m_url + pathAndQuery);
    const std::string out = m_workDir + "/dump-dom.html";
    // Spawn appends, so an earlier dump would otherwise precede this one.
    std::filesystem::remove(out);
    pid_t pid = Spawn(args, out, false, true);
    if (pid <= 0) return {};
    // At most a minute; then the group is ended.
    for (int i = 0; i < 600; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // The leader is reaped already; this ends helper processes still in its group.
            kill(-pid, SIGKILL);
            return ReadText(out);
        }
        Sleep(0.1);
    }
    EndGroup(pid);
    // After a timeout the result is whatever was written by then, possibly nothing.
    return ReadText(out);
}

// The browser goes first, as it uses both the server and the display. EndGroup sets each pid to
// -1, so a repeated call passes over both groups.
void BrowserSession::Stop() {
    EndGroup(m_browser);
    EndGroup(m_server);
    m_display.Stop();
}

}  // namespace astar::web
