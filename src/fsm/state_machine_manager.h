#pragma once
// Each object's four queues of state machines. Only the top machine of a
// queue (its current machine) runs: it gets the queue's updates and
// messages. Machines post at most one change request per queue, which the
// manager carries out at the start of the queue's next update.

#include <list>

#include <string>

#include "fsm/state_machine.h"

namespace astar {

class StateMachineManager {
public:
    explicit StateMachineManager(GameObject* owner) : m_owner(owner) {}
    ~StateMachineManager();
    StateMachineManager(const StateMachineManager&) = delete;
    StateMachineManager& operator=(const StateMachineManager&) = delete;

    void Update();
    void DeliverMsg(StateMachineEvent event, MSG_Object* msg, StateMachineQueue queue);
    void DeliverMsgToAllQueues(MSG_Object msg);
    StateMachine* GetStateMachine(StateMachineQueue queue) const;
    // The machines of a queue, bottom first (for tests and displays).
    const std::list<StateMachine*>& GetQueueMachines(StateMachineQueue queue) const { return m_stateMachineList[queue]; }

    void PushStateMachine(StateMachine* machine, StateMachineQueue queue, bool reset);
    void PopStateMachine(StateMachineQueue queue);
    void QueueStateMachine(StateMachine* machine, StateMachineQueue queue);
    void RequeueStateMachine(StateMachineQueue queue);
    void ReplaceStateMachine(StateMachine* machine, StateMachineQueue queue);
    void ResetStateMachine(StateMachineQueue queue);

    void RequestStateMachineChange(StateMachine* machine, StateMachineChange kind, StateMachineQueue queue);
    void ProcessStateMachineChangeRequests(StateMachineQueue queue);
    void DeleteStateMachines(StateMachineQueue queue);

private:
    static bool IsQueue(StateMachineQueue queue) { return queue >= 0 && queue < STATE_MACHINE_NUM_QUEUES; }

    std::string CheckPlace(int queue) const;  // for check reports
    GameObject* m_owner;  // not owned
    std::list<StateMachine*> m_stateMachineList[STATE_MACHINE_NUM_QUEUES];  // owned; last = current
    StateMachineChange m_stateMachineChange[STATE_MACHINE_NUM_QUEUES] = {};
    StateMachine* m_newStateMachine[STATE_MACHINE_NUM_QUEUES] = {};
};

}  // namespace astar
