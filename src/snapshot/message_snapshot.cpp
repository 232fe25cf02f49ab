/*
 * Turns the router's pending messages into rows of plain numbers and text. SnapshotPendingMessages
 * walks the pending list in its own order, reads each message through its getters and hands scope,
 * queue and payload to the text helpers. WillBeDropped compares the message with the receiver's
 * machine as it stands now, so a row's expired flag holds only for the moment of the call.
 */
#include "snapshot/message_snapshot.h"

#include <cstdio>

#include "fsm/msg_route.h"
#include "fsm/state_machine_manager.h"
#include "world/database.h"
#include "world/game_object.h"
#include "world/time.h"

namespace astar::inspect {

const char* ScopeText(MSG_Scope scope) {
    switch (scope) {
        case SCOPE_TO_SUBSTATE: return "substate";
        case SCOPE_TO_STATE: return "state";
        case NO_SCOPE: return "none";
    }
    return "?";
}

// A number that is neither a queue index nor the all-queues value gives "-".
std::string QueueText(int queue) {
    if (queue >= 0 && queue < STATE_MACHINE_NUM_QUEUES) return std::to_string(queue);
    if (queue == STATE_MACHINE_QUEUE_ALL) return "all";
    return "-";
}

std::string PayloadText(const MSG_Data& data) {
    // The longest text is a vector3: at most 12 characters for each %g of a float, about 50 in
    // all, so 96 leaves room.
    char text[96];
    // Read through the typed getters only for the type the payload has, so
    // no check fires.
    switch (data.GetType()) {
        case MSG_DATA_INT: std::snprintf(text, sizeof text, "int %d", data.GetInt()); break;
        case MSG_DATA_FLOAT: std::snprintf(text, sizeof text, "float %g", static_cast<double>(data.GetFloat())); break;
        case MSG_DATA_BOOL: return data.GetBool() ? "bool true" : "bool false";
        case MSG_DATA_OBJECTID: std::snprintf(text, sizeof text, "objectID %u", static_cast<unsigned>(data.GetObjectID())); break;
        case MSG_DATA_POINTER: std::snprintf(text, sizeof text, "pointer %p", data.GetPointer()); break;
        case MSG_DATA_VECTOR2: {
            const Vector2 v = data.GetVector2();
            std::snprintf(text, sizeof text, "vector2 (%g, %g)", static_cast<double>(v.x), static_cast<double>(v.y));
            break;
        }
        case MSG_DATA_VECTOR3: {
            const Vector3 v = data.GetVector3();
            std::snprintf(text, sizeof text, "vector3 (%g, %g, %g)", static_cast<double>(v.x),
                          static_cast<double>(v.y), static_cast<double>(v.z));
            break;
        }
        case MSG_DATA_INVALID: return "none";
    }
    return text;
}

namespace {

// The router's own delivery test, asked ahead of time: a scoped message
// whose receiver, queue machine or scope count is gone will be dropped.
bool WillBeDropped(const MSG_Object& message) {
    const MSG_Scope scope = message.GetScope();
    // Unscoped messages are never marked, even when their receiver is gone.
    if (scope != SCOPE_TO_SUBSTATE && scope != SCOPE_TO_STATE) return false;
    const GameObject* object =
        Database::HasSingleton() ? Database::GetSingleton().Find(message.GetReceiver()) : nullptr;
    // The queue number is checked before it is used to look up a machine.
    if (!object || !object->HasStateMachineManager() || message.GetQueue() >= STATE_MACHINE_NUM_QUEUES) return true;
    const StateMachine* current = object->GetStateMachineManager()->GetStateMachine(message.GetQueue());
    if (!current) return true;
    // The substate count also moves on a change of state, so either change ends a substate scope.
    // A message taken at count 4 is marked once the machine stands at 5.
    const int count = scope == SCOPE_TO_SUBSTATE ? current->GetSubstateChangeCount() : current->GetStateChangeCount();
    return message.GetScopeState() != static_cast<unsigned int>(count);
}

}  // namespace

std::vector<PendingMessageRow> SnapshotPendingMessages() {
    std::vector<PendingMessageRow> rows;
    if (!MsgRoute::HasSingleton()) return rows;
    // Without a clock now is 0, and timeLeft then equals the delivery time.
    const float now = Time::HasSingleton() ? Time::GetSingleton().GetCurTime() : 0.0f;
    const auto& pending = MsgRoute::GetSingleton().GetPending();
    rows.reserve(pending.size());
    for (const auto& message : pending) {
        PendingMessageRow row;
        row.name = MessageName(message->GetMsgName());
        row.sender = message->GetSender();
        row.receiver = message->GetReceiver();
        row.deliveryTime = message->GetDeliveryTime();
        row.timeLeft = row.deliveryTime - now;
        row.scope = message->GetScope();
        row.scopeText = ScopeText(row.scope);
        row.scopeState = message->GetScopeState();
        row.expired = WillBeDropped(*message);
        row.queue = static_cast<int>(message->GetQueue());
        row.queueText = QueueText(row.queue);
        row.timer = message->IsTimer();
        // The typed getter is called only after IsFloat; a timer with another payload keeps period
        // 0.
        if (row.timer && message->GetMsgData().IsFloat()) row.period = message->GetMsgData().GetFloat();
        row.cc = message->IsCCMessage();
        row.data = PayloadText(message->GetMsgData());
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace astar::inspect
