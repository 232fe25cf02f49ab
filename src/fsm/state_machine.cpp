/*
 * Runs the event loop of a state machine and turns the sends and timers of its handlers into
 * messages. A handler that wants another state only records the request; PerformStateChanges
 * carries it out once ProcessEvent or Update has offered the event to the blocks. The registration
 * bits, set by a block when it is probed, decide which exit, enter and update handlers are called
 * at all. The two change counts join both halves: each change raises them, and messages meant for
 * one state or substate are stamped with them. Construction only sets fields, so a machine needs
 * SetQueue and then Reset before its handlers can run and send to their own queue.
 */
#include "fsm/state_machine.h"

#include <cstdio>
#include <cstring>

#include "core/check.h"
#include "core/random.h"
#include "fsm/debug_log.h"
#include "fsm/msg_route.h"
#include "fsm/state_machine_manager.h"
#include "world/game_object.h"
#include "world/time.h"

namespace astar {

// A check of this machine: the report says where (object, queue, state).
#define MACHINE_CHECK(cond, msg) \
    ((cond) ? true : (::astar::ReportCheckFailure(#cond, (msg), __FILE__, __LINE__, CheckPlace()), false))

// Called by MACHINE_CHECK only when a check has failed, so building strings here costs nothing in
// normal running. A state or substate without a name is given by its number: a machine with no
// valid queue in unnamed state 0 reads "no queue, state 0" after the owner part.
std::string StateMachine::CheckPlace() const {
    std::string place;
    if (m_owner) place = std::string(m_owner->GetName()) + " (id " + std::to_string(m_owner->GetID()) + "), ";
    place += m_queue < STATE_MACHINE_NUM_QUEUES ? "queue " + std::to_string(m_queue) : std::string("no queue");
    place += ", state " + (m_stateName[0] ? std::string(m_stateName) : std::to_string(m_currentState));
    if (m_currentSubstate >= 0)
        place += ", substate " + (m_substateName[0] ? std::string(m_substateName) : std::to_string(m_currentSubstate));
    return place;
}
namespace {

// Taking the array by reference keeps sizeof(target) at 64; a plain pointer parameter would give
// the size of a pointer. A null source gives an empty name, and a longer one is cut to 63
// characters.
void CopyName(char (&target)[64], const char* source) {
    std::strncpy(target, source ? source : "", sizeof(target) - 1);
    // strncpy writes no terminator when the source fills the whole count, so the last byte is set
    // here.
    target[sizeof(target) - 1] = '\0';
}

// Machines may be built or reset while no Time singleton exists; their enter times are then 0.
float CurrentGameTime() { return Time::HasSingleton() ? Time::GetSingleton().GetCurTime() : 0.0f; }

}  // namespace

// --- Construction and runtime ------------------------------------------------

StateMachine::StateMachine(GameObject& owner) : m_owner(&owner), m_manager(nullptr) {
    ASTAR_CHECK(owner.HasStateMachineManager(),
                "StateMachine::StateMachine - StateMachineManager not set yet in GameObject");
    // Without a manager the pointer stays null, and RequestChange tests for that before it uses
    // it.
    if (owner.HasStateMachineManager()) m_manager = owner.GetStateMachineManager();
    // Only fields are set here. States is pure virtual and the derived part does not exist yet, so
    // no event may be sent from this constructor; Reset sends the first ones once the object is
    // complete.
    Initialize();
}

StateMachine::~StateMachine() = default;

// Puts the machine in state 0 without a substate and runs no handlers, not even exit handlers.
// m_queue, m_owner and m_manager keep their values, so a reset machine stays in its queue. The
// variable generations are not zeroed but raised by the two Delete calls, which makes a proxy that
// read a cell earlier drop its write.
void StateMachine::Initialize() {
    m_stateChangeCount = 0;
    m_substateChangeCount = 0;
    m_currentState = 0;
    m_nextState = 0;
    m_updateCount = 0;
    m_stateChange = NO_STATE_CHANGE;
    m_currentSubstate = -1;
    m_nextSubstate = 0;
    m_stateChangeAllowed = true;
    m_registrations = 0;
    m_ccReceiver = INVALID_OBJECT_ID;
    m_stateName[0] = '\0';
    m_substateName[0] = '\0';
    m_broadcastList.clear();
    m_stateStack.clear();
    DeleteStateVariables();
    DeleteSubstateVariables();
    m_stateEnterTime = m_substateEnterTime = CurrentGameTime();
}

// The probe has to come first, since it is what lets a block register its handlers, and Initialize
// has just cleared all registrations. Both events take the normal path, so a change requested by
// the first enter handler is carried out before this returns. PerformStateChanges never probes the
// global block; here the probe reaches it when the block of state 0 leaves the event unhandled.
void StateMachine::Reset() {
    Initialize();
    ProcessEvent(EVENT_Probe, nullptr);
    ProcessEvent(EVENT_Enter, nullptr);
}

// Offers one event from the innermost block outwards and stops at the first that handles it.
// Changes are carried out after that, whether or not anyone handled the event, so a handler keeps
// running in its old state after it asks for a new one. An owner marked for deletion gets no
// events.
void StateMachine::ProcessEvent(StateMachineEvent event, MSG_Object* msg) {
    if (m_owner->IsMarkedForDeletion()) return;
    // The copy goes out before the handlers run, so it is sent even if none of them takes the
    // message. Only EVENT_Message is copied; an EVENT_CCMessage is not passed on again.
    if (m_ccReceiver != INVALID_OBJECT_ID && event == EVENT_Message && msg)
        SendCCMsg(msg->GetMsgName(), m_ccReceiver, msg->GetMsgData());

    bool handled = false;
    if (m_currentSubstate >= 0) handled = States(event, msg, m_currentState, m_currentSubstate);
    if (!handled) handled = States(event, msg, m_currentState, -1);
    if (!handled) States(event, msg, -1, -1);
    PerformStateChanges();
}

// Works like ProcessEvent, but calls only blocks that registered for updates. With no such
// registration it returns before counting, so m_updateCount advances only while some block
// listens.
void StateMachine::Update() {
    if ((m_registrations & (SUBSTATE_UPDATE | STATE_UPDATE | GLOBAL_UPDATE)) == 0) return;
    if (m_owner->IsMarkedForDeletion()) return;
    // Counted before the handlers run, so the first update after a change sees 1.
    ++m_updateCount;

    bool handled = false;
    if (m_currentSubstate >= 0 && (m_registrations & SUBSTATE_UPDATE))
        handled = States(EVENT_Update, nullptr, m_currentState, m_currentSubstate);
    if (!handled && (m_registrations & STATE_UPDATE)) handled = States(EVENT_Update, nullptr, m_currentState, -1);
    if (!handled && (m_registrations & GLOBAL_UPDATE)) States(EVENT_Update, nullptr, -1, -1);
    PerformStateChanges();
}

// Carries out the pending change and those that its probe and enter handlers request in turn. The
// order for each is: exit handlers, switch of state, counts and times, release of variables,
// probe, enter. Exit handlers therefore still see the old state and its variables, while enter
// handlers start with fresh ones.
void StateMachine::PerformStateChanges() {
    // Changes are not allowed only while a change is being carried out (its
    // exit handlers are running). An event nested in an exit handler, such as
    // an immediate message to this machine, must not carry the same change
    // out a second time: the outer call finishes it.
    if (!m_stateChangeAllowed) return;
    // The limit holds for one call. With a count of 20, the 20th change brings it to 0 and is
    // reported but still carried out; a 21st brings it to -1 and ends the loop.
    int safetyCount = STATE_CHANGE_SAFETY_COUNT;
    while (m_stateChange != NO_STATE_CHANGE) {
        if (--safetyCount < 0) break;  // the change stays pending for the next call
        MACHINE_CHECK(safetyCount != 0,
                    "StateMachine::PerformStateChanges - States are flip-flopping in an infinite loop.");

        m_stateChangeAllowed = false;
        m_updateCount = 0;
        // A negative next substate marks a change of the whole state; ChangeState and PopState
        // both set -1. ChangeSubstate leaves the state itself in place, so its exit and enter
        // handlers are not called.
        const bool changeOfState = m_nextSubstate < 0;

        // The substate is left before the state that contains it. Both calls still use the old
        // numbers, so they must come before the switch below.
        if (m_currentSubstate >= 0 && (m_registrations & SUBSTATE_EXIT))
            States(EVENT_Exit, nullptr, m_currentState, m_currentSubstate);
        if (changeOfState && (m_registrations & STATE_EXIT)) States(EVENT_Exit, nullptr, m_currentState, -1);

        const objectID ownerId = m_owner->GetID();
        const char* ownerName = m_owner->GetName();
        if (m_stateChange == STATE_CHANGE_NORMAL) {
            if (changeOfState) {
                // Only a normal change of state is remembered; pops and substate changes push
                // nothing. Going from 1 to 2 to 5 leaves 1, 2 on the stack, and a pop then returns
                // to 2 and leaves 1. Beyond ten entries the oldest is dropped.
                m_stateStack.push_back(m_currentState);
                if (m_stateStack.size() > static_cast<size_t>(STATE_STACK_DEPTH)) m_stateStack.pop_front();
            }
            m_currentState = m_nextState;
            m_currentSubstate = m_nextSubstate;
            DebugLog::GetSingleton().LogStateMachineStateChange(ownerId, ownerName, m_currentState, m_currentSubstate,
                                                              m_queue);
        } else if (m_stateChange == STATE_CHANGE_POP) {
            if (MACHINE_CHECK(!m_stateStack.empty(),
                            "StateMachine::PerformStateChanges - Hit bottom of state stack. Can't pop state.")) {
                m_currentState = m_stateStack.back();
                m_stateStack.pop_back();
            }
            // A pop is a change of state: the state (and its substate) was
            // left above and is entered below, on an empty stack the same one.
            m_currentSubstate = -1;
            DebugLog::GetSingleton().LogStateMachineStateChange(ownerId, ownerName, m_currentState, m_currentSubstate,
                                                              m_queue);
        } else {
            MACHINE_CHECK(false, "StateMachine::PerformStateChanges - Invalid state change.");
        }

        // This count rises on every change, the state count only on a change of state. A message
        // stamped for a substate is thus outdated by a change of state as well.
        ++m_substateChangeCount;
        if (changeOfState) ++m_stateChangeCount;
        m_substateEnterTime = CurrentGameTime();
        if (changeOfState) m_stateEnterTime = m_substateEnterTime;

        // Freed only now because the exit handlers above may still read them. Substate variables
        // go on every change, state variables only when the state is left.
        DeleteSubstateVariables();
        if (changeOfState) DeleteStateVariables();

        // Cleared before the probe and enter handlers, so that these may request a further change,
        // which the loop then picks up. Clearing it later would wipe out their request.
        m_stateChange = NO_STATE_CHANGE;
        m_stateChangeAllowed = true;

        // The registrations of the blocks just left are dropped. Global ones must survive, as the
        // probe below does not go to the global block. A move between two substates also keeps
        // those of the state, which is not probed again either.
        if (changeOfState)
            m_registrations &= (GLOBAL_ENTER | GLOBAL_EXIT | GLOBAL_UPDATE);
        else
            m_registrations &= (GLOBAL_ENTER | GLOBAL_EXIT | GLOBAL_UPDATE | STATE_ENTER | STATE_EXIT | STATE_UPDATE);

        // The entered block registers its handlers during this call. The enter bits tested next
        // come from it, so it must stand between the clearing above and those tests.
        States(EVENT_Probe, nullptr, m_currentState, m_currentSubstate);

        if (changeOfState) {
            if (m_registrations & STATE_ENTER) States(EVENT_Enter, nullptr, m_currentState, -1);
        } else {
            if (m_registrations & SUBSTATE_ENTER) States(EVENT_Enter, nullptr, m_currentState, m_currentSubstate);
        }
    }
}

// Sends to the machine's own queue use this value, so it has to be set before handlers run. An
// invalid queue is reported but stored all the same.
void StateMachine::SetQueue(StateMachineQueue queue) {
    MACHINE_CHECK(queue < STATE_MACHINE_NUM_QUEUES, "StateMachine::SetQueue - invalid queue");
    m_queue = queue;
}

void StateMachine::SetStateName(const char* name) {
    CopyName(m_stateName, name);
    // A substate name belongs to the state it was set in, so it must not stay beside a new state
    // name in reports.
    m_substateName[0] = '\0';
}

void StateMachine::SetSubstateName(const char* name) { CopyName(m_substateName, name); }

// Turns the block numbers a handler was probed with into one bit: (-1, -1) gives the global bit,
// (3, -1) the state bit and (3, 1) the substate bit. The numbers themselves are not kept, so the
// bits speak only for the current state and substate.
void StateMachine::Register(int state, int substate, uint32_t globalBit, uint32_t stateBit, uint32_t substateBit) {
    if (state < 0)
        m_registrations |= globalBit;
    else if (substate < 0)
        m_registrations |= stateBit;
    else
        m_registrations |= substateBit;
}

// --- Change requests ---------------------------------------------------------

void StateMachine::ChangeState(int newState) {
    // In an exit handler the change being carried out is pending: the
    // second report would only follow from the first.
    if (!MACHINE_CHECK(m_stateChangeAllowed, "StateMachine::ChangeState - State change not allowed in OnExit.")) return;
    // This check only reports. The newer request then overwrites the older one, so the last
    // request made during an event wins.
    MACHINE_CHECK(m_stateChange == NO_STATE_CHANGE, "StateMachine::ChangeState - State change already requested.");
    m_stateChange = STATE_CHANGE_NORMAL;
    m_nextState = newState;
    m_nextSubstate = -1;
}

void StateMachine::ChangeSubstate(int newSubstate) {
    // In an exit handler the change being carried out is pending: the
    // second report would only follow from the first.
    if (!MACHINE_CHECK(m_stateChangeAllowed, "StateMachine::ChangeState - State change not allowed in OnExit.")) return;
    MACHINE_CHECK(m_stateChange == NO_STATE_CHANGE, "StateMachine::ChangeState - State change already requested.");
    m_stateChange = STATE_CHANGE_NORMAL;
    // Naming the current state also cancels the target of a ChangeState that was still pending.
    m_nextState = m_currentState;
    m_nextSubstate = newSubstate;
}

void StateMachine::PopState() {
    // In an exit handler the change being carried out is pending: the
    // second report would only follow from the first.
    if (!MACHINE_CHECK(m_stateChangeAllowed, "StateMachine::PopState - State change not allowed in OnExit.")) return;
    MACHINE_CHECK(m_stateChange == NO_STATE_CHANGE, "StateMachine::PopState - State change already requested.");
    // m_nextState is left alone, since the target is taken from the stack when the change is
    // carried out.
    m_stateChange = STATE_CHANGE_POP;
    m_nextSubstate = -1;
}

// The change travels as a message with the new state as its data, scoped to the present state. If
// the machine changes state before the delay is over, the stamp on the message no longer matches
// the state count.
void StateMachine::ChangeStateDelayed(float delay, int newState) {
    if (!MACHINE_CHECK(m_stateChangeAllowed, "StateMachine::ChangeStateDelayed - State change not allowed in OnExit."))
        return;
    SendMsgDelayedToState(delay, MSG_CHANGE_STATE_DELAYED, MSG_Data(newState));
}

void StateMachine::ChangeSubstateDelayed(float delay, int newSubstate) {
    if (!MACHINE_CHECK(m_stateChangeAllowed,
                     "StateMachine::ChangeSubstateDelayed - State change not allowed in OnExit."))
        return;
    SendMsgDelayedToSubstate(delay, MSG_CHANGE_SUBSTATE_DELAYED, MSG_Data(newSubstate));
}

// --- Sending -------------------------------------------------------------------

objectID StateMachine::OwnID() const { return m_owner->GetID(); }

// All sends and timers for the object's own queues pass through here, with the object as both
// sender and receiver. The scope stamp is the change count at the time of sending: a message to
// the state sent at count 3 carries 3, and after the next change of state the machine stands at 4.
// Without a scope the stamp is 0.
void StateMachine::SendMsgToOwnQueue(float delay, MSG_Name name, MSG_Scope scope, StateMachineQueue queue,
                                     const MSG_Data& data, bool timer) {
    unsigned int scopeState = 0;
    if (scope == SCOPE_TO_SUBSTATE)
        scopeState = static_cast<unsigned int>(m_substateChangeCount);
    else if (scope == SCOPE_TO_STATE)
        scopeState = static_cast<unsigned int>(m_stateChangeCount);
    MsgRoute::GetSingleton().SendMsg(delay, name, OwnID(), OwnID(), scope, scopeState, queue, data, timer, false);
}

void StateMachine::SendMsg(MSG_Name name, objectID receiver, const MSG_Data& data) {
    // A failed check here is only reported and the message is still sent. The same holds for the
    // other sends that use MACHINE_CHECK.
    MACHINE_CHECK(receiver != OwnID(),
                "StateMachine::SendMsg - Do not use to send messages to your own state machine. Use the other "
                "variations, such as SendMsgToState or SendMsgToStateMachine.");
    MsgRoute::GetSingleton().SendMsg(NEXT_FRAME_DELAY, name, receiver, OwnID(), NO_SCOPE, 0, STATE_MACHINE_QUEUE_ALL,
                                     data, false, false);
}

void StateMachine::SendMsgNow(MSG_Name name, objectID receiver, const MSG_Data& data) {
    MACHINE_CHECK(receiver != OwnID(),
                "StateMachine::SendMsg - Do not use to send messages to your own state machine. Use the other "
                "variations, such as SendMsgToState or SendMsgToStateMachine.");
    MsgRoute::GetSingleton().SendMsg(0.0f, name, receiver, OwnID(), NO_SCOPE, 0, STATE_MACHINE_QUEUE_ALL, data,
                                     false, false);
}

void StateMachine::SendMsgDelayed(float delay, MSG_Name name, objectID receiver, const MSG_Data& data) {
    MACHINE_CHECK(delay > 0.0f, "StateMachine::SendMsgDelayed - Argument delay must be > 0.0f, or else consider using SendMsg");
    MACHINE_CHECK(receiver != OwnID(),
                "StateMachine::SendMsgDelayed - Do not use to send messages to your own state machine. Use the "
                "other variations, such as SendMsgDelayedToState or SendMsgDelayedToStateMachine.");
    MsgRoute::GetSingleton().SendMsg(delay, name, receiver, OwnID(), NO_SCOPE, 0, STATE_MACHINE_QUEUE_ALL, data,
                                     false, false);
}

void StateMachine::SendMsgToSubstate(MSG_Name name, const MSG_Data& data) {
    SendMsgToOwnQueue(NEXT_FRAME_DELAY, name, SCOPE_TO_SUBSTATE, m_queue, data, false);
}
void StateMachine::SendMsgToState(MSG_Name name, const MSG_Data& data) {
    SendMsgToOwnQueue(NEXT_FRAME_DELAY, name, SCOPE_TO_STATE, m_queue, data, false);
}
void StateMachine::SendMsgToStateMachine(MSG_Name name, const MSG_Data& data) {
    SendMsgToOwnQueue(NEXT_FRAME_DELAY, name, NO_SCOPE, m_queue, data, false);
}
void StateMachine::SendMsgToStateMachineNow(MSG_Name name, const MSG_Data& data) {
    SendMsgToOwnQueue(0.0f, name, NO_SCOPE, m_queue, data, false);
}

void StateMachine::SendMsgDelayedToSubstate(float delay, MSG_Name name, const MSG_Data& data) {
    MACHINE_CHECK(delay > 0.0f, "delay must be > 0.0f, or else consider using SendMsgToSubstate");
    SendMsgToOwnQueue(delay, name, SCOPE_TO_SUBSTATE, m_queue, data, false);
}
void StateMachine::SendMsgDelayedToState(float delay, MSG_Name name, const MSG_Data& data) {
    MACHINE_CHECK(delay > 0.0f, "delay must be > 0.0f, or else consider using SendMsgToState");
    SendMsgToOwnQueue(delay, name, SCOPE_TO_STATE, m_queue, data, false);
}
void StateMachine::SendMsgDelayedToStateMachine(float delay, MSG_Name name, const MSG_Data& data) {
    MACHINE_CHECK(delay > 0.0f, "delay must be > 0.0f, or else consider using SendMsgToStateMachine");
    SendMsgToOwnQueue(delay, name, NO_SCOPE, m_queue, data, false);
}

namespace {

// The three argument checks of the single-queue sends, with each variant's texts.
struct SingleQueueTexts {
    const char* ownQueue;
    const char* allQueues;
    const char* outOfBounds;
};
constexpr SingleQueueTexts kSingleQueueTexts{"StateMachine::SendMsgToSingleQueue - Use SendMsgToStateMachine instead",
                                             "StateMachine::SendMsgToSingleQueue - Use SendMsgToAllQueues instead",
                                             "StateMachine::SendMsgToSingleQueue - Argument queue out of bounds"};
constexpr SingleQueueTexts kDelayedSingleQueueTexts{
    "StateMachine::SendMsgDelayedToSingleQueue - Use SendMsgDelayedToStateMachine instead",
    "StateMachine::SendMsgDelayedToSingleQueue - Use SendMsgDelayedToAllQueues instead",
    "StateMachine::SendMsgDelayedToSingleQueue - Argument queue out of bounds"};

// A free function has no CheckPlace to call, so it uses the plain check and needs the machine's
// own queue as an argument.
void CheckSingleQueue(StateMachineQueue queue, StateMachineQueue ownQueue, const SingleQueueTexts& texts) {
    ASTAR_CHECK(queue != ownQueue, texts.ownQueue);
    ASTAR_CHECK(queue != STATE_MACHINE_QUEUE_ALL, texts.allQueues);
    ASTAR_CHECK(queue < STATE_MACHINE_NUM_QUEUES, texts.outOfBounds);
}

}  // namespace

void StateMachine::SendMsgToSingleQueue(MSG_Name name, StateMachineQueue queue, const MSG_Data& data) {
    CheckSingleQueue(queue, m_queue, kSingleQueueTexts);
    SendMsgToOwnQueue(NEXT_FRAME_DELAY, name, NO_SCOPE, queue, data, false);
}
void StateMachine::SendMsgToSingleQueueNow(MSG_Name name, StateMachineQueue queue, const MSG_Data& data) {
    CheckSingleQueue(queue, m_queue, kSingleQueueTexts);
    SendMsgToOwnQueue(0.0f, name, NO_SCOPE, queue, data, false);
}
void StateMachine::SendMsgDelayedToSingleQueue(float delay, MSG_Name name, StateMachineQueue queue,
                                               const MSG_Data& data) {
    CheckSingleQueue(queue, m_queue, kDelayedSingleQueueTexts);
    SendMsgToOwnQueue(delay, name, NO_SCOPE, queue, data, false);
}

void StateMachine::SendMsgToAllQueues(MSG_Name name, const MSG_Data& data) {
    SendMsgToOwnQueue(NEXT_FRAME_DELAY, name, NO_SCOPE, STATE_MACHINE_QUEUE_ALL, data, false);
}
void StateMachine::SendMsgToAllQueuesNow(MSG_Name name, const MSG_Data& data) {
    SendMsgToOwnQueue(0.0f, name, NO_SCOPE, STATE_MACHINE_QUEUE_ALL, data, false);
}
void StateMachine::SendMsgDelayedToAllQueues(float delay, MSG_Name name, const MSG_Data& data) {
    SendMsgToOwnQueue(delay, name, NO_SCOPE, STATE_MACHINE_QUEUE_ALL, data, false);
}

void StateMachine::SendMsgToAllOtherQueues(MSG_Name name, const MSG_Data& data) {
    SendMsgDelayedToAllOtherQueues(NEXT_FRAME_DELAY, name, data);
}
void StateMachine::SendMsgToAllOtherQueuesNow(MSG_Name name, const MSG_Data& data) {
    SendMsgDelayedToAllOtherQueues(0.0f, name, data);
}
// Sends a separate message to each queue but this machine's own. The two variants above come
// through here too, one of them with a delay of 0, so the delay is not checked.
void StateMachine::SendMsgDelayedToAllOtherQueues(float delay, MSG_Name name, const MSG_Data& data) {
    for (int q = 0; q < STATE_MACHINE_NUM_QUEUES; ++q)
        if (q != m_queue) SendMsgToOwnQueue(delay, name, NO_SCOPE, static_cast<StateMachineQueue>(q), data, false);
}

void StateMachine::SendMsgBroadcastToList(MSG_Name name, const MSG_Data& data) {
    MACHINE_CHECK(!m_broadcastList.empty(), "StateMachine::SendMsgBroadcastToList - No objects in broadcast list.");
    // A copy: a receiver's handler may change this list while we walk it.
    const std::list<objectID> receivers = m_broadcastList;
    // An id that was added twice gets the message twice, as AddToBroadcastList does not look for
    // duplicates. The object itself is skipped even if it is listed, and an empty list sends
    // nothing after the report.
    for (objectID id : receivers) {
        if (id == OwnID()) continue;
        MsgRoute::GetSingleton().SendMsg(NEXT_FRAME_DELAY, name, id, OwnID(), NO_SCOPE, 0, STATE_MACHINE_QUEUE_ALL,
                                         data, false, false);
    }
}

void StateMachine::SendMsgBroadcast(MSG_Name name, unsigned int typeMask, const MSG_Data& data) {
    // There is no single receiver, so the id is invalid and the choice is left to the type mask.
    MSG_Object msg(0.0f, name, OwnID(), INVALID_OBJECT_ID, NO_SCOPE, 0, STATE_MACHINE_QUEUE_ALL, data, false, false);
    MsgRoute::GetSingleton().SendMsgBroadcast(msg, typeMask);
}

// The last argument marks the message as a carbon copy. Its sender is this object, not the sender
// of the message being copied.
void StateMachine::SendCCMsg(MSG_Name name, objectID receiver, const MSG_Data& data) {
    MsgRoute::GetSingleton().SendMsg(0.0f, name, receiver, OwnID(), NO_SCOPE, 0, STATE_MACHINE_QUEUE_ALL, data, false,
                                     true);
}

// --- Timers and counters -------------------------------------------------------

void StateMachine::SetTimerSubstate(float delay, MSG_Name name) {
    // Delays below the next-frame delay, including zero and negative ones, are raised to it. The
    // message then carries the raised value as its data, not the one passed in.
    if (delay < NEXT_FRAME_DELAY) delay = NEXT_FRAME_DELAY;
    SendMsgToOwnQueue(delay, name, SCOPE_TO_SUBSTATE, m_queue, MSG_Data(delay), true);
}
void StateMachine::SetTimerState(float delay, MSG_Name name) {
    if (delay < NEXT_FRAME_DELAY) delay = NEXT_FRAME_DELAY;
    SendMsgToOwnQueue(delay, name, SCOPE_TO_STATE, m_queue, MSG_Data(delay), true);
}
void StateMachine::SetTimerStateMachine(float delay, MSG_Name name) {
    if (delay < NEXT_FRAME_DELAY) delay = NEXT_FRAME_DELAY;
    SendMsgToOwnQueue(delay, name, NO_SCOPE, m_queue, MSG_Data(delay), true);
}
// Unlike the three setters above, this one passes the delay on as given.
void StateMachine::SetTimer(float delay, MSG_Name name, MSG_Scope scope) {
    SendMsgToOwnQueue(delay, name, scope, m_queue, MSG_Data(delay), true);
}
// The request names neither queue nor scope, so it cannot single out one of several timers that
// the object's machines have set under the same name.
void StateMachine::KillTimer(MSG_Name name) { MsgRoute::GetSingleton().RemoveMsg(name, OwnID(), OwnID(), true); }

bool StateMachine::OnNthUpdate(int n) const {
    if (!MACHINE_CHECK(n > 0, "StateMachine::OnNthUpdate - Argument must be > 0.")) return false;
    // Updates are counted from the last change of state or substate, so this is true during one
    // update after each change.
    return m_updateCount == n;
}

bool StateMachine::OnEveryNthUpdate(int n) const {
    if (!MACHINE_CHECK(n > 0, "StateMachine::OnEveryNthUpdate - Argument must be > 0.")) return false;
    // With n = 3 this is true on updates 3, 6 and 9. The count is 0 right after a change, so an
    // enter handler gets true for any valid n. The check above also keeps the division away from
    // zero.
    return m_updateCount % n == 0;
}

float StateMachine::RandDelay(float min, float max) const {
    ASTAR_CHECK(min >= 0.0f, "RandDelay - min must be greater than or equal to zero");
    ASTAR_CHECK(min <= max, "RandDelay - min must be less than or equal to max");
    // Scales the random number to a fraction of the span. For min 1 and max 3, a value of half
    // kRandMax gives 2 * 0.5 + 1 = 2; equal bounds give min.
    const float r = static_cast<float>(Random()) / static_cast<float>(kRandMax);
    const float t = (max - min) * r;
    return t + min;
}

// --- Machine change requests ---------------------------------------------------

// A machine handed over is the manager's from the moment of the call; without
// a manager (its construction reported that) nobody takes it, so it goes.
void StateMachine::RequestChange(StateMachine* machine, StateMachineChange kind) {
    // The requests without a new machine pass null, and deleting null does nothing, so both kinds
    // can share this path. The queue tells the manager which machine the request is about.
    if (m_manager)
        m_manager->RequestStateMachineChange(machine, kind, m_queue);
    else
        delete machine;
}

void StateMachine::ResetStateMachine() { RequestChange(nullptr, STATE_MACHINE_CHANGE_RESET); }
void StateMachine::ReplaceStateMachine(StateMachine* machine) { RequestChange(machine, STATE_MACHINE_CHANGE_REPLACE); }
void StateMachine::QueueStateMachine(StateMachine* machine) { RequestChange(machine, STATE_MACHINE_CHANGE_QUEUE); }
void StateMachine::RequeueStateMachine() { RequestChange(nullptr, STATE_MACHINE_CHANGE_REQUEUE); }
void StateMachine::PushStateMachine(StateMachine* machine) { RequestChange(machine, STATE_MACHINE_CHANGE_PUSH); }
void StateMachine::PopStateMachine() { RequestChange(nullptr, STATE_MACHINE_CHANGE_POP); }

// --- Logging -----------------------------------------------------------------

void StateMachine::LogEvent(const MSG_Object* msg, const char* stateName, const char* substateName,
                            const char* eventText, bool handled) const {
    // The state names come from the caller, not from m_stateName, so the log shows the block that
    // was offered the event.
    DebugLog::GetSingleton().LogStateMachineEvent(m_owner->GetID(), m_owner->GetName(), msg, stateName, substateName,
                                                  eventText, handled, m_queue);
}

void StateMachine::LogEvent(const MSG_Object* msg, const char* stateName, const char* substateName,
                            MSG_Name eventName, bool handled) const {
    DebugLog::GetSingleton().LogStateMachineEvent(m_owner->GetID(), m_owner->GetName(), msg, stateName, substateName,
                                                  eventName, handled, m_queue);
}

}  // namespace astar
