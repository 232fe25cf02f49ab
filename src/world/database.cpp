#include "world/database.h"

#include <algorithm>
#include <iterator>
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
    ForEachObject([this](GameObject* object, ObjectList::iterator it) {
        Unlink(it);
        delete object;
    });
    m_objects.clear();
    m_vacated = 0;
}

// Takes a stored object out of the indexes and out of the list; while a walk
// runs the list keeps a null entry in its place.
void Database::Unlink(ObjectList::iterator it) {
    GameObject* object = *it;
    if (InTable(object->GetID()))
        m_byIdTable[object->GetID()] = Stored();
    else
        m_byId.erase(object->GetID());
    const auto named = m_byName.find(object->GetName());
    if (named != m_byName.end()) {
        std::vector<GameObject*>& same = named->second;
        same.erase(std::find(same.begin(), same.end(), object));
        if (same.empty()) m_byName.erase(named);
    }
    if (m_walks > 0) {
        *it = nullptr;  // a walk may stand on this entry: leave it in place
        ++m_vacated;
    } else {
        m_objects.erase(it);
    }
}

bool Database::Store(GameObject* object) {
    if (!object) return false;
    if (!ASTAR_CHECK(Find(object->GetID()) == nullptr,
                     "Database::Store - Object ID already represented in database."))
        return false;
    m_objects.push_back(object);
    const objectID id = object->GetID();
    // The table grows to cover ids up to twice what has been handed out.
    if (!InTable(id) && id < 2 * static_cast<uint64_t>(m_nextId) + 1024) {
        m_byIdTable.resize(id + 1);
        // Ids stored in the map before that the table now covers move in.
        for (auto it = m_byId.begin(); it != m_byId.end();)
            if (InTable(it->first)) {
                m_byIdTable[it->first] = Stored{*it->second, it->second};
                it = m_byId.erase(it);
            } else {
                ++it;
            }
    }
    if (InTable(id))
        m_byIdTable[id] = Stored{object, std::prev(m_objects.end())};
    else
        m_byId.emplace(id, std::prev(m_objects.end()));
    m_byName[object->GetName()].push_back(object);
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
    if (InTable(id)) return m_byIdTable[id].object;
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : *found->second;
}

objectID Database::FindIDByName(const char* name) const {
    if (!name) return INVALID_OBJECT_ID;
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? INVALID_OBJECT_ID : found->second.front()->GetID();
}

void Database::Remove(objectID id) {
    if (InTable(id)) {
        if (m_byIdTable[id].object) Unlink(m_byIdTable[id].it);
        return;
    }
    const auto found = m_byId.find(id);
    if (found != m_byId.end()) Unlink(found->second);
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

    ForEachObject([this](GameObject* object, ObjectList::iterator it) {
        if (!object->IsMarkedForDeletion()) return;
        Unlink(it);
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
