#include "world/world.h"

#include "agent/agent.h"
#include "draw/debug_drawing.h"
#include "fsm/debug_log.h"
#include "fsm/msg_route.h"
#include "fsm/state_machine_manager.h"
#include "terrain/terrain.h"
#include "world/database.h"
#include "world/time.h"

namespace astar {

World::World() = default;

World::~World() {
    // Same order as made, not reversed: the Database deletes the hero (whose
    // machines may still cancel messages) while the router still exists.
    m_time.reset();
    m_database.reset();
    m_msgRoute.reset();
    m_debugLog.reset();
    m_debugDrawing.reset();
    m_terrain.reset();
}

void World::CreateSingletons() {
    m_time = std::make_unique<Time>();
    m_database = std::make_unique<Database>();
    m_msgRoute = std::make_unique<MsgRoute>();
    m_debugLog = std::make_unique<DebugLog>();
    m_debugDrawing = std::make_unique<DebugDrawing>();
    m_terrain = std::make_unique<Terrain>();
}

void World::Initialize(const ModelFactory& modelFactory, double currentTime) {
    if (m_initialized) return;
    m_initialized = true;  // first, so that a failure below is never retried

    Terrain::GetSingleton().Initialize();

    Database& database = Database::GetSingleton();
    auto* hero = new GameObject(database.GetNewObjectID(), 8, "Hero1");
    hero->CreateBody(100, Vector3(0.1f, 0.0f, 0.1f));
    hero->CreateMovement();
    hero->CreateModel(modelFactory, currentTime);
    if (!database.Store(hero)) {
        delete hero;
        return;
    }
    hero->CreateStateMachineManager();
    hero->GetStateMachineManager()->PushStateMachine(new Agent(*hero), STATE_MACHINE_QUEUE_0, true);
}

void World::Update() {
    Time::GetSingleton().Update();
    Database::GetSingleton().Update();
}

void World::Animate(double elapsed) { Database::GetSingleton().Animate(elapsed); }

void World::Render(RenderDevice* device, const Matrix4& viewProjection, double elapsed, const Vector3& eyePosition) {
    // The drawing lists hold exactly one frame.
    DebugDrawing::GetSingleton().Clear();
    Database::GetSingleton().AdvanceTimeAndDraw(device, viewProjection, elapsed, eyePosition);
    // The grid exists from Initialize on (it builds the first map).
    if (m_initialized) Terrain::GetSingleton().Draw(device);
}

void World::RestoreDeviceObjects(RenderDevice* device) { Database::GetSingleton().RestoreDeviceObjects(device); }

}  // namespace astar
