#pragma once
// The World owns the six managers and, through the Database, the hero.
// The shell (or the headless frame driver) calls it at start-up, at each
// device reset, in each frame's move and render steps and at the end.

#include <memory>

#include "world/game_object.h"

namespace astar {

class Time;
class Database;
class MsgRoute;
class DebugLog;
class DebugDrawing;
class Terrain;

class World {
public:
    World();
    ~World();  // destroys the managers in the order they were made
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Makes the six managers. Refused (reported, nothing made) on a thread
    // other than that of a world alive elsewhere: the managers are single
    // instances for the whole program.
    void CreateSingletons();
    // Claims the program's world thread for this world; false (after the
    // report) when a world is alive on another thread. CreateSingletons
    // claims it if this has not been done.
    bool ClaimThread();
    // True when this world's managers are the registered ones: the world
    // made last, and not yet ended.
    bool IsLive() const;
    // Makes the hero once; later calls return at once. Without a model
    // factory (headless) the hero has no model and everything else runs.
    void Initialize(const ModelFactory& modelFactory = {}, double currentTime = 0.0);
    bool IsInitialized() const { return m_initialized; }

    // The frame's steps; each is a contract check and does nothing on a
    // world that is not the live one.
    void Update();                  // clock, state machines, delayed messages, deletions
    void Animate(double elapsed);   // every object's movement
    void Render(RenderDevice* device, const Matrix4& viewProjection, double elapsed, const Vector3& eyePosition);
    void RestoreDeviceObjects(RenderDevice* device);

private:
    bool m_initialized = false;
    bool m_claimed = false;  // counted among the worlds alive on the world thread
    std::unique_ptr<Time> m_time;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<MsgRoute> m_msgRoute;
    std::unique_ptr<DebugLog> m_debugLog;
    std::unique_ptr<DebugDrawing> m_debugDrawing;
    std::unique_ptr<Terrain> m_terrain;
};

}  // namespace astar
