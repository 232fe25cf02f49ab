// astar-demo: the windowed demonstration of grid pathfinding.

#include <cstdio>
#include <filesystem>

#include "core/debug_output.h"
#include "core/version.h"
#include "demo/baseline.h"
#include "demo/demo_app.h"
#include "platform/error_trace.h"
#include "shell/demo_command_line.h"

int main(int argc, char** argv) {
    using namespace astar;
    front::DemoCommandLine options = front::ParseDemoCommandLine(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s\n", options.error.c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", front::DemoUsage());
        return 0;
    }
    if (options.version) {
        std::printf("astar-demo %s\n", kVersion);
        return 0;
    }
    // An offscreen run is unattended: a message box there would wait for a
    // click that never comes.
    front::SetErrorTraceMessageBoxes(!options.noMessageBox && !options.offscreen);

    // The debugger output channel: standard error unless --log names a file.
    std::FILE* log = nullptr;
    if (!options.logFile.empty()) {
        log = std::fopen(options.logFile.c_str(), "w");
        if (!log) {
            front::ShowFatalMessage("astar-demo", "Cannot write the log file " + options.logFile);
            return 1;
        }
        SetDebugOutputSink([log](std::string_view text) {
            std::fwrite(text.data(), 1, text.size(), log);
        });
    }
    // A media folder that is not there is worth a word; the search goes on
    // in the other folders.
    if (!options.mediaDir.empty()) {
        std::error_code ignored;
        if (!std::filesystem::is_directory(options.mediaDir, ignored))
            std::fprintf(stderr, "astar-demo: the media folder '%s' does not exist; looking in the other media folders\n",
                         options.mediaDir.c_str());
    }
    int code = 0;
    if (options.baseline) {
        code = front::RunBaseline(options);
    } else {
        front::DemoApp app(options);
        code = app.Run();
    }
    SetDebugOutputSink({});
    if (log) std::fclose(log);
    return code;
}
