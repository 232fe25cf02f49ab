#pragma once
// How far a preprocessing build has got: written by the build (on any
// thread), read by whoever shows it. A build that can say how far it is
// takes an optional pointer to one of these and calls Set as it goes;
// the fraction only ever grows, and Done marks the end.
//
//   PreprocessProgress progress;
//   graph.Preprocess(grid, &progress);       // on a worker thread
//   int percent = progress.GetPercent();     // on the frame's thread

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace astar {

class PreprocessProgress {
public:
    // Records that `fraction` (0 to 1) of the work is done. A smaller value
    // than one recorded before is ignored, so stages that each report their
    // own share never make the figure go back.
    void Set(double fraction) {
        const uint32_t permille = static_cast<uint32_t>(std::clamp(fraction, 0.0, 1.0) * 1000.0);
        uint32_t seen = m_permille.load(std::memory_order_relaxed);
        while (permille > seen && !m_permille.compare_exchange_weak(seen, permille, std::memory_order_relaxed)) {
        }
    }
    void Done() { Set(1.0); }

    double Get() const { return m_permille.load(std::memory_order_relaxed) / 1000.0; }
    int GetPercent() const { return static_cast<int>(m_permille.load(std::memory_order_relaxed) / 10); }

private:
    std::atomic<uint32_t> m_permille{0};
};

// Reports a stage's own progress as its share of the whole: stage k of a
// build whose stages take [begin, end) of it.
class ProgressStage {
public:
    ProgressStage(PreprocessProgress* progress, double begin, double end)
        : m_progress(progress), m_begin(begin), m_end(end) {}
    void Set(double fractionOfStage) const {
        if (m_progress) m_progress->Set(m_begin + (m_end - m_begin) * std::clamp(fractionOfStage, 0.0, 1.0));
    }

private:
    PreprocessProgress* m_progress;
    double m_begin;
    double m_end;
};

}  // namespace astar
