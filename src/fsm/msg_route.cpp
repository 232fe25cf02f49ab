#include "fsm/msg_route.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/check.h"
#include "fsm/state_machine.h"
#include "fsm/state_machine_manager.h"
#include "world/database.h"
#include "world/time.h"

namespace astar {
namespace {

bool SameMessage(const MSG_Object& a, MSG_Name name, objectID receiver, objectID sender, MSG_Scope scope,
                 unsigned int scopeState, StateMachineQueue queue, const MSG_Data& data, bool timer) {
    return a.GetMsgName() == name && a.GetReceiver() == receiver && a.GetSender() == sender &&
           a.GetScope() == scope && a.GetScopeState() == scopeState && a.GetQueue() == queue &&
           a.IsTimer() == timer && a.GetMsgData() == data;
}

}  // namespace

MsgRoute::~MsgRoute() { m_delayedMessages.clear(); }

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
    float previousTime = 0.0f;
    auto insertAt = m_delayedMessages.end();
    bool insertFound = false;
    for (auto it = m_delayedMessages.begin(); it != m_delayedMessages.end(); ++it) {
        const MSG_Object& pending = **it;
        if (!pending.IsDelivered() &&
            SameMessage(pending, name, receiver, sender, scope, scopeState, queue, data, timer)) {
            ASTAR_CHECK(false,
                        "MsgRoute::SendMsg - Message already in list. This assert is designed "
                        "to promote good coding practices. If you know what you're doing, you "
                        "can certainly remove this assert and have the engine silently ignore "
                        "redundant messages.");
            return;
        }
        ASTAR_CHECK(pending.GetDeliveryTime() >= previousTime, "MsgRoute::SendMsg - Message list not in order");
        previousTime = pending.GetDeliveryTime();
        if (!insertFound && pending.GetDeliveryTime() > deliveryTime) {
            insertAt = it;
            insertFound = true;
        }
    }

    PendingMsg entry{std::make_unique<MSG_Object>(deliveryTime, name, sender, receiver, scope, scopeState, queue,
                                                  data, timer, cc),
                     m_currentPass};
    // Among equal times a new message goes behind those already pending,
    // except at the front of the list, where it goes before them.
    if (m_delayedMessages.empty() || deliveryTime <= m_delayedMessages.front()->GetDeliveryTime())
        m_delayedMessages.push_front(std::move(entry));
    else
        m_delayedMessages.insert(insertAt, std::move(entry));
}

void MsgRoute::DeliverDelayedMessages() {
    const Time& time = Time::GetSingleton();
    const double start = time.GetHighResTime();
    const uint64_t outerPass = m_currentPass;
    const uint64_t pass = m_currentPass = ++m_passCount;
    for (;;) {
        // The first message that was pending when this pass began: messages
        // sent while it runs wait for a later pass, so a pass always ends.
        auto it = std::find_if(m_delayedMessages.begin(), m_delayedMessages.end(),
                               [pass](const PendingMsg& pending) { return pending.sentInPass != pass; });
        if (it == m_delayedMessages.end() || time.GetCurTime() < (*it)->GetDeliveryTime()) break;
        // Handlers may insert (even in front of this message) or cancel other
        // messages; this one is protected by its delivered flag and erased by
        // its own iterator afterwards.
        RouteMsg(**it);
        m_delayedMessages.erase(it);
        if (time.GetHighResTime() - start > static_cast<double>(m_deliveryBudget)) break;
    }
    m_currentPass = outerPass;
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
    for (auto it = m_delayedMessages.begin(); it != m_delayedMessages.end();) {
        const MSG_Object& m = **it;
        if (!m.IsDelivered() && m.GetMsgName() == name && m.GetReceiver() == receiver && m.GetSender() == sender &&
            m.IsTimer() == timer)
            it = m_delayedMessages.erase(it);
        else
            ++it;
    }
}

void MsgRoute::PurgeScopedMsg(objectID receiver, StateMachineQueue queue) {
    for (auto it = m_delayedMessages.begin(); it != m_delayedMessages.end();) {
        const MSG_Object& m = **it;
        if (!m.IsDelivered() && m.GetReceiver() == receiver && m.GetQueue() == queue && m.GetScope() != NO_SCOPE)
            it = m_delayedMessages.erase(it);
        else
            ++it;
    }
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
    for (const auto& m : m_delayedMessages) {
        if (m->GetDeliveryTime() < previousTime) {
            ASTAR_CHECK(false, "MsgRoute::VerifyDelayedMessageOrder - Message list not in order");
            return false;
        }
        previousTime = m->GetDeliveryTime();
    }
    return true;
}

}  // namespace astar
