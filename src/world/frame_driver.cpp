#include "world/frame_driver.h"

#include "core/singleton.h"

namespace astar {

HeadlessWorld::HeadlessWorld(bool makeHero, double step) : m_previousClock(&GetClockSource()), m_step(step) {
    SetClockSource(&m_clock);
    m_world = std::make_unique<World>();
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
    SetClockSource(m_previousClock);
}

void HeadlessWorld::RunFrame() {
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
