/*
 * Runs a real browser on a virtual X display against a local Python web server, so that a test can
 * act as a user and see the outcome. Start must come first: it brings up the display and the
 * server and sets the work folder, the address and the report path that the other calls use. Open
 * then starts a browser with a new profile, xdotool supplies clicks and keys, and results come
 * back through the report file or a screenshot. Browser and server each run in a process group of
 * their own, which Stop ends as a whole.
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

// POSIX leaves this declaration to the program.
extern char** environ;

namespace astar::web {
namespace {

// A file that is missing or cannot be read gives an empty string. Start and Report rely on this:
// the first then finds port 0, the second no lines.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Ends a process group this session started, politely first.
void EndGroup(pid_t& pid) {
    // Nothing was started, or it has already ended. Without this test -1 would turn into a signal
    // to process 1, and 0 into one to the caller's own group.
    if (pid <= 0) return;
    // A negative number addresses the whole group. That works because Spawn makes the child the
    // leader of its group, so the group's number is the child's pid.
    kill(-pid, SIGTERM);
    // The group gets about five seconds, 50 rounds of 0.1 s, to end by itself. The waitpid also
    // collects the exit status, so that no zombie stays behind.
    for (int i = 0; i < 50; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            kill(-pid, SIGKILL);  // children that outlived their parent
            pid = -1;
            return;
        }
        Sleep(0.1);
    }
    // SIGKILL cannot be caught or ignored, so the wait that follows may block without a limit of
    // its own.
    kill(-pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // The caller's variable is reset through the reference, which makes a second call do nothing.
    pid = -1;
}

// DISPLAY is always set anew; a browser gets a HOME of its own.
bool KeepVariable(const char* entry, bool browser) {
    // The equals sign is part of the comparison, so a variable whose name merely begins with
    // DISPLAY or HOME is kept.
    return std::strncmp(entry, "DISPLAY=", 8) != 0 && !(browser && std::strncmp(entry, "HOME=", 5) == 0);
}

// This process's environment without the variables set anew, plus extra.
std::vector<std::string> Environment(bool browser, const std::vector<std::string>& extra) {
    std::vector<std::string> text;
    for (char** e = environ; *e; ++e)
        if (KeepVariable(*e, browser)) text.emplace_back(*e);
    // The old values were left out above, so an added DISPLAY or a browser's HOME does not appear
    // twice. If extra holds no DISPLAY, as for the web server, the child gets none.
    text.insert(text.end(), extra.begin(), extra.end());
    return text;
}

// The strings as the null-terminated pointer array that posix_spawn takes;
// the strings must outlive it.
std::vector<char*> PointerArray(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs a program found through PATH and waits until it ends. The result is its exit code, or -1 if
// it could not be started or was ended by a signal.
int RunToEnd(const std::vector<std::string>& args, const std::string& display) {
    std::vector<std::string> envText = Environment(false, {"DISPLAY=" + display});
    std::vector<char*> envp = PointerArray(envText);
    // The arguments are copied because posix_spawnp takes pointers to non-const characters.
    std::vector<std::string> copy = args;
    std::vector<char*> argv = PointerArray(copy);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Starts a program in the background and returns its pid, or -1 on failure. Input comes from
// /dev/null and both outputs go to the log, so that a failed start can be explained from the file.
pid_t BrowserSession::Spawn(const std::vector<std::string>& args, const std::string& logPath, bool withDisplay,
                            bool browser) const {
    std::vector<std::string> extra;
    if (withDisplay) extra.push_back("DISPLAY=" + m_display.Name());
    if (browser) {
        // The folder is made before the browser starts, since Firefox is told by a preference to
        // save there.
        std::filesystem::create_directories(DownloadDir());
        extra.push_back("HOME=" + m_workDir + "/home");
        extra.push_back("MOZ_CRASHREPORTER_DISABLE=1");
    }
    std::vector<std::string> envText = Environment(browser, extra);
    std::vector<char*> envp = PointerArray(envText);
    std::vector<std::string> copy = args;
    std::vector<char*> argv = PointerArray(copy);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The log is opened twice, once for each output. Appending keeps the two from overwriting each
    // other, and a browser opened later adds to the log of the one before.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);  // its own group, ended as one
    // Group 0 means a new group numbered like the child's own pid, which EndGroup depends on.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    // posix_spawnp returns the error number itself, so 0 is the only success.
    const int rc = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// On failure error says why, and whatever is already running is left for Stop to end.
bool BrowserSession::Start(const std::string& siteDir, const std::string& workDir, std::string& error) {
    m_workDir = workDir;
    std::filesystem::create_directories(workDir);
    if (!m_display.Start(error, {}, std::to_string(m_screenWidth) + "x" + std::to_string(m_screenHeight))) return false;
    m_reportPath = workDir + "/report.txt";
    const std::string portFile = workDir + "/port.txt";
    std::filesystem::remove(m_reportPath);
    // A port file from an earlier run would end the wait below at once and give an old port.
    std::filesystem::remove(portFile);
    // Port 0 lets the system choose a free port, so sessions can run side by side. The server
    // tells the number through the port file.
    m_server = Spawn({"python3", ASTAR_WEB_SERVE_SCRIPT, "--port", "0", "--port-file", portFile, "--report", m_reportPath,
                      siteDir},
                     workDir + "/server.log", false);
    if (m_server <= 0) {
        error = "cannot start scripts/web/serve.py";
        return false;
    }
    // Waits at most about ten seconds, 100 rounds of 0.1 s. If the file never comes, the text is
    // empty, atoi gives 0 and the server's log becomes the error.
    for (int i = 0; i < 100 && !std::filesystem::exists(portFile); ++i) Sleep(0.1);
    const int port = std::atoi(ReadText(portFile).c_str());
    if (port <= 0) {
        error = "the web server did not start: " + ReadText(workDir + "/server.log");
        return false;
    }
    m_url = "http://127.0.0.1:" + std::to_string(port) + "/";
    return true;
}

const char* BrowserName(Browser browser) { return browser == Browser::Firefox ? "Firefox" : "Chromium"; }

std::vector<std::string> BrowserSession::ChromiumArguments(const std::string& profile,
                                                           const BrowserOptions& options) const {
    // A page's second download waits for a person's permission in a bar
    // that a kiosk window does not show; the profile gives it beforehand.
    std::filesystem::create_directories(profile + "/Default");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the browser is started.
    std::ofstream(profile + "/Default/Preferences")
        << R"({"profile": {"default_content_setting_values": {"automatic_downloads": 1}}})";
    std::vector<std::string> args = {"chromium",
                                     "--no-first-run",
                                     "--no-default-browser-check",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--disable-translate",
                                     "--password-store=basic",
                                     "--autoplay-policy=document-user-activation-required",  // sound only after a gesture, as by default
                                     "--user-data-dir=" + profile};
    // Without a GPU, Chromium's WebGL 2 is SwiftShader's, which it offers
    // only when told to.
    if (options.webgl)
        args.insert(args.end(), {"--use-angle=swiftshader", "--enable-unsafe-swiftshader"});
    else
        args.push_back("--disable-webgl");
    if (options.scale != 1.0) args.push_back("--force-device-scale-factor=" + std::to_string(options.scale));
    if (options.touch) args.push_back("--touch-events=enabled");
    if (geteuid() == 0) args.push_back("--no-sandbox");  // Chromium refuses its sandbox as root
    // The whole screen at once (Xvfb has no window manager); the size is in
    // the page's pixels.
    const auto pagePixels = [&options](int pixels) { return std::to_string(static_cast<int>(pixels / options.scale)); };
    // The screen size is divided by the scale: a screen 1280 pixels wide at scale 2 gives a window
    // width of 640.
    args.insert(args.end(), {"--kiosk", "--window-position=0,0",
                             "--window-size=" + pagePixels(m_screenWidth) + "," + pagePixels(m_screenHeight)});
    return args;
}

std::vector<std::string> BrowserSession::FirefoxArguments(const std::string& profile,
                                                          const BrowserOptions& options) const {
    // Firefox reads its settings from the profile's user.js: no first-run
    // pages, no network of its own, downloads straight into the folder,
    // WebGL on Mesa's software renderer (or off).
    std::filesystem::create_directories(profile);
    std::ofstream prefs(profile + "/user.js");
    // The value is written as it stands, so numbers and booleans go in bare while strings must
    // bring their own quotes: "0" becomes 0, and quoted() serves for text.
    auto pref = [&prefs](const std::string& name, const std::string& value) {
        prefs << "user_pref(\"" << name << "\", " << value << ");\n";
    };
    auto quoted = [](const std::string& text) {
        std::string q = "\"";
        q += text;
        q += '"';
        return q;
    };
    for (const char* name :
         {"browser.shell.checkDefaultBrowser", "browser.aboutwelcome.enabled", "datareporting.policy.dataSubmissionEnabled",
          "toolkit.telemetry.reportingpolicy.firstRun", "app.update.auto", "browser.safebrowsing.malware.enabled",
          "browser.safebrowsing.phishing.enabled", "browser.safebrowsing.downloads.enabled", "extensions.update.enabled",
          "browser.download.always_ask_before_handling_new_types", "browser.download.alwaysOpenPanel",
          "browser.download.start_downloads_in_tmp_dir", "browser.sessionstore.resume_from_crash",
          "browser.tabs.warnOnClose", "network.captive-portal-service.enabled", "network.connectivity-service.enabled",
          "browser.newtabpage.enabled"})
        pref(name, "false");
    pref("browser.startup.page", "0");
    pref("browser.startup.homepage_override.mstone", "\"ignore\"");
    // The value 2 selects the folder named by browser.download.dir, so these lines belong
    // together.
    pref("browser.download.folderList", "2");
    pref("browser.download.useDownloadDir", "true");
    pref("browser.download.dir", quoted(DownloadDir()));
    pref("browser.helperApps.neverAsk.saveToDisk", "\"image/png,text/plain,application/json,application/octet-stream\"");
    pref("network.proxy.type", "0");
    pref("webgl.force-enabled", options.webgl ? "true" : "false");
    pref("webgl.disabled", options.webgl ? "false" : "true");
    // Firefox keeps this setting as a string, hence the quotes around a number.
    if (options.scale != 1.0) pref("layout.css.devPixelsPerPx", quoted(std::to_string(options.scale)));
    if (options.touch) pref("dom.w3c_touch_events.enabled", "1");
    // Closing writes out the buffer, so that the file is whole when Firefox reads it.
    prefs.close();
    return {"firefox-esr", "--kiosk", "--no-remote", "--new-instance", "--profile", profile, "--width",
            std::to_string(m_screenWidth), "--height", std::to_string(m_screenHeight)};
}

// Replaces the browser that is running, if there is one. True means only that the process was
// started; WaitForReport tells when the page has got somewhere.
bool BrowserSession::Open(const std::string& pathAndQuery, std::string& error, const BrowserOptions& options) {
    // The old browser ends before the report is removed, as its page could otherwise still add
    // lines to the new page's report.
    EndGroup(m_process);
    std::filesystem::remove(m_reportPath);  // what this page reports, from its start
    // Each call uses a new number, so no cache or setting carries over from one page to the next.
    // The removal below clears a folder of the same name left in the work folder by an earlier
    // session.
    const std::string profile = m_workDir + "/profile-" + std::to_string(++m_profiles);
    std::filesystem::remove_all(profile);
    std::vector<std::string> args =
        m_browser == Browser::Firefox ? FirefoxArguments(profile, options) : ChromiumArguments(profile, options);
    // m_url already ends with a slash, so the path is given without one.
    args.push_back(m_url + pathAndQuery);
    m_process = Spawn(args, m_workDir + "/" + (m_browser == Browser::Firefox ? "firefox" : "chromium") + ".log", true,
                      true);
    if (m_process <= 0) {
        error = std::string("cannot start ") + args[0];
        return false;
    }
    return true;
}

// Reads the whole file anew at each call, so the result always starts with the page's first line.
std::vector<std::string> BrowserSession::Report() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadText(m_reportPath));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Returns the first whole line that begins with the prefix, or an empty string when the time is
// up. Lines reported before the call count too, so asking twice for the same prefix gives the same
// line.
std::string BrowserSession::WaitForReport(const std::string& prefix, double seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The report is looked at before the clock, so even a wait of 0 seconds checks once.
    do {
        for (const std::string& line : Report())
            if (line.rfind(prefix, 0) == 0) return line;
        Sleep(0.1);
    } while (std::chrono::steady_clock::now() < end);
    return {};
}

// The position is in pixels of the virtual screen. With --sync xdotool waits until the pointer has
// moved, and the click is sent only if the move succeeded. True says that xdotool did its work,
// not that the page reacted.
bool BrowserSession::Click(int x, int y, int button) {
    return RunToEnd({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)}, m_display.Name()) == 0 &&
           RunToEnd({"xdotool", "click", std::to_string(button)}, m_display.Name()) == 0;
}

bool BrowserSession::Key(const std::string& keysym) {
    return RunToEnd({"xdotool", "key", keysym}, m_display.Name()) == 0;
}

bool BrowserSession::Type(const std::string& text) {
    return RunToEnd({"xdotool", "type", "--delay", "60", text}, m_display.Name()) == 0;
}

// Saves the top left width by height pixels of the screen as a PNG. The rectangle must lie within
// the screen, as XGetImage requires.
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
            // Rows follow each other without padding, three bytes a pixel: at width 800, the pixel
            // x 5, y 2 starts at byte (2 * 800 + 5) * 3 = 4815.
            unsigned char* out = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
            // The shifts expect red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7:
            // 0x336699 gives 0x33, 0x66 and 0x99.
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

// The browser goes first because it uses both the server and the display. Either process may be
// absent or already ended.
void BrowserSession::Stop() {
    EndGroup(m_process);
    EndGroup(m_server);
    m_display.Stop();
}

}  // namespace astar::web
