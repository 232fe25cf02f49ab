#include "fsm/msg_route.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/check.h"
#include "fsm/state_machine.h"
#include "fsm/state_machine_manager.h"
#include "world/database.h"
#include "world/time.h"

namespace astar {

MsgRoute::~MsgRoute() { m_delayedMessages.Clear(); }

void MsgRoute::SendMsg(float delay, MSG_Name name, objectID receiver, objectID sender, MSG_Scope scope,
                       unsigned int scopeState, StateMachineQueue queue, const MSG_Data& data, bool timer,
                       bool cc) {
    const float now = Time::GetSingleton().GetCurTime();
    // A timer being set again by its own delivery always waits in the list,
    // whatever its period: routed at once it would be set again at once, and
    // so on without end.
    const bool rearm = timer && m_rearmingTimer;
    if (delay <= 0.0f && !rearm) {
        MSG_Object msg(now, name, sender, receiver, scope, scopeState, queue, data, timer, cc);
        RouteMsg(msg);
        return;
    }

    float deliveryTime = delay > 0.0f ? now + delay : now;
    // Late in a session a short delay rounds away (now + 0.0001 == now past
    // 2048 s); a delayed message still belongs to a later time than now.
    if (delay > 0.0f && deliveryTime <= now)
        deliveryTime = std::nextafter(now, std::numeric_limits<float>::infinity());
    const MSG_Object msg(deliveryTime, name, sender, receiver, scope, scopeState, queue, data, timer, cc);
    if (m_delayedMessages.FindDuplicate(msg)) {
        ASTAR_CHECK(false,
                    "MsgRoute::SendMsg - Message already in list. This assert is designed "
                    "to promote good coding practices. If you know what you're doing, you "
                    "can certainly remove this assert and have the engine silently ignore "
                    "redundant messages.");
        return;
    }
    // Among equal times a new message goes behind those already pending,
    // except at the front of the list, where it goes before them.
    float frontTime = 0.0f;
    const bool atFront = !m_delayedMessages.FrontTime(frontTime) || deliveryTime <= frontTime;
    m_delayedMessages.Insert(msg, atFront);
}

void MsgRoute::DeliverDelayedMessages() {
    const Time& time = Time::GetSingleton();
    const double start = time.GetHighResTime();
    // Messages sent while this pass runs wait for a later pass, so a pass
    // always ends.
    m_delayedMessages.BeginPass();
    PendingMessages::Handle next;
    while (m_delayedMessages.NextDue(next)) {
        MSG_Object& msg = m_delayedMessages.Message(next);
        if (time.GetCurTime() < msg.GetDeliveryTime()) break;
        // Handlers may insert (even in front of this message) or cancel other
        // messages; this one is out of reach of the duplicate check and of
        // cancelling while they run, and erased by its handle afterwards.
        m_delayedMessages.BeginDelivery(next);
        RouteMsg(msg);
        m_delayedMessages.Erase(next);
        if (time.GetHighResTime() - start > static_cast<double>(m_deliveryBudget)) break;
    }
    m_delayedMessages.EndPass();
}

void MsgRoute::RouteMsg(MSG_Object& msg) {
    GameObject* object = Database::GetSingleton().Find(msg.GetReceiver());
    if (!object || !object->HasStateMachineManager()) return;
    StateMachineManager* manager = object->GetStateMachineManager();

    const MSG_Scope scope = msg.GetScope();
    StateMachine* current = nullptr;
    if (msg.GetQueue() < STATE_MACHINE_NUM_QUEUES) current = manager->GetStateMachine(msg.GetQueue());
    if (scope == SCOPE_TO_SUBSTATE || scope == SCOPE_TO_STATE) {
        if (!current) return;
        const unsigned int count = static_cast<unsigned int>(
            scope == SCOPE_TO_SUBSTATE ? current->GetSubstateChangeCount() : current->GetStateChangeCount());
        if (msg.GetScopeState() != count) return;
    }

    msg.SetDelivered(true);

    if (msg.IsTimer()) {
        const float period = msg.GetMsgData().GetFloat();
        msg.GetMsgData().SetInt(0);
        if (current) {
            const bool outer = m_rearmingTimer;
            m_rearmingTimer = true;
            current->SetTimer(period, msg.GetMsgName(), scope);
            m_rearmingTimer = outer;
        }
    }

    manager->DeliverMsg(msg.IsCCMessage() ? EVENT_CCMessage : EVENT_Message, &msg, msg.GetQueue());
}

void MsgRoute::RemoveMsg(MSG_Name name, objectID receiver, objectID sender, bool timer) {
    m_delayedMessages.EraseForReceiver(receiver, [&](const MSG_Object& m) {
        return m.GetMsgName() == name && m.GetSender() == sender && m.IsTimer() == timer;
    });
}

void MsgRoute::PurgeScopedMsg(objectID receiver, StateMachineQueue queue) {
    m_delayedMessages.EraseForReceiver(
        receiver, [&](const MSG_Object& m) { return m.GetQueue() == queue && m.GetScope() != NO_SCOPE; });
}

void MsgRoute::SendMsgBroadcast(const MSG_Object& msg, unsigned int typeMask) {
    std::vector<GameObject*> objects;
    Database& database = Database::GetSingleton();
    database.ComposeList(objects, typeMask);
    std::vector<objectID> ids;
    for (const GameObject* object : objects) ids.push_back(object->GetID());
    for (size_t i = 0; i < objects.size(); ++i) {
        // An earlier receiver's handler may have removed (and deleted) it.
        if (database.Find(ids[i]) != objects[i]) continue;
        GameObject* object = objects[i];
        if (object->GetID() == msg.GetSender() || !object->HasStateMachineManager()) continue;
        object->GetStateMachineManager()->DeliverMsgToAllQueues(msg);
    }
}

bool MsgRoute::VerifyDelayedMessageOrder() const {
    float previousTime = 0.0f;
    for (const MSG_Object* m : m_delayedMessages.InOrder()) {
        if (m->GetDeliveryTime() < previousTime) {
            ASTAR_CHECK(false, "MsgRoute::VerifyDelayedMessageOrder - Message list not in order");
            return false;
        }
        previousTime = m->GetDeliveryTime();
    }
    return true;
}

std::vector<PendingMsg> MsgRoute::GetPending() const {
    std::vector<PendingMsg> pending;
    for (const MSG_Object* m : m_delayedMessages.InOrder()) pending.push_back(PendingMsg{m});
    return pending;
}

}  // namespace astar
