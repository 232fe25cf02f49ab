#pragma once
// The registry of all game objects: hands out ids, keeps the objects in
// registration order, drives their per-frame work in a fixed order and
// delivers immediate system messages to them.

#include <list>
#include <string>
#include <unordered_map>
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
    // A program's own object in one call: a fresh id, the given type bits
    // and name, a state machine manager (so that machines can be made for
    // it at once); stored, owned by the Database. No body, movement or model.
    // Null (after the Store report) only when an object stored under an id
    // made up by hand already has the fresh id.
    GameObject* CreateObject(unsigned int type, const char* name);
    GameObject* Find(objectID id) const;
    objectID FindIDByName(const char* name) const;
    // Unlinks without deleting; the caller owns the object again. Safe from
    // inside a handler while the list is being walked.
    void Remove(objectID id);
    void ComposeList(std::vector<GameObject*>& list, unsigned int typeMask) const;
    size_t GetObjectCount() const { return m_objects.size() - m_vacated; }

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
    // Calls f for every stored object in list order. Handlers that f runs may
    // store objects (they are visited too) or remove any object (it is not
    // visited afterwards): while a walk runs, removal leaves a null entry,
    // dropped when the outermost walk ends.
    template <typename F>
    void ForEachObject(F f);
    void DropVacatedEntries();

    using ObjectList = std::list<GameObject*>;
    void Unlink(ObjectList::iterator it);

    ObjectList m_objects;  // owned, registration order; null: removed during a walk
    // Look-ups beside the list: every stored object by id (ids are unique in
    // the list), and by name the objects of that name in list order. Ids
    // come from GetNewObjectID, counted up from 2, so most sit in a table
    // indexed by id; an id made up by hand far above them goes to a map.
    struct Stored {
        GameObject* object = nullptr;
        ObjectList::iterator it;
    };
    bool InTable(objectID id) const { return id < m_byIdTable.size(); }
    std::vector<Stored> m_byIdTable;
    std::unordered_map<objectID, ObjectList::iterator> m_byId;
    std::unordered_map<std::string, std::vector<GameObject*>> m_byName;
    size_t m_vacated = 0;              // null entries in m_objects
    int m_walks = 0;                   // walks of m_objects under way
    objectID m_nextId = 2;
};

}  // namespace astar
