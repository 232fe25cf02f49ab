#pragma once
// The command line of astar-demo. A bad option or value is an error that
// names both; the program then prints it and exits with code 2.

#include <optional>

#include "shell/hero_detail.h"
#include <string>
#include <vector>

namespace astar::front {

struct DemoCommandLine {
    bool help = false;               // --help: print DemoUsage() and exit 0
    bool version = false;            // --version: print the version and exit 0
    int width = 640;                 // --width W: client area, pixels
    int height = 480;                // --height H
    std::string mediaDir;            // --media DIR: searched first for media files
    std::string logFile;             // --log FILE: the debugger output; empty = standard error
    std::optional<double> fixedDt;   // --fixed-dt SECONDS: the clock advances exactly this per frame
    std::optional<long> frames;      // --frames N: quit after N frames
    bool noVsync = false;            // --no-vsync
    bool fullRedraw = false;         // --full-redraw: draw the whole window every frame
    bool noHelp = false;             // --no-help: no first steps card, no hint line
    std::optional<HeroDetail> heroDetail;  // --hero-detail full|coarse; none: by the renderer (hero_detail.h)
    bool stats = false;              // --stats: frame figures at exit
    std::string screenshotFile;      // --screenshot FILE.png: the last frame
    std::string scriptFile;          // --script FILE: timed input
    std::string viewLink;            // --view TEXT: a browser link's view (shell/view_link.h), put in place at start
    std::string recordFile;          // --record FILE: writes the session's input as a script
    bool noMessageBox = false;       // --no-message-box: errors on standard error only
    bool baseline = false;           // --baseline: a window that only clears and swaps (refused
                                     // with --script, --screenshot, --record, --mesh, --map and --report)
    std::string meshFile;            // --mesh FILE: the character's mesh; empty = "tiny_4anim.x" from the media
    std::vector<std::string> mapFiles;  // --map FILE, as often as given: Moving AI maps, the first shown at start
    std::string reportFile;          // --report FILE.json: the map, hero and route written at exit (a name
                                     // ending in .json, as a script's report line needs)
    bool offscreen = false;          // --offscreen: draw without a window (needs an end: --frames or a script's quit)
    std::string error;               // empty when the command line is valid

    bool ok() const { return error.empty(); }
};

// Options may be written "--width 800" or "--width=800". --help stops the
// parse, and so does --version. Later occurrences of an option replace earlier
// ones, except --map, whose files add up in the order given.
DemoCommandLine ParseDemoCommandLine(int argc, const char* const* argv);

// The --help text.
const char* DemoUsage();

// What the user can do without a display, shown after the cause (one way a
// line; scripts/check-display.sh, run by `make run`, says the same).
const char* NoDisplayAdvice();

// An --offscreen run needs an end, as no one can close its window: --frames,
// or a script with a quit (scriptQuits). The message refusing the run, or
// empty when it may run.
std::string OffscreenEndError(const DemoCommandLine& line, bool scriptQuits);

}  // namespace astar::front
