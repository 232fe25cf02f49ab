/*
 * Owns the game objects in a list and runs per-frame work and system messages over it in
 * registration order. Handlers called during a walk may store or remove objects, so the walks
 * share ForEachObject, which counts nested walks and delays erasing entries until the outermost
 * one ends. Until then a removed object is a null entry, which lookups skip and m_vacated counts.
 * Update runs the machines, then delayed messages, then deletions.
 */
#include "world/database.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "fsm/msg_route.h"
#include "fsm/state_machine_manager.h"

namespace astar {

template <typename F>
void Database::ForEachObject(F f) {
    ++m_walks;
    // std::list keeps iterators valid when an object is stored at the end
    // (it is visited in this same walk) and entries are only nulled here.
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it)
        if (GameObject* object = *it) f(object, it);
    // Only the outermost walk may erase. If a handler run by Update broadcasts a message, the
    // inner walk brings the count from 2 to 1 and leaves the null entries for the outer one.
    if (--m_walks == 0) DropVacatedEntries();
}

void Database::DropVacatedEntries() {
    if (m_vacated == 0) return;
    m_objects.remove(nullptr);
    m_vacated = 0;
}

Database::~Database() {
    // A machine's destructor may still remove other objects: walk, then drop.
    ForEachObject([this](GameObject* object, std::list<GameObject*>::iterator it) {
        *it = nullptr;
        // The entry is nulled before the delete, so lookups made while the object is being
        // destroyed no longer find it.
        ++m_vacated;
        delete object;
    });
    m_objects.clear();
    m_vacated = 0;
}

// Ownership passes only on true; a null object is refused without a report, a duplicate id with
// one.
bool Database::Store(GameObject* object) {
    if (!object) return false;
    if (!ASTAR_CHECK(Find(object->GetID()) == nullptr,
                     "Database::Store - Object ID already represented in database."))
        return false;
    m_objects.push_back(object);
    return true;
}

GameObject* Database::CreateObject(unsigned int type, const char* name) {
    auto object = std::make_unique<GameObject>(GetNewObjectID(), type, name);
    // Refused only when an object was stored under an id made up by hand
    // that this fresh one meets; the report says so and nothing is kept.
    if (!Store(object.get())) return nullptr;
    object->CreateStateMachineManager();
    return object.release();
}

GameObject* Database::Find(objectID id) const {
    for (GameObject* object : m_objects)
        if (object && object->GetID() == id) return object;
    return nullptr;
}

// Names need not be unique: the earliest registered match wins, and the comparison is
// case-sensitive.
objectID Database::FindIDByName(const char* name) const {
    if (!name) return INVALID_OBJECT_ID;
    for (GameObject* object : m_objects)
        if (object && std::strcmp(object->GetName(), name) == 0) return object->GetID();
    return INVALID_OBJECT_ID;
}

void Database::Remove(objectID id) {
    auto it = std::find_if(m_objects.begin(), m_objects.end(),
                           [id](const GameObject* object) { return object && object->GetID() == id; });
    if (it == m_objects.end()) return;
    if (m_walks > 0) {
        *it = nullptr;  // a walk may stand on this entry: leave it in place
        ++m_vacated;
    } else {
        m_objects.erase(it);
    }
}

// Appends without clearing the list. Mask 0 takes all objects; otherwise one shared bit is enough,
// so mask 6 matches type 4.
void Database::ComposeList(std::vector<GameObject*>& list, unsigned int typeMask) const {
    for (GameObject* object : m_objects)
        if (object && (typeMask == 0 || (typeMask & object->GetType()) != 0)) list.push_back(object);
}

void Database::Update() {
    ForEachObject([](GameObject* object, auto) { object->Update(); });

    MsgRoute::GetSingleton().DeliverDelayedMessages();

    // Deleting comes last, so objects flagged by updates or delayed messages go in the same frame.
    // One flagged after this walk has passed it waits for the next Update.
    ForEachObject([this](GameObject* object, std::list<GameObject*>::iterator it) {
        if (!object->IsMarkedForDeletion()) return;
        *it = nullptr;
        ++m_vacated;
        delete object;
    });
}

void Database::Animate(double elapsed) {
    ForEachObject([elapsed](GameObject* object, auto) { object->Animate(elapsed); });
}

void Database::AdvanceTimeAndDraw(RenderDevice* device, const Matrix4& viewProjection, double elapsed,
                                  const Vector3& eyePosition) {
    ForEachObject([&](GameObject* object, auto) {
        object->AdvanceTimeAndDraw(device, viewProjection, elapsed, eyePosition);
    });
}

void Database::RestoreDeviceObjects(RenderDevice* device) {
    ForEachObject([device](GameObject* object, auto) { object->RestoreDeviceObjects(device); });
}

void Database::SendMsgToObject(GameObject* object, MSG_Name name, const MSG_Data& data) {
    // Accepts the null that Find returns for an unknown id; objects without a state machine
    // manager are skipped silently.
    if (!object || !object->HasStateMachineManager()) return;
    MSG_Object msg(0.0f, name, SYSTEM_OBJECT_ID, object->GetID(), NO_SCOPE, 0, STATE_MACHINE_QUEUE_ALL, data,
                   false, false);
    object->GetStateMachineManager()->DeliverMsgToAllQueues(msg);
}

void Database::SendMsgToObjectID(objectID id, MSG_Name name) { SendMsgToObject(Find(id), name, MSG_Data()); }

// Being a walk, this also reaches objects that a handler stores while the message is going round.
void Database::SendMsgToAllObjects(MSG_Name name, const MSG_Data& data) {
    ForEachObject([&](GameObject* object, auto) { SendMsgToObject(object, name, data); });
}

}  // namespace astar
