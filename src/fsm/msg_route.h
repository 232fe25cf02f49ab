#pragma once
// The single post office. Every message a state machine sends goes through
// SendMsg: without delay it is routed at once; with a delay it waits in a
// list sorted by delivery time until the game clock reaches it. Routing
// drops messages whose receiver is gone or whose scope (state or substate)
// has ended, re-arms repeating timers and hands the message to the
// receiver's state machine manager.
//
// The pending messages are kept in buckets of delivery time, the earliest a
// heap ordered by delivery time and the order of sending, with a hashed
// index for the duplicate check and one for each receiver's messages, so that a send, a delivery and a cancel cost the
// same whether ten messages or ten thousand are pending.

#include <cstdint>
#include <vector>

#include "core/singleton.h"
#include "fsm/msg.h"
#include "fsm/pending_messages.h"

namespace astar {

// One pending message as GetPending lists it. Reads like a pointer to the message.
struct PendingMsg {
    const MSG_Object* msg = nullptr;
    const MSG_Object* operator->() const { return msg; }
    const MSG_Object& operator*() const { return *msg; }
};

class MsgRoute : public Singleton<MsgRoute> {
public:
    MsgRoute() = default;
    ~MsgRoute();

    void SendMsg(float delay, MSG_Name name, objectID receiver, objectID sender, MSG_Scope scope,
                 unsigned int scopeState, StateMachineQueue queue, const MSG_Data& data, bool timer, bool cc);
    void DeliverDelayedMessages();
    void RouteMsg(MSG_Object& msg);
    void RemoveMsg(MSG_Name name, objectID receiver, objectID sender, bool timer);
    void PurgeScopedMsg(objectID receiver, StateMachineQueue queue);
    void SendMsgBroadcast(const MSG_Object& msg, unsigned int typeMask);
    bool VerifyDelayedMessageOrder() const;

    size_t GetPendingCount() const { return m_delayedMessages.Size(); }
    // The pending messages in delivery order, as of the call.
    std::vector<PendingMsg> GetPending() const;

private:
    PendingMessages m_delayedMessages;
    float m_deliveryBudget = 1.0f / 1200.0f;  // real seconds per delivery pass
    bool m_rearmingTimer = false;             // RouteMsg is setting a delivered timer again
};

}  // namespace astar
