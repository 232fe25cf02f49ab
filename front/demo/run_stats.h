#pragma once
// --stats for astar-demo and its baseline: the shell's frame figures (move
// and render as the main thread's CPU time, the whole frame as wall-clock
// time) plus the render step's wall-clock time, which also holds the waits
// for the GL driver's own threads.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/framework.h"
#include "shell/frame_stats.h"

namespace astar::front {

class RunStats {
public:
    void Add(const FrameTiming& t) {
        m_stats.Add(FrameSample{t.move * 1000.0, t.render * 1000.0, t.whole * 1000.0});
        m_renderWallMs.push_back(t.renderWall * 1000.0);
    }
    // The share of the window a frame drew (1 for the whole window).
    void AddRedrawnShare(double share) { m_redrawn.push_back(share * 100.0); }
    std::string Report() const {
        const TimingSummary wall = SummarizeTimings(m_renderWallMs);
        char line[96];
        std::snprintf(line, sizeof line, "render (wall)  %9.3f   %9.3f\n", wall.medianMs, wall.p99Ms);
        std::string report = m_stats.Report() + line +
                             "(move and render: main-thread CPU time; render (wall) and whole frame: wall clock)\n";
        if (!m_redrawn.empty()) {
            const TimingSummary redrawn = SummarizeTimings(m_redrawn);
            std::snprintf(line, sizeof line, "window redrawn: median %.1f %%, 99th pct %.1f %%\n", redrawn.medianMs,
                          redrawn.p99Ms);
            report += line;
        }
        return report;
    }

private:
    FrameStats m_stats;
    std::vector<double> m_renderWallMs;
    std::vector<double> m_redrawn;  // per cent
};

}  // namespace astar::front
