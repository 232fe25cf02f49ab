/*
 * Carries a demo run from its command line to its exit code. Prepare runs before the window opens
 * and can refuse the run with 1 or 2. In the frames, BeforeEvents pushes the script's input and
 * collects the screenshots due, the Observe calls pass input to the recording, and AfterRender
 * saves the shots. A report or a requested screenshot that fails does not stop the run but sets
 * m_exitCode, so EndLoop, which may still write a report, has to come before Finish returns the
 * code.
 */
#include "demo/demo_run.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "core/debug_output.h"
#include "platform/error_trace.h"
#include "platform/screenshot.h"
#include "platform/web_page.h"
#include "screenshot_name.h"
#include "shell/map_cycle.h"
#include "snapshot/workbench_report.h"
#include "world/clock.h"

namespace astar::front {

DemoRun::DemoRun(const DemoCommandLine& options) : m_options(options) {}

// The clock source is a plain pointer into m_fixedClock, which this object owns. It is taken back
// here because the body runs before the members are destroyed; otherwise the game clock would be
// left pointing at a dead object.
DemoRun::~DemoRun() { SetClockSource(nullptr); }

int DemoRun::Prepare(const char* windowTitle) {
    if (m_options.fixedDt) {
        // The game clock follows the frames exactly: reproducible runs.
        m_fixedClock = std::make_unique<ManualClock>();
        SetClockSource(m_fixedClock.get());
    }
    bool scriptQuits = false;
    if (!m_options.scriptFile.empty()) {
        ScriptParseResult script = ParseScript(m_options.scriptFile);
        // The clicks are checked only in a script that parsed, and the result goes into the same
        // error field, so the one test below covers both kinds of failure.
        if (script.ok())
            script.error = CheckScriptClicks(script.events, m_options.width, m_options.height, m_options.scriptFile);
        if (!script.ok()) {
            std::fprintf(stderr, "%s\n", script.error.c_str());
            return 2;
        }
        // Looked up before Load, which is handed the events by move and leaves nothing here to
        // search. The answer feeds the offscreen check below.
        scriptQuits = std::any_of(script.events.begin(), script.events.end(),
                                  [](const ScriptEvent& e) { return e.type == ScriptEventType::Quit; });
        m_script.Load(std::move(script.events));
    }
    if (const std::string error = OffscreenEndError(m_options, scriptQuits); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // A --map file that cannot be shown makes a bad command line, as a bad
    // script does: refused before the window opens, with the reader's
    // message once. (A bad drop later only leaves the map in force.)
    for (const std::string& file : m_options.mapFiles) {
        // The grid is read only to test the file and is then dropped; the first file that fails
        // ends the run.
        WallGrid grid;
        std::string error;
        if (!ReadShownMap(file, grid, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    // The recording is opened last, so a run refused above never gets as far as opening its file.
    // A failure here returns 1, not the 2 of a bad command line.
    if (!m_options.recordFile.empty()) {
        m_recording = std::make_unique<InputRecording>();
        std::string error;
        if (!m_recording->Open(m_options.recordFile, &error)) {
            ShowFatalMessage(windowTitle, error);
            return 1;
        }
    }
    return 0;
}

bool DemoRun::IsUnattended() const {
    // A recorded session too: it replays to the pictures it showed.
    return !m_options.scriptFile.empty() || !m_options.recordFile.empty() || m_options.frames.has_value() ||
           m_options.offscreen;
}

FrameworkSettings DemoRun::Settings(const char* windowTitle) const {
    FrameworkSettings settings;
    settings.title = windowTitle;
    settings.width = m_options.width;
    settings.height = m_options.height;
    settings.vsync = !m_options.noVsync;
    settings.fixedStep = m_options.fixedDt.value_or(0.0);
    settings.maxFrames = m_options.frames.value_or(0);
    settings.keepBackBuffer = !m_options.fullRedraw;
    settings.offscreen = m_options.offscreen;
    settings.noDisplayAdvice = NoDisplayAdvice();
    return settings;
}

void DemoRun::SetClock(double time) {
    // Without --fixed-dt there is no clock to set, and the call does nothing.
    if (m_fixedClock) m_fixedClock->Set(time);
}

// The new list replaces the old one, so AfterRender has to take a frame's shots before the next
// call here or they are lost.
void DemoRun::BeforeEvents(long frame, SDL_Window* window) { m_pendingShots = m_script.PushFrame(frame, window); }

void DemoRun::Observe(const PointerEvent& event, long frame) {
    if (m_recording) m_recording->Observe(event, frame);
}

void DemoRun::Observe(const KeyEvent& event, long frame) {
    if (m_recording) m_recording->Observe(event, frame);
}

void DemoRun::ObserveWindowEvent(const SDL_Event& event, long frame) {
    if (!m_recording) return;
    ScriptEvent line;
    line.frame = frame;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        line.type = ScriptEventType::Resize;
        line.width = event.window.data1;
        line.height = event.window.data2;
        m_recording->Observe(line);
    } else if (event.type == SDL_DROPFILE && event.drop.file) {
        // The null test above keeps a drop that brings no file name out of the recording.
        line.type = ScriptEventType::Drop;
        line.file = event.drop.file;
        m_recording->Observe(line);
    }
}

bool DemoRun::TakeReportEvent(const SDL_Event& event) {
    if (event.type != ScriptPlayer::ReportEventType()) return false;
    WriteReport(m_script.ReportFile(event));
    return true;
}

void DemoRun::WriteReport(const std::string& file) {
    std::string error;
    if (!inspect::WriteWorkbenchReport(file, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        DebugOutput(error + "\n");
        m_exitCode = 1;
        return;
    }
    OfferDownload(file);  // in a browser, as a script's screenshot is
}

void DemoRun::AfterRender(bool lastFrame, int width, int height) {
    // A moved-from vector has no guaranteed content, so the member is cleared explicitly. The
    // local copy can then take the last frame's own screenshot at its end.
    std::vector<std::string> shots = std::move(m_pendingShots);
    m_pendingShots.clear();
    if (lastFrame && !m_options.screenshotFile.empty()) shots.push_back(m_options.screenshotFile);
    for (const std::string& file : shots) {
        std::string error;
        if (Failed(SaveScreenshot(file, width, height, error))) {
            std::fprintf(stderr, "Screenshot %s failed: %s\n", file.c_str(), error.c_str());
            m_exitCode = 1;
        } else {
            OfferDownload(file);
        }
    }
    if (m_datedShotPending) {
        // Cleared before the save, so a shot that fails is not tried again on every later frame.
        m_datedShotPending = false;
        const std::string file = NextScreenshotPath("", std::time(nullptr));
        std::string error;
        if (Failed(SaveScreenshot(file, width, height, error))) {
            // A shot asked for by a key is not the run's result: reported, the demo goes on.
            std::fprintf(stderr, "Screenshot %s failed: %s\n", file.c_str(), error.c_str());
            return;
        }
        std::printf("screenshot: %s\n", file.c_str());
        std::fflush(stdout);
        OfferDownload(file);
    }
}

void DemoRun::OnFrameTimed(const FrameTiming& timing) {
    // The timing is in seconds: 0.016 becomes 16 ms. It is kept even without the statistics,
    // because FrameMilliseconds returns it when no fixed step is set.
    m_lastFrameMilliseconds = static_cast<float>(timing.whole * 1000.0);
    if (m_options.stats) m_stats.Add(timing);
}

void DemoRun::AddRedrawnShare(double share) {
    if (m_options.stats) m_stats.AddRedrawnShare(share);
}

float DemoRun::FrameMilliseconds() const {
    // Under a fixed step the live figures are the step and counts, never
    // wall-clock times, so that a run replays to the same picture.
    return m_options.fixedDt ? static_cast<float>(*m_options.fixedDt * 1000.0) : m_lastFrameMilliseconds;
}

void DemoRun::EndLoop(long frames) {
    // Frames count from 0: after 300 frames the quit is recorded at frame 299.
    if (m_recording) m_recording->Quit(frames - 1);
    if (!m_options.reportFile.empty()) WriteReport(m_options.reportFile);
}

int DemoRun::Finish(bool resetFailed) {
    if (m_options.stats) std::printf("%s", m_stats.Report().c_str());
    std::fflush(stdout);
    // A failed reset gives 1 whatever the run itself came to.
    return resetFailed ? 1 : m_exitCode;
}

}  // namespace astar::front
