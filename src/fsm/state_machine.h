#pragma once
// The state machine runtime.
//
// A machine is always in one state (an int of the derived class's own
// enumeration, starting at 0) and optionally one substate of it (-1 = none).
// The derived class supplies States(event, msg, state, substate), written in
// the handler language of state_machine_language.h. The runtime offers each
// event to the substate block, then the state block, then the global block
// until one handles it, and carries out requested state changes at the end
// of every event, with exit and enter events, a stack of the last ten states
// and a guard against endless change loops.
//
// Handlers call the services declared below: the send family (all through
// MsgRoute), timers, update counters, broadcast lists, carbon copies, random
// delays, state variables and machine change requests to the manager.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "fsm/msg.h"
#include "fsm/state_variable_cell.h"

namespace astar {

class GameObject;
class StateMachineManager;

enum StateMachineEvent {
    EVENT_Update = 1,
    EVENT_Message = 2,
    EVENT_CCMessage = 3,
    EVENT_Enter = 4,
    EVENT_Exit = 5,
    EVENT_Probe = 6,
};

enum StateChange { NO_STATE_CHANGE = 0, STATE_CHANGE_NORMAL = 1, STATE_CHANGE_POP = 2 };

enum StateMachineChange {
    NO_STATE_MACHINE_CHANGE = 0,
    STATE_MACHINE_CHANGE_RESET = 1,
    STATE_MACHINE_CHANGE_REPLACE = 2,
    STATE_MACHINE_CHANGE_QUEUE = 3,
    STATE_MACHINE_CHANGE_REQUEUE = 4,
    STATE_MACHINE_CHANGE_PUSH = 5,
    STATE_MACHINE_CHANGE_POP = 6,
};

constexpr float NEXT_FRAME_DELAY = 0.0001f;
constexpr int STATE_STACK_DEPTH = 10;
constexpr int STATE_CHANGE_SAFETY_COUNT = 20;

// Handler registration bits.
constexpr uint32_t SUBSTATE_ENTER = 0x2, STATE_ENTER = 0x4, GLOBAL_ENTER = 0x8;
constexpr uint32_t SUBSTATE_EXIT = 0x10, STATE_EXIT = 0x20, GLOBAL_EXIT = 0x40;
constexpr uint32_t SUBSTATE_UPDATE = 0x80, STATE_UPDATE = 0x100, GLOBAL_UPDATE = 0x200;

class StateMachine {
public:
    explicit StateMachine(GameObject& owner);
    virtual ~StateMachine();
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // --- Runtime -------------------------------------------------------
    void Initialize();
    void Reset();
    void Update();
    void ProcessEvent(StateMachineEvent event, MSG_Object* msg);

    void SetQueue(StateMachineQueue queue);
    StateMachineQueue GetQueue() const { return m_queue; }
    GameObject* GetOwner() const { return m_owner; }
    // Where this machine is, for check reports: "Guard1 (id 2), queue 0,
    // state STATE_Patrol" (and the substate, when there is one).
    std::string CheckPlace() const;

    int GetState() const { return m_currentState; }
    int GetSubstate() const { return m_currentSubstate; }
    int GetStateChangeCount() const { return m_stateChangeCount; }
    int GetSubstateChangeCount() const { return m_substateChangeCount; }
    int GetUpdateCount() const { return m_updateCount; }
    uint32_t GetRegistrations() const { return m_registrations; }
    const std::list<int>& GetStateStack() const { return m_stateStack; }

    void SetStateName(const char* name);
    void SetSubstateName(const char* name);
    const char* GetStateName() const { return m_stateName; }
    const char* GetSubstateName() const { return m_substateName; }

    // --- Services (called by handlers) ----------------------------------
    void ChangeState(int newState);
    void ChangeSubstate(int newSubstate);
    void PopState();
    void ChangeStateDelayed(float delay, int newState);
    void ChangeSubstateDelayed(float delay, int newSubstate);

    void RegisterOnEnter(int state, int substate) { Register(state, substate, GLOBAL_ENTER, STATE_ENTER, SUBSTATE_ENTER); }
    void RegisterOnExit(int state, int substate) { Register(state, substate, GLOBAL_EXIT, STATE_EXIT, SUBSTATE_EXIT); }
    void RegisterOnUpdate(int state, int substate) {
        Register(state, substate, GLOBAL_UPDATE, STATE_UPDATE, SUBSTATE_UPDATE);
    }

    void SendMsg(MSG_Name name, objectID receiver, const MSG_Data& data = MSG_Data());
    void SendMsgNow(MSG_Name name, objectID receiver, const MSG_Data& data = MSG_Data());
    void SendMsgDelayed(float delay, MSG_Name name, objectID receiver, const MSG_Data& data = MSG_Data());
    void SendMsgToSubstate(MSG_Name name, const MSG_Data& data = MSG_Data());
    void SendMsgToState(MSG_Name name, const MSG_Data& data = MSG_Data());
    void SendMsgToStateMachine(MSG_Name name, const MSG_Data& data = MSG_Data());
    void SendMsgToStateMachineNow(MSG_Name name, const MSG_Data& data = MSG_Data());
    void SendMsgDelayedToSubstate(float delay, MSG_Name name, const MSG_Data& data = MSG_Data());
    void SendMsgDelayedToState(float delay, MSG_Name name, const MSG_Data& data = MSG_Data());
    void SendMsgDelayedToStateMachine(float delay, MSG_Name name, const MSG_Data& data = MSG_Data());
    void SendMsgToSingleQueue(MSG_Name name, StateMachineQueue queue, const MSG_Data& data = MSG_Data());
    void SendMsgToSingleQueueNow(MSG_Name name, StateMachineQueue queue, const MSG_Data& data = MSG_Data());
    void SendMsgDelayedToSingleQueue(float delay, MSG_Name name, StateMachineQueue queue,
                                     const MSG_Data& data = MSG_Data());
    void SendMsgToAllQueues(MSG_Name name, const MSG_Data& data = MSG_Data());
    void SendMsgToAllQueuesNow(MSG_Name name, const MSG_Data& data = MSG_Data());
    void SendMsgDelayedToAllQueues(float delay, MSG_Name name, const MSG_Data& data = MSG_Data());
    void SendMsgToAllOtherQueues(MSG_Name name, const MSG_Data& data = MSG_Data());
    void SendMsgToAllOtherQueuesNow(MSG_Name name, const MSG_Data& data = MSG_Data());
    void SendMsgDelayedToAllOtherQueues(float delay, MSG_Name name, const MSG_Data& data = MSG_Data());
    void SendMsgBroadcastToList(MSG_Name name, const MSG_Data& data = MSG_Data());
    void SendMsgBroadcast(MSG_Name name, unsigned int typeMask, const MSG_Data& data = MSG_Data());
    void SendCCMsg(MSG_Name name, objectID receiver, const MSG_Data& data);

    void AddToBroadcastList(objectID id) { m_broadcastList.push_back(id); }
    void ClearBroadcastList() { m_broadcastList.clear(); }
    void SetCCReceiver(objectID id) { m_ccReceiver = id; }
    void ClearCCReceiver() { m_ccReceiver = INVALID_OBJECT_ID; }
    objectID GetCCReceiver() const { return m_ccReceiver; }

    void SetTimerSubstate(float delay, MSG_Name name = MSG_GENERIC_TIMER);
    void SetTimerState(float delay, MSG_Name name = MSG_GENERIC_TIMER);
    void SetTimerStateMachine(float delay, MSG_Name name = MSG_GENERIC_TIMER);
    void SetTimer(float delay, MSG_Name name, MSG_Scope scope);
    void KillTimer(MSG_Name name);

    bool OnNthUpdate(int n) const;
    bool OnEveryNthUpdate(int n) const;
    bool OnOddUpdate() const { return (m_updateCount & 1) == 1; }

    float RandDelay(float min, float max) const;

    // Machine change requests, carried out by the manager at the next update
    // of this machine's queue. A machine passed in becomes the manager's.
    void ResetStateMachine();
    void ReplaceStateMachine(StateMachine* machine);
    void QueueStateMachine(StateMachine* machine);
    void RequeueStateMachine();
    void PushStateMachine(StateMachine* machine);
    void PopStateMachine();

    // --- State variables (selector 0: state, 1: substate) ---------------
    void CreateStateVariable(int id, int selector);
    void SetStateVariableInt(int value, int id, int selector);
    void SetStateVariableFloat(float value, int id, int selector);
    void SetStateVariableBool(bool value, int id, int selector);
    void SetStateVariableObjectID(objectID value, int id, int selector);
    void SetStateVariablePointer(void* value, int id, int selector);
    void SetStateVariableVector2(Vector2* value, int id, int selector);
    void SetStateVariableVector3(Vector3* value, int id, int selector);
    int GetStateVariableInt(int id, int selector);
    float GetStateVariableFloat(int id, int selector);
    bool GetStateVariableBool(int id, int selector);
    objectID GetStateVariableObjectID(int id, int selector);
    void* GetStateVariablePointer(int id, int selector);
    Vector2* GetStateVariableVector2(int id, int selector);
    Vector3* GetStateVariableVector3(int id, int selector);
    void DeleteStateVariables() {
        m_stateVariables.clear();
        ++m_stateVariableGeneration;
    }
    void DeleteSubstateVariables() {
        m_substateVariables.clear();
        ++m_substateVariableGeneration;
    }
    // How often the selected cells have been freed. A proxy writes back only
    // while this is what it was when it read its cell, so a value never lands
    // in the cell of a block entered since (by a change that an immediate
    // message carried out inside the proxy's handler).
    uint32_t GetStateVariableGeneration(int selector) const {
        return selector == 0 ? m_stateVariableGeneration : m_substateVariableGeneration;
    }
    size_t GetStateVariableCount(int selector) const {
        return selector == 0 ? m_stateVariables.size() : m_substateVariables.size();
    }

    // --- Read access for displays (the inspector) ------------------------
    // The cell of a variable, or null when id is out of range (no report).
    const StateMachinePersistentData* FindStateVariable(int id, int selector) const;
    // Records the declared name and kind of an existing cell; the
    // declarations of the handler language call it when they create a cell.
    void DescribeStateVariable(int id, int selector, const char* name, StateVariableKind kind);
    // Game time at which the current state, and the current substate (or
    // the state, when there is no substate), was entered.
    float GetStateEnterTime() const { return m_stateEnterTime; }
    float GetSubstateEnterTime() const { return m_substateEnterTime; }

    // Logging helper of the handler language.
    void LogEvent(const MSG_Object* msg, const char* stateName, const char* substateName, const char* eventText,
                  bool handled) const;
    void LogEvent(const MSG_Object* msg, const char* stateName, const char* substateName, MSG_Name eventName,
                  bool handled) const;

protected:
    // Handled = true when a handler of the selected block consumed the event.
    virtual bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) = 0;

    GameObject* m_owner;  // not owned

private:
    void PerformStateChanges();
    void RequestChange(StateMachine* machine, StateMachineChange kind);
    void Register(int state, int substate, uint32_t globalBit, uint32_t stateBit, uint32_t substateBit);
    void SendMsgToOwnQueue(float delay, MSG_Name name, MSG_Scope scope, StateMachineQueue queue,
                           const MSG_Data& data, bool timer);
    objectID OwnID() const;
    // The cell vector for a selector and a checked index into it; null (after
    // the check report) when id is out of range.
    StateMachinePersistentData* Cell(int id, int selector, const char* operation);

    StateMachineManager* m_manager;  // not owned
    StateMachineQueue m_queue = STATE_MACHINE_QUEUE_NULL;
    int m_stateChangeCount = 0;
    int m_substateChangeCount = 0;
    int m_currentState = 0;
    int m_nextState = 0;
    int m_updateCount = 0;
    int m_currentSubstate = -1;
    int m_nextSubstate = 0;
    bool m_stateChangeAllowed = true;
    StateChange m_stateChange = NO_STATE_CHANGE;
    uint32_t m_registrations = 0;
    objectID m_ccReceiver = INVALID_OBJECT_ID;
    std::list<objectID> m_broadcastList;
    std::list<int> m_stateStack;  // most recent last
    std::vector<std::unique_ptr<StateMachinePersistentData>> m_stateVariables;
    std::vector<std::unique_ptr<StateMachinePersistentData>> m_substateVariables;
    uint32_t m_stateVariableGeneration = 0;
    uint32_t m_substateVariableGeneration = 0;
    char m_stateName[64] = "";
    char m_substateName[64] = "";
    float m_stateEnterTime = 0.0f;     // for displays: game time of the last change of state
    float m_substateEnterTime = 0.0f;  // for displays: game time of the last change of any kind
};

}  // namespace astar
