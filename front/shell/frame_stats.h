#pragma once
// Per-frame timings for --stats: the move step, the render step's CPU time
// and the whole frame, summarised at exit as frames, frames per second and,
// for each of the three, the median and the 99th percentile in milliseconds.

#include <string>
#include <vector>

namespace astar::front {

struct FrameSample {
    double moveMs = 0.0;       // the move step (World update, animate, camera)
    double renderCpuMs = 0.0;  // the render step's CPU work, up to handing the frame over
    double frameMs = 0.0;      // from the start of this frame to the start of the next
};

struct TimingSummary {
    double medianMs = 0.0;
    double p99Ms = 0.0;
};

struct FrameStatsSummary {
    long frames = 0;
    double seconds = 0.0;           // sum of the frame times
    double framesPerSecond = 0.0;   // frames / seconds; 0 without time
    TimingSummary move;
    TimingSummary renderCpu;
    TimingSummary frame;
};

// The median (the mean of the two middle values for an even count) and the
// 99th percentile (the smallest sample that at least 99 % of the samples do
// not exceed, the nearest-rank rule) of some samples; zeros for none.
TimingSummary SummarizeTimings(std::vector<double> samples);

class FrameStats {
public:
    void Add(const FrameSample& sample);
    long GetFrameCount() const { return static_cast<long>(m_move.size()); }
    FrameStatsSummary Summarize() const;
    // A few lines for standard output:
    //   frames 600, 59.9 fps
    //   ms per frame     median    99th pct
    //   move              0.041       0.080
    //   render (CPU)      0.310       0.520
    //   whole frame      16.667      17.002
    std::string Report() const;

private:
    // Kept as floats: 12 bytes a frame, an hour at 1000 fps is about 43 MB.
    std::vector<float> m_move, m_render, m_frame;
};

}  // namespace astar::front
