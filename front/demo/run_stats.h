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
    std::string Report() const {
        const TimingSummary wall = SummarizeTimings(m_renderWallMs);
        char line[96];
        std::snprintf(line, sizeof line, "render (wall)  %9.3f   %9.3f\n", wall.medianMs, wall.p99Ms);
        return m_stats.Report() + line +
               "(move and render: main-thread CPU time; render (wall) and whole frame: wall clock)\n";
    }

private:
    FrameStats m_stats;
    std::vector<double> m_renderWallMs;
};

}  // namespace astar::front
