/*
 * Keeps a stack of state machines for each queue of one object and runs the top one, the back of
 * the list. Updates and messages reach only that machine. Push, pop, replace and requeue act at
 * once and may delete or move the current machine, so a running machine posts a request instead;
 * Update carries it out before it runs the queue's current machine. Ownership passes with the
 * pointer: a machine handed in is stored in a list, held in the request slot or deleted.
 */
#include "fsm/state_machine_manager.h"

#include "core/check.h"
#include "fsm/msg_route.h"
#include "world/game_object.h"

namespace astar {

// A check of one queue: the report names the object, the queue and, when
// the queue has a machine, its state.
#define QUEUE_CHECK(cond, msg, queue) \
    ((cond) ? true : (::astar::ReportCheckFailure(#cond, (msg), __FILE__, __LINE__, CheckPlace(queue)), false))

// Takes a plain int because the failed check may be about the queue number itself; the range test
// has to come before the array is indexed. With no machine to ask, the text is built from the
// owner, such as "Guard (id 7), queue 2", or just "queue 2" without an owner.
std::string StateMachineManager::CheckPlace(int queue) const {
    if (queue >= 0 && queue < STATE_MACHINE_NUM_QUEUES && !m_stateMachineList[queue].empty())
        return m_stateMachineList[queue].back()->CheckPlace();
    std::string place = m_owner ? std::string(m_owner->GetName()) + " (id " + std::to_string(m_owner->GetID()) + "), "
                                : std::string();
    return place + "queue " + std::to_string(queue);
}

// DeleteStateMachines empties the lists but leaves the request slots alone, so machines still
// waiting there are freed separately.
StateMachineManager::~StateMachineManager() {
    DeleteStateMachines(STATE_MACHINE_QUEUE_ALL);
    // Requested machines that never entered a queue are ours too.
    for (StateMachine*& machine : m_newStateMachine) {
        delete machine;
        machine = nullptr;
    }
}

void StateMachineManager::Update() {
    for (int q = 0; q < STATE_MACHINE_NUM_QUEUES; ++q) {
        const auto queue = static_cast<StateMachineQueue>(q);
        // An empty queue is skipped before its requests are looked at, so a request posted for it
        // stays pending here until the queue has a machine.
        if (m_stateMachineList[q].empty()) continue;
        ProcessStateMachineChangeRequests(queue);
        // Fetched after the requests are processed, since they may have deleted or covered the
        // former current machine. A machine pushed by a request thus gets its first update in this
        // same pass.
        if (StateMachine* current = GetStateMachine(queue)) current->Update();
    }
}

void StateMachineManager::DeliverMsg(StateMachineEvent event, MSG_Object* msg, StateMachineQueue queue) {
    if (IsQueue(queue)) {
        if (StateMachine* current = GetStateMachine(queue)) current->ProcessEvent(event, msg);
    } else if (queue == STATE_MACHINE_QUEUE_ALL) {
        // All queues share the one message object, so a change made to it by one machine is seen
        // by the machines of later queues.
        for (int q = 0; q < STATE_MACHINE_NUM_QUEUES; ++q)
            if (StateMachine* current = GetStateMachine(static_cast<StateMachineQueue>(q)))
                current->ProcessEvent(event, msg);
    }
}

// The message is this call's own copy and is gone on return, so a handler must not keep the
// pointer.
void StateMachineManager::DeliverMsgToAllQueues(MSG_Object msg) {
    for (int q = 0; q < STATE_MACHINE_NUM_QUEUES; ++q)
        if (StateMachine* current = GetStateMachine(static_cast<StateMachineQueue>(q)))
            current->ProcessEvent(EVENT_Message, &msg);
}

StateMachine* StateMachineManager::GetStateMachine(StateMachineQueue queue) const {
    if (!IsQueue(queue) || m_stateMachineList[queue].empty()) return nullptr;
    return m_stateMachineList[queue].back();
}

void StateMachineManager::PushStateMachine(StateMachine* machine, StateMachineQueue queue, bool reset) {
    if (!QUEUE_CHECK(IsQueue(queue), "StateMachineManager::PushStateMachine - queue out of bounds", queue)) {
        delete machine;  // ours from the moment it was handed over
        return;
    }
    if (!machine) return;
    machine->SetQueue(queue);
    m_stateMachineList[queue].push_back(machine);
    // Reset comes last, when the machine already knows its queue and is the current one. Without
    // reset it is left in the state it came in.
    if (reset) machine->Reset();
}

// The bottom machine can't be popped, so a queue in use keeps a current machine. The machine
// uncovered starts over through Reset and does not resume: popping A, B, C deletes C and resets B.
void StateMachineManager::PopStateMachine(StateMachineQueue queue) {
    if (!QUEUE_CHECK(IsQueue(queue), "StateMachineManager::PopStateMachine - queue out of bounds", queue)) return;
    auto& list = m_stateMachineList[queue];
    if (!QUEUE_CHECK(list.size() > 1, "StateMachineManager::PopStateMachine - Can't pop last state machine.", queue)) return;
    delete list.back();
    list.pop_back();
    list.back()->Reset();
}

void StateMachineManager::ReplaceStateMachine(StateMachine* machine, StateMachineQueue queue) {
    if (!QUEUE_CHECK(IsQueue(queue), "StateMachineManager::ReplaceStateMachine - queue out of bounds", queue)) {
        delete machine;
        return;
    }
    if (!machine) return;
    auto& list = m_stateMachineList[queue];
    // The result is ignored on purpose: with an empty queue the check reports, and the new machine
    // is still pushed.
    QUEUE_CHECK(!list.empty(), "StateMachineManager::ReplaceStateMachine - No existing state machine to replace.", queue);
    machine->SetQueue(queue);
    if (!list.empty()) {
        delete list.back();
        list.pop_back();
    }
    PushStateMachine(machine, queue, true);
}

void StateMachineManager::ResetStateMachine(StateMachineQueue queue) {
    if (!QUEUE_CHECK(IsQueue(queue), "StateMachineManager::ResetStateMachine - queue out of bounds", queue)) return;
    auto& list = m_stateMachineList[queue];
    if (!QUEUE_CHECK(!list.empty(), "StateMachineManager::ResetStateMachine - No existing state machine to reset.", queue))
        return;
    list.back()->Reset();
}

void StateMachineManager::QueueStateMachine(StateMachine* machine, StateMachineQueue queue) {
    if (!QUEUE_CHECK(IsQueue(queue), "StateMachineManager::QueueStateMachine - queue out of bounds", queue)) {
        delete machine;
        return;
    }
    if (!machine) return;
    machine->SetQueue(queue);
    auto& list = m_stateMachineList[queue];
    // With A, B, C queued, a new M gives A, M, B, C and C stays current. With A alone, M lands on
    // top and becomes current at once.
    if (list.size() <= 1)
        list.push_back(machine);
    else
        list.insert(std::next(list.begin()), machine);  // directly above the bottom machine
}

void StateMachineManager::RequeueStateMachine(StateMachineQueue queue) {
    if (!QUEUE_CHECK(IsQueue(queue), "StateMachineManager::RequeueStateMachine - queue out of bounds", queue)) return;
    auto& list = m_stateMachineList[queue];
    if (!QUEUE_CHECK(!list.empty(), "StateMachineManager::RequeueStateMachine - No existing state machines to requeue.", queue))
        return;
    // Moves the current machine to just above the bottom one: A, B, C becomes A, C, B and B is
    // reset. With two machines the order comes out unchanged, and with one nothing moves; the top
    // machine is still reset.
    if (list.size() > 1) {
        StateMachine* current = list.back();
        list.pop_back();
        list.insert(std::next(list.begin()), current);
    }
    list.back()->Reset();
}

void StateMachineManager::RequestStateMachineChange(StateMachine* machine, StateMachineChange kind,
                                                    StateMachineQueue queue) {
    if (!IsQueue(queue)) {
        // A machine outside any queue cannot post requests; drop the machine
        // it hands over rather than leak it.
        QUEUE_CHECK(false, "StateMachineManager::RequestStateMachineChange - queue out of bounds", queue);
        delete machine;
        return;
    }
    // A second request before the first is processed is reported but still wins: the code below
    // overwrites kind and machine.
    QUEUE_CHECK(m_stateMachineChange[queue] == NO_STATE_MACHINE_CHANGE,
                "StateMachineManager::RequestStateMachineChange - Change already requested.", queue);
    // The replaced request's machine was never placed in a queue: free it.
    if (m_newStateMachine[queue] && m_newStateMachine[queue] != machine) delete m_newStateMachine[queue];
    m_stateMachineChange[queue] = kind;
    m_newStateMachine[queue] = machine;
}

void StateMachineManager::ProcessStateMachineChangeRequests(StateMachineQueue queue) {
    if (!IsQueue(queue)) return;
    int safetyCount = STATE_CHANGE_SAFETY_COUNT;
    // Loops because the Reset done by a change can post another request, which is then handled in
    // the same call. If the limit were 3, the counter would run 2, 1, 0: the third request reports
    // but is carried out, and a fourth is left for the next call.
    while (m_stateMachineChange[queue] != NO_STATE_MACHINE_CHANGE) {
        if (--safetyCount < 0) break;  // the request stays pending
        ASTAR_CHECK(safetyCount != 0,
                    "StateMachineManager::ProcessStateMachineChangeRequests - State machiens are flip-flopping in an "
                    "infinite loop.");

        const StateMachineChange kind = m_stateMachineChange[queue];
        StateMachine* machine = m_newStateMachine[queue];
        // The slot is cleared before the change runs, so a request posted during it counts as new
        // and isn't wiped afterwards. From here the local pointer is the only hold on the machine.
        m_stateMachineChange[queue] = NO_STATE_MACHINE_CHANGE;
        m_newStateMachine[queue] = nullptr;

        // Purged before the switch, so that messages sent by the incoming machine's Reset are not
        // caught by it.
        if (kind != STATE_MACHINE_CHANGE_QUEUE) MsgRoute::GetSingleton().PurgeScopedMsg(m_owner->GetID(), queue);

        // Reset, requeue and pop take no machine; one handed over with them
        // is the manager's all the same, and goes.
        if (kind == STATE_MACHINE_CHANGE_RESET || kind == STATE_MACHINE_CHANGE_REQUEUE ||
            kind == STATE_MACHINE_CHANGE_POP) {
            delete machine;
            machine = nullptr;
        }

        switch (kind) {
            case STATE_MACHINE_CHANGE_RESET: ResetStateMachine(queue); break;
            case STATE_MACHINE_CHANGE_REPLACE: ReplaceStateMachine(machine, queue); break;
            case STATE_MACHINE_CHANGE_QUEUE: QueueStateMachine(machine, queue); break;
            case STATE_MACHINE_CHANGE_REQUEUE: RequeueStateMachine(queue); break;
            case STATE_MACHINE_CHANGE_PUSH: PushStateMachine(machine, queue, true); break;
            case STATE_MACHINE_CHANGE_POP: PopStateMachine(queue); break;
            default:
                ASTAR_CHECK(false, "GameObject::ProcessStateMachineChangeRequests - invalid StateMachineChange request.");
                delete machine;
                break;
        }
    }
}

// Deletes from the top down. Pending requests and their machines are not touched.
void StateMachineManager::DeleteStateMachines(StateMachineQueue queue) {
    for (int q = 0; q < STATE_MACHINE_NUM_QUEUES; ++q) {
        if (queue != STATE_MACHINE_QUEUE_ALL && q != queue) continue;
        auto& list = m_stateMachineList[q];
        while (!list.empty()) {
            delete list.back();
            list.pop_back();
        }
    }
}

}  // namespace astar
