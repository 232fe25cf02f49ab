#pragma once
// Runs a World without a display: a manual clock advanced by a fixed step,
// then the move step (Update, Animate) and the render step (Render without a
// device). Deterministic: the same frames give the same run every time.
// It may be made while another world exists: it nests inside that world
// without a report and gives it back its managers and clock when it ends.

#include <memory>

#include "world/clock.h"
#include "world/world.h"

namespace astar {

class HeadlessWorld {
public:
    static constexpr double kDefaultStep = 1.0 / 60.0;

    // Installs the manual clock and makes the managers; with makeHero the
    // hero is made too (World::Initialize without a model).
    explicit HeadlessWorld(bool makeHero = true, double step = kDefaultStep);
    ~HeadlessWorld();
    HeadlessWorld(const HeadlessWorld&) = delete;
    HeadlessWorld& operator=(const HeadlessWorld&) = delete;

    World& GetWorld() { return *m_world; }
    ManualClock& GetClock() { return m_clock; }
    double GetStep() const { return m_step; }
    long GetFrameCount() const { return m_frames; }

    void RunFrame();
    void RunFrames(long count);
    // Runs frames until done() is true or maxFrames have run; returns done().
    template <typename Predicate>
    bool RunUntil(Predicate done, long maxFrames) {
        for (long i = 0; i < maxFrames && !done(); ++i) RunFrame();
        return done();
    }

private:
    ManualClock m_clock;
    ClockSource* m_previousClock;
    double m_step;
    long m_frames = 0;
    std::unique_ptr<World> m_world;
};

}  // namespace astar
