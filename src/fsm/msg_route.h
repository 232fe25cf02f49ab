#pragma once
// The single post office. Every message a state machine sends goes through
// SendMsg: without delay it is routed at once; with a delay it waits in a
// list sorted by delivery time until the game clock reaches it. Routing
// drops messages whose receiver is gone or whose scope (state or substate)
// has ended, re-arms repeating timers and hands the message to the
// receiver's state machine manager.

#include <list>
#include <memory>

#include "core/singleton.h"
#include "fsm/msg.h"

namespace astar {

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
    const std::list<std::unique_ptr<MSG_Object>>& GetPending() const { return m_delayedMessages; }

private:
    std::list<std::unique_ptr<MSG_Object>> m_delayedMessages;  // sorted by delivery time
    float m_deliveryBudget = 1.0f / 1200.0f;                    // real seconds per delivery pass
};

}  // namespace astar
