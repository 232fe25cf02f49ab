/*
 * Builds the single-instance managers, steps them through each frame and takes them down again. A
 * claim on a program-wide thread record comes first, then CreateSingletons, then Initialize, which
 * sets up the terrain and stores a hero driven by an Agent machine. Update, Animate and Render
 * check IsLive and then work through the registered singletons, not the members, so while a world
 * nested inside this one is live, the outer world's frames do nothing.
 */
#include "world/world.h"

#include <mutex>
#include <thread>

#include "agent/agent.h"
#include "core/check.h"
#include "draw/debug_drawing.h"
#include "fsm/debug_log.h"
#include "fsm/msg_route.h"
#include "fsm/state_machine_manager.h"
#include "terrain/terrain.h"
#include "world/database.h"
#include "world/time.h"

namespace astar {
namespace {

// The worlds alive and the thread they run on.
struct WorldThread {
    std::mutex mutex;
    // Guarded by the mutex, as is the thread id, which means something only while this count is
    // above zero.
    int worlds = 0;
    std::thread::id thread;
};

WorldThread& Claims() {
    static WorldThread claims;
    return claims;
}

}  // namespace

World::World() = default;

bool World::ClaimThread() {
    // Repeat claims must not count twice: HeadlessWorld claims first and CreateSingletons then
    // claims again, while the destructor gives back just one.
    if (m_claimed) return true;
    WorldThread& claims = Claims();
    {
        std::lock_guard<std::mutex> lock(claims.mutex);
        // Two worlds nested on thread A bring the count to 2; thread B is refused until both have
        // ended, and its next claim then makes B the world thread.
        if (claims.worlds == 0 || claims.thread == std::this_thread::get_id()) {
            claims.thread = std::this_thread::get_id();
            ++claims.worlds;
            m_claimed = true;
            return true;
        }
    }
    ASTAR_CHECK(false,
                "World::CreateSingletons - a world is alive on another thread; the managers are single instances, "
                "so all worlds of a program run on one thread");
    return false;
}

bool World::IsLive() const {
    // A world without managers stops at the null m_time. Each HasSingleton test has to precede its
    // GetSingleton.
    return m_time && Time::HasSingleton() && &Time::GetSingleton() == m_time.get() && Database::HasSingleton() &&
           &Database::GetSingleton() == m_database.get() && MsgRoute::HasSingleton() &&
           &MsgRoute::GetSingleton() == m_msgRoute.get() && DebugLog::HasSingleton() &&
           &DebugLog::GetSingleton() == m_debugLog.get() && DebugDrawing::HasSingleton() &&
           &DebugDrawing::GetSingleton() == m_debugDrawing.get() && Terrain::HasSingleton() &&
           &Terrain::GetSingleton() == m_terrain.get();
}

World::~World() {
    // Same order as made, not reversed: the Database deletes the hero (whose
    // machines may still cancel messages) while the router still exists.
    m_time.reset();
    m_database.reset();
    m_msgRoute.reset();
    m_debugLog.reset();
    m_debugDrawing.reset();
    m_terrain.reset();
    // A refused world was never counted, so it must not lower the count. The claim is released
    // last, so no other thread can start a world while these managers are still being destroyed.
    if (m_claimed) {
        WorldThread& claims = Claims();
        std::lock_guard<std::mutex> lock(claims.mutex);
        --claims.worlds;
    }
}

void World::CreateSingletons() {
    if (!ClaimThread()) return;
    m_time = std::make_unique<Time>();
    m_database = std::make_unique<Database>();
    m_msgRoute = std::make_unique<MsgRoute>();
    m_debugLog = std::make_unique<DebugLog>();
    m_debugDrawing = std::make_unique<DebugDrawing>();
    m_terrain = std::make_unique<Terrain>();
}

void World::Initialize(const ModelFactory& modelFactory, double currentTime) {
    if (m_initialized) return;
    if (!ASTAR_CHECK(IsLive(), "World::Initialize - not the live world")) return;
    m_initialized = true;  // first, so that a failure below is never retried

    Terrain::GetSingleton().Initialize();

    Database& database = Database::GetSingleton();
    auto* hero = new GameObject(database.GetNewObjectID(), 8, "Hero1");
    hero->CreateBody(100, Vector3(0.1f, 0.0f, 0.1f));
    hero->CreateMovement();
    hero->CreateModel(modelFactory, currentTime);
    // Ownership passes only when Store succeeds; after a refusal the hero is still ours to delete,
    // and the world runs on without one.
    if (!database.Store(hero)) {
        delete hero;
        return;
    }
    hero->CreateStateMachineManager();
    hero->GetStateMachineManager()->PushStateMachine(new Agent(*hero), STATE_MACHINE_QUEUE_0, true);
}

void World::Update() {
    if (!ASTAR_CHECK(IsLive(), "World::Update - not the live world")) return;
    // The clock moves first, so state machines and delayed messages handled by the Database work
    // with this frame's time.
    Time::GetSingleton().Update();
    Database::GetSingleton().Update();
}

void World::Animate(double elapsed) {
    if (!ASTAR_CHECK(IsLive(), "World::Animate - not the live world")) return;
    Database::GetSingleton().Animate(elapsed);
}

void World::Render(RenderDevice* device, const Matrix4& viewProjection, double elapsed, const Vector3& eyePosition) {
    if (!ASTAR_CHECK(IsLive(), "World::Render - not the live world")) return;
    // The drawing lists hold exactly one frame.
    DebugDrawing::GetSingleton().Clear();
    Database::GetSingleton().AdvanceTimeAndDraw(device, viewProjection, elapsed, eyePosition);
    // The grid exists from Initialize on (it builds the first map).
    if (m_initialized) Terrain::GetSingleton().Draw(device);
}

void World::RestoreDeviceObjects(RenderDevice* device) { Database::GetSingleton().RestoreDeviceObjects(device); }

}  // namespace astar
