#pragma once
// Sources of real time for the Time manager. The system clock reads a steady
// millisecond clock and a high-resolution clock; the manual clock is advanced
// by hand (tests, the headless lab), so every run is deterministic.

#include <cstdint>
#include <memory>

namespace astar {

class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual uint32_t Milliseconds() const = 0;    // wraps at 2^32 ms
    virtual double HighResSeconds() const = 0;    // live high-resolution time
};

class SystemClock : public ClockSource {
public:
    uint32_t Milliseconds() const override;
    double HighResSeconds() const override;
};

class ManualClock : public ClockSource {
public:
    void Advance(double seconds) { m_seconds += seconds; }
    void Set(double seconds) { m_seconds = seconds; }
    double Seconds() const { return m_seconds; }
    uint32_t Milliseconds() const override;
    double HighResSeconds() const override { return m_seconds; }

private:
    double m_seconds = 0.0;
};

// The clock Time reads. Null restores the system clock. The caller keeps the
// source alive while it is installed.
void SetClockSource(ClockSource* source);
ClockSource& GetClockSource();

}  // namespace astar
