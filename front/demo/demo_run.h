#pragma once
// The run of astar-demo as a harness: what the command line asks of it
// beyond the window (a fixed clock, a script, a recording, a report, the
// screenshots, the frame figures), and the exit code it comes to.

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "demo/run_stats.h"
#include "demo/script_player.h"
#include "platform/framework.h"
#include "shell/demo_command_line.h"
#include "shell/input_events.h"
#include "shell/input_recording.h"

namespace astar {
class ManualClock;
}

namespace astar::front {

class DemoRun {
public:
    explicit DemoRun(const DemoCommandLine& options);
    ~DemoRun();
    DemoRun(const DemoRun&) = delete;
    DemoRun& operator=(const DemoRun&) = delete;

    const DemoCommandLine& Options() const { return m_options; }
    // The clock, the script and the recording, before the window opens; 0,
    // or the exit code of a run that cannot start (the message written).
    int Prepare(const char* windowTitle);
    // Nobody watches, or the run is to be replayed: a script, a recording,
    // a frame count or no window. Such a run shows exactly the pictures it
    // always did.
    bool IsUnattended() const;
    FrameworkSettings Settings(const char* windowTitle) const;

    // Under --fixed-dt the game clock follows the frames.
    void SetClock(double time);
    // The script's input of this frame, pushed before its events.
    void BeforeEvents(long frame, SDL_Window* window);
    // The recording sees the input as it reaches the program.
    void Observe(const PointerEvent& event, long frame);
    void Observe(const KeyEvent& event, long frame);
    // A resize or a drop, for the recording.
    void ObserveWindowEvent(const SDL_Event& event, long frame);
    // A scripted report's event: the report written; false for other events.
    bool TakeReportEvent(const SDL_Event& event);
    // The map, the hero and the last route as a JSON object in `file`.
    void WriteReport(const std::string& file);
    // F12: a dated screenshot once this frame is drawn.
    void RequestDatedShot() { m_datedShotPending = true; }
    // The screenshots of this frame, of a width x height back buffer.
    void AfterRender(bool lastFrame, int width, int height);

    void OnFrameTimed(const FrameTiming& timing);
    void AddRedrawnShare(double share);
    // The live figure for the inspector: the step under --fixed-dt.
    float FrameMilliseconds() const;
    void SetFailed() { m_exitCode = 1; }
    // After the main loop: the recording's end and the report; then the
    // figures once the window is gone (`shutdown`); the exit code.
    void EndLoop(long frames);
    int Finish(bool resetFailed);

private:
    DemoCommandLine m_options;
    std::unique_ptr<ManualClock> m_fixedClock;
    ScriptPlayer m_script;
    std::vector<std::string> m_pendingShots;  // screenshots asked for this frame
    std::unique_ptr<InputRecording> m_recording;
    RunStats m_stats;
    bool m_datedShotPending = false;
    float m_lastFrameMilliseconds = 0.0f;
    int m_exitCode = 0;
};

}  // namespace astar::front
