#pragma once
// The single post office. Every message a state machine sends goes through
// SendMsg: without delay it is routed at once; with a delay it waits in a
// list sorted by delivery time until the game clock reaches it. Routing
// drops messages whose receiver is gone or whose scope (state or substate)
// has ended, re-arms repeating timers and hands the message to the
// receiver's state machine manager.

#include <cstdint>
#include <list>
#include <memory>

#include "core/singleton.h"
#include "fsm/msg.h"

namespace astar {

// One pending message and the delivery pass during which it was sent (0:
// sent outside any pass). Reads like a pointer to the message.
struct PendingMsg {
    std::unique_ptr<MSG_Object> msg;
    uint64_t sentInPass = 0;
    MSG_Object* operator->() const { return msg.get(); }
    MSG_Object& operator*() const { return *msg; }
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

    size_t GetPendingCount() const { return m_delayedMessages.size(); }
    const std::list<PendingMsg>& GetPending() const { return m_delayedMessages; }

private:
    std::list<PendingMsg> m_delayedMessages;  // sorted by delivery time
    float m_deliveryBudget = 1.0f / 1200.0f;   // real seconds per delivery pass
    uint64_t m_passCount = 0;                  // delivery passes begun so far
    uint64_t m_currentPass = 0;                // the pass running now; 0 between passes
    bool m_rearmingTimer = false;              // RouteMsg is setting a delivered timer again
};

}  // namespace astar
