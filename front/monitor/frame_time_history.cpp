/*
 * Computes the least, greatest and mean kept sample with a full pass on each call; an empty
 * history gives 0 for each.
 */
#include "frame_time_history.h"

#include <algorithm>

namespace astar::front::inspector {

float FrameTimeHistory::Min() const {
    // Starts from a real sample: starting from 0 would hide positive times.
    float least = m_count ? At(0) : 0.0f;
    for (size_t i = 1; i < m_count; ++i) least = std::min(least, At(i));
    return least;
}

float FrameTimeHistory::Max() const {
    float most = m_count ? At(0) : 0.0f;
    for (size_t i = 1; i < m_count; ++i) most = std::max(most, At(i));
    return most;
}

float FrameTimeHistory::Mean() const {
    if (m_count == 0) return 0.0f;
    double sum = 0.0;
    for (size_t i = 0; i < m_count; ++i) sum += At(i);
    return static_cast<float>(sum / static_cast<double>(m_count));
}

}  // namespace astar::front::inspector
