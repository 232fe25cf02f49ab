#pragma once
// Runs a World without a display: a manual clock advanced by a fixed step,
// then the move step (Update, Animate) and the render step (Render without a
// device). Deterministic: the same frames give the same run every time.
// It may be made while another world exists: it nests inside that world
// without a report and gives it back its managers and clock when it ends.
//
// The managers are single instances, so one world is live at a time: the
// one made last. Running a world that is not the live one is a contract
// check and the frame does not run. A world ended before the worlds made
// after it hands its clock on to them and restores nothing. All worlds of a
// program run on one thread: a world made on another thread while one is
// alive is refused (reported, and it never runs).

#include <memory>

#include "world/clock.h"
#include "world/world.h"

namespace astar {

class HeadlessWorld {
public:
    static constexpr double kDefaultStep = 1.0 / 60.0;

    // Installs the manual clock and makes the managers; with makeHero the
    // demo's hero "Hero1" is made too (World::Initialize without a model).
    // A program of its own leaves makeHero false: its database starts empty.
    explicit HeadlessWorld(bool makeHero = false, double step = kDefaultStep);
    ~HeadlessWorld();
    HeadlessWorld(const HeadlessWorld&) = delete;
    HeadlessWorld& operator=(const HeadlessWorld&) = delete;

    World& GetWorld() { return *m_world; }
    ManualClock& GetClock() { return m_clock; }
    double GetStep() const { return m_step; }
    long GetFrameCount() const { return m_frames; }
    // Game time in double precision: the frames' steps added up. Time's
    // GetCurTime is a float of whole milliseconds, too coarse for the length
    // of a step after hours of play.
    double GetSeconds() const { return m_clock.Seconds(); }
    // True when this world's managers are the registered ones.
    bool IsLive() const { return m_world->IsLive(); }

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
    ClockSource* m_previousClock = nullptr;
    HeadlessWorld* m_outer = nullptr;  // the headless world made before this one, if alive
    bool m_refused = false;            // made on another thread than the live world's
    static inline HeadlessWorld* ms_innermost = nullptr;
    double m_step;
    long m_frames = 0;
    std::unique_ptr<World> m_world;
};

}  // namespace astar
