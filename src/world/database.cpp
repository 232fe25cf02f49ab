#include "world/database.h"

#include <cstring>

#include "fsm/msg_route.h"
#include "fsm/state_machine_manager.h"

namespace astar {

Database::~Database() {
    for (GameObject* object : m_objects) delete object;
    m_objects.clear();
}

bool Database::Store(GameObject* object) {
    if (!object) return false;
    if (!ASTAR_CHECK(Find(object->GetID()) == nullptr,
                     "Database::Store - Object ID already represented in database."))
        return false;
    m_objects.push_back(object);
    return true;
}

GameObject* Database::Find(objectID id) const {
    for (GameObject* object : m_objects)
        if (object->GetID() == id) return object;
    return nullptr;
}

objectID Database::FindIDByName(const char* name) const {
    if (!name) return INVALID_OBJECT_ID;
    for (GameObject* object : m_objects)
        if (std::strcmp(object->GetName(), name) == 0) return object->GetID();
    return INVALID_OBJECT_ID;
}

void Database::Remove(objectID id) {
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
        if ((*it)->GetID() == id) {
            m_objects.erase(it);
            return;
        }
    }
}

void Database::ComposeList(std::vector<GameObject*>& list, unsigned int typeMask) const {
    for (GameObject* object : m_objects)
        if (typeMask == 0 || (typeMask & object->GetType()) != 0) list.push_back(object);
}

void Database::Update() {
    // std::list keeps iterators valid when an update stores a new object at
    // the end; that object then updates in this same pass.
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it) (*it)->Update();

    MsgRoute::GetSingleton().DeliverDelayedMessages();

    for (auto it = m_objects.begin(); it != m_objects.end();) {
        if ((*it)->IsMarkedForDeletion()) {
            delete *it;
            it = m_objects.erase(it);
        } else {
            ++it;
        }
    }
}

void Database::Animate(double elapsed) {
    for (GameObject* object : m_objects) object->Animate(elapsed);
}

void Database::AdvanceTimeAndDraw(RenderDevice* device, const Matrix4& viewProjection, double elapsed,
                                  const Vector3& eyePosition) {
    for (GameObject* object : m_objects) object->AdvanceTimeAndDraw(device, viewProjection, elapsed, eyePosition);
}

void Database::RestoreDeviceObjects(RenderDevice* device) {
    for (GameObject* object : m_objects) object->RestoreDeviceObjects(device);
}

void Database::SendMsgToObject(GameObject* object, MSG_Name name, const MSG_Data& data) {
    if (!object || !object->HasStateMachineManager()) return;
    MSG_Object msg(0.0f, name, SYSTEM_OBJECT_ID, object->GetID(), NO_SCOPE, 0, STATE_MACHINE_QUEUE_ALL, data,
                   false, false);
    object->GetStateMachineManager()->DeliverMsgToAllQueues(msg);
}

void Database::SendMsgToObjectID(objectID id, MSG_Name name) { SendMsgToObject(Find(id), name, MSG_Data()); }

void Database::SendMsgToAllObjects(MSG_Name name, const MSG_Data& data) {
    for (GameObject* object : m_objects) SendMsgToObject(object, name, data);
}

}  // namespace astar
