#pragma once
// The registry of all game objects: hands out ids, keeps the objects in
// registration order, drives their per-frame work in a fixed order and
// delivers immediate system messages to them.

#include <list>
#include <vector>

#include "core/singleton.h"
#include "fsm/msg.h"
#include "world/game_object.h"

namespace astar {

class Database : public Singleton<Database> {
public:
    Database() = default;
    ~Database();

    objectID GetNewObjectID() { return m_nextId++; }
    // Takes ownership; refuses (and leaves ownership with the caller) an id
    // that is already stored.
    bool Store(GameObject* object);
    GameObject* Find(objectID id) const;
    objectID FindIDByName(const char* name) const;
    void Remove(objectID id);  // unlinks without deleting
    void ComposeList(std::vector<GameObject*>& list, unsigned int typeMask) const;
    size_t GetObjectCount() const { return m_objects.size(); }

    // Per frame: machines update, due delayed messages go out, flagged
    // objects are deleted, in that order.
    void Update();
    void Animate(double elapsed);
    void AdvanceTimeAndDraw(RenderDevice* device, const Matrix4& viewProjection, double elapsed,
                            const Vector3& eyePosition);
    void RestoreDeviceObjects(RenderDevice* device);

    // Immediate delivery from the system: no router, no delay, no scope.
    void SendMsgToObject(GameObject* object, MSG_Name name, const MSG_Data& data);
    void SendMsgToObjectID(objectID id, MSG_Name name);
    void SendMsgToAllObjects(MSG_Name name, const MSG_Data& data);

private:
    std::list<GameObject*> m_objects;  // owned, registration order
    objectID m_nextId = 2;
};

}  // namespace astar
