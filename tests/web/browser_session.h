#pragma once
// The demo's web page in a real browser for the end-to-end tests: a private
// Xvfb, the page's folder served on a free local port (scripts/web/serve.py,
// which also collects what the page reports with `stats-report`), Chromium
// or Firefox ESR in a kiosk window on that display, xdotool's clicks and
// keys, and grabs of the screen as PNG files. Both browsers are driven the
// same way (what the page reports, the screen, X input), so every test runs
// in each. Everything started is stopped by the destructor.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "virtual_display.h"

namespace astar::web {

enum class Browser { Chromium, Firefox };

const char* BrowserName(Browser browser);  // "Chromium", "Firefox"

// How a browser is started, beyond the defaults.
struct BrowserOptions {
    bool webgl = true;        // false: the browser's WebGL turned off
    double scale = 1.0;       // the device pixel ratio the browser uses
    bool touch = false;       // Chromium: touch events on (emulated touch input)
};

class BrowserSession {
public:
    explicit BrowserSession(Browser browser = Browser::Chromium) : m_browser(browser) {}
    ~BrowserSession() { Stop(); }
    BrowserSession(const BrowserSession&) = delete;
    BrowserSession& operator=(const BrowserSession&) = delete;

    // The screen's size in pixels for the next Start (1280 x 1024 unless
    // set); the kiosk window fills it (a phone's screen, upright).
    void SetScreen(int width, int height) {
        m_screenWidth = width;
        m_screenHeight = height;
    }
    // Starts the X server and the web server for `siteDir`; false with a
    // reason when either cannot start. `workDir` receives the report,
    // Chromium's profile and the grabs.
    bool Start(const std::string& siteDir, const std::string& workDir, std::string& error);
    // Opens http://127.0.0.1:PORT/<pathAndQuery> in a kiosk window of a
    // browser started anew with a fresh profile; the report starts empty.
    bool Open(const std::string& pathAndQuery, std::string& error, const BrowserOptions& options = {});
    // The page's report lines so far (one POST each).
    std::vector<std::string> Report() const;
    // Waits until a report line starts with `prefix`; returns it, or "" when
    // `seconds` pass first.
    std::string WaitForReport(const std::string& prefix, double seconds) const;
    // Input through the X server, as a person's.
    bool Click(int x, int y, int button = 1);
    bool Key(const std::string& keysym);
    bool Type(const std::string& text);
    // The screen's top-left width x height pixels as a PNG file.
    bool Grab(const std::string& pngPath, int width, int height, std::string& error) const;
    void Stop();
    Browser Kind() const { return m_browser; }

    const std::string& Url() const { return m_url; }
    // Where the page's downloads arrive.
    std::string DownloadDir() const { return m_workDir + "/home/Downloads"; }

private:
    // Chromium gets HOME=<workDir>/home, so its downloads land in
    // <workDir>/home/Downloads.
    pid_t Spawn(const std::vector<std::string>& args, const std::string& logPath, bool withDisplay,
                bool browser = false) const;
    std::vector<std::string> ChromiumArguments(const std::string& profile, const BrowserOptions& options) const;
    std::vector<std::string> FirefoxArguments(const std::string& profile, const BrowserOptions& options) const;

    Browser m_browser;
    e2e::VirtualDisplay m_display;
    pid_t m_server = -1;
    pid_t m_process = -1;
    std::string m_workDir;
    std::string m_reportPath;
    std::string m_url;  // http://127.0.0.1:PORT/
    int m_profiles = 0;
    int m_screenWidth = 1280, m_screenHeight = 1024;
};

}  // namespace astar::web
