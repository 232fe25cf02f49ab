#include "world/frame_driver.h"

#include "core/check.h"
#include "core/singleton.h"

namespace astar {

HeadlessWorld::HeadlessWorld(bool makeHero, double step) : m_step(step) {
    m_world = std::make_unique<World>();
    // Before anything global is touched: a world alive on another thread
    // would see its clock and managers replaced under it.
    if (!m_world->ClaimThread()) {
        m_refused = true;
        return;
    }
    m_previousClock = &GetClockSource();
    SetClockSource(&m_clock);
    m_outer = ms_innermost;
    ms_innermost = this;
    {
        // A headless world is a sandbox: made inside a running world (a
        // self-test run from the demo) it nests on purpose, and its end gives
        // that world its managers and clock back.
        SingletonNesting nesting;
        m_world->CreateSingletons();
    }
    if (makeHero) m_world->Initialize();
}

HeadlessWorld::~HeadlessWorld() {
    m_world.reset();
    if (m_refused) return;
    if (ms_innermost == this) {
        ms_innermost = m_outer;
        // Restores the clock only when it is still the one this world set.
        if (&GetClockSource() == &m_clock) SetClockSource(m_previousClock);
        return;
    }
    // Ended before a world made after it: that world takes over what this
    // one would have restored, and the clock it runs on stays.
    for (HeadlessWorld* newer = ms_innermost; newer; newer = newer->m_outer)
        if (newer->m_outer == this) {
            newer->m_outer = m_outer;
            if (newer->m_previousClock == &m_clock) newer->m_previousClock = m_previousClock;
            break;
        }
}

void HeadlessWorld::RunFrame() {
    if (!ASTAR_CHECK(!m_refused && m_world->IsLive(),
                     "HeadlessWorld::RunFrame - not the live world: a world made after this one is still alive, "
                     "or this one was made on another thread"))
        return;
    const double before = m_clock.Seconds();
    m_clock.Advance(m_step);
    m_world->Update();
    m_world->Animate(m_clock.Seconds() - before);
    m_world->Render(nullptr, Matrix4(1.0f), m_step, Vector3(0.5f, 1.0f, -0.5f));
    ++m_frames;
}

void HeadlessWorld::RunFrames(long count) {
    for (long i = 0; i < count; ++i) RunFrame();
}

}  // namespace astar
