/*
 * Keeps three durations for each frame and reduces them on request to a frame count, a rate, and a
 * median and 99th percentile per duration. Add only appends; Summarize works everything out again
 * from the stored samples, and Report formats what Summarize returns.
 */
#include "shell/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace astar::front {
namespace {

std::vector<double> Widen(const std::vector<float>& samples) { return {samples.begin(), samples.end()}; }

}  // namespace

TimingSummary SummarizeTimings(std::vector<double> samples) {
    TimingSummary summary;
    if (samples.empty()) return summary;
    // Both figures below are picked by position, so the samples must be ascending. The parameter
    // is a copy, so the caller's order is kept.
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    summary.medianMs = n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
    // Nearest rank: the ceil(0.99 n)-th smallest, counted from 1; integer
    // arithmetic so that 100 samples give the 99th exactly.
    const size_t rank = (99 * n + 99) / 100;
    // The rank counts from 1, hence the - 1. With 200 samples it is 19899 / 100 = 198, index 197;
    // with 7 it is 792 / 100 = 7, the largest.
    summary.p99Ms = samples[std::clamp<size_t>(rank, 1, n) - 1];
    return summary;
}

// The three lists grow together, which lets GetFrameCount read the size of one.
void FrameStats::Add(const FrameSample& sample) {
    m_move.push_back(static_cast<float>(sample.moveMs));
    m_render.push_back(static_cast<float>(sample.renderCpuMs));
    m_frame.push_back(static_cast<float>(sample.frameMs));
}

FrameStatsSummary FrameStats::Summarize() const {
    FrameStatsSummary summary;
    summary.frames = GetFrameCount();
    double totalMs = 0.0;
    for (float ms : m_frame) totalMs += ms;
    summary.seconds = totalMs / 1000.0;
    // Without frames, or with only zero times, the rate stays 0 instead of dividing by zero.
    summary.framesPerSecond = summary.seconds > 0.0 ? static_cast<double>(summary.frames) / summary.seconds : 0.0;
    summary.move = SummarizeTimings(Widen(m_move));
    summary.renderCpu = SummarizeTimings(Widen(m_render));
    summary.frame = SummarizeTimings(Widen(m_frame));
    return summary;
}

std::string FrameStats::Report() const {
    const FrameStatsSummary s = Summarize();
    char text[512];
    std::snprintf(text, sizeof(text),
                  "frames %ld, %.1f fps\n"
                  "ms per frame     median    99th pct\n"
                  "move          %9.3f   %9.3f\n"
                  "render (CPU)  %9.3f   %9.3f\n"
                  "whole frame   %9.3f   %9.3f\n",
                  s.frames, s.framesPerSecond, s.move.medianMs, s.move.p99Ms, s.renderCpu.medianMs,
                  s.renderCpu.p99Ms, s.frame.medianMs, s.frame.p99Ms);
    return text;
}

}  // namespace astar::front
