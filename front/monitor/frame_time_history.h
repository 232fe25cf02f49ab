#pragma once
// The last frame times, for the Search window's plot: a ring of samples
// read oldest first, with their minimum, mean and maximum.

#include <array>
#include <cstddef>

namespace astar::front::inspector {

class FrameTimeHistory {
public:
    static constexpr size_t kCapacity = 240;  // four seconds at 60 frames a second

    void Add(float milliseconds) {
        m_samples[m_next] = milliseconds;
        m_next = (m_next + 1) % kCapacity;
        if (m_count < kCapacity) ++m_count;
    }
    size_t Count() const { return m_count; }
    // Sample i, 0 the oldest kept.
    float At(size_t i) const { return m_samples[(m_next + kCapacity - m_count + i) % kCapacity]; }
    float Min() const;
    float Max() const;
    float Mean() const;

private:
    std::array<float, kCapacity> m_samples{};
    size_t m_next = 0;
    size_t m_count = 0;
};

}  // namespace astar::front::inspector
