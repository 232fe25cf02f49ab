#pragma once
// The framework's timer: seconds since start as a double. Either real time
// (a steady high-resolution clock) or a fixed step per frame, so that a run
// with a fixed step is the same every time.

namespace astar::front {

class FrameTimer {
public:
    explicit FrameTimer(double fixedStep = 0.0);

    void Start();
    // Advances to the next frame; returns the seconds since the previous one.
    double Advance();
    double Time() const { return m_time; }
    bool IsFixed() const { return m_fixedStep > 0.0; }
    double FixedStep() const { return m_fixedStep; }

    // Live seconds from a steady clock (for measuring, never for the game).
    static double Now();
    // CPU seconds the calling thread has used: work done, without the time
    // spent waiting (for the GL driver's own threads, for instance).
    static double ThreadCpuNow();

private:
    double m_fixedStep;
    double m_start = 0.0;
    double m_time = 0.0;
};

}  // namespace astar::front
