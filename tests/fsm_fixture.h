#pragma once
// A headless world without the hero, objects with managers, and a scripted
// machine whose handlers record what happened and run test hooks.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fsm/msg_route.h"
#include "fsm/state_machine_language.h"
#include "fsm/state_machine_manager.h"
#include "test_support.h"
#include "world/database.h"
#include "world/time.h"

namespace astar::test {

// States 0..3; state 1 has substates 0 and 1. Every block has enter, exit
// and message handlers; states (not substates) have update handlers. Each
// handler appends a line to the trace and calls the hook, if any. A message
// hook that returns false escapes, so the event goes on to the next level;
// delayed-change messages always escape to the global block.
class ScriptedMachine : public StateMachine {
public:
    enum { STATE_A, STATE_B, STATE_C, STATE_D };
    enum { SUBSTATE_X, SUBSTATE_Y };

    using Hook = std::function<void(ScriptedMachine&)>;
    using MsgHook = std::function<bool(ScriptedMachine&, MSG_Object&)>;

    ScriptedMachine(GameObject& owner, std::vector<std::string>* trace) : StateMachine(owner), m_trace(trace) {}

    std::function<void(ScriptedMachine&, int state, int substate)> onEnter, onExit, onUpdate;
    MsgHook onMsg;
    Hook onGlobalMsg;
    Hook onDestroy;
    ~ScriptedMachine() override {
        if (onDestroy) onDestroy(*this);
    }

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
        BeginStateMachine
            OnAnyMsg
                Note("global msg " + std::string(MessageName(msg->GetMsgName())));
                if (onGlobalMsg) onGlobalMsg(*this);

            DeclareState(STATE_A)
                OnEnter Enter(state, -1);
                OnExit Exit(state, -1);
                OnUpdate Tick(state, -1);
                OnAnyMsg if (!Msg(*msg, state, -1)) EscapeWithoutConsumingMsg;

            DeclareState(STATE_B)
                OnEnter Enter(state, -1);
                OnExit Exit(state, -1);
                OnUpdate Tick(state, -1);
                OnAnyMsg if (!Msg(*msg, state, -1)) EscapeWithoutConsumingMsg;

                DeclareSubstate(SUBSTATE_X)
                    OnEnter Enter(state, substate);
                    OnExit Exit(state, substate);
                    OnAnyMsg if (!Msg(*msg, state, substate)) EscapeWithoutConsumingMsg;

                DeclareSubstate(SUBSTATE_Y)
                    OnEnter Enter(state, substate);
                    OnExit Exit(state, substate);
                    OnAnyMsg if (!Msg(*msg, state, substate)) EscapeWithoutConsumingMsg;

            DeclareState(STATE_C)
                OnEnter Enter(state, -1);
                OnExit Exit(state, -1);
                OnUpdate Tick(state, -1);
                OnAnyMsg if (!Msg(*msg, state, -1)) EscapeWithoutConsumingMsg;

            DeclareState(STATE_D)
                OnEnter Enter(state, -1);
                OnExit Exit(state, -1);
                OnUpdate Tick(state, -1);
                OnAnyMsg if (!Msg(*msg, state, -1)) EscapeWithoutConsumingMsg;
        EndStateMachine
    }

private:
    static std::string Where(int state, int substate) {
        return substate < 0 ? std::to_string(state) : std::to_string(state) + "." + std::to_string(substate);
    }
    void Note(const std::string& line) {
        if (m_trace) m_trace->push_back(line);
    }
    void Enter(int state, int substate) {
        Note("enter " + Where(state, substate));
        if (onEnter) onEnter(*this, state, substate);
    }
    void Exit(int state, int substate) {
        Note("exit " + Where(state, substate));
        if (onExit) onExit(*this, state, substate);
    }
    void Tick(int state, int substate) {
        Note("update " + Where(state, substate));
        if (onUpdate) onUpdate(*this, state, substate);
    }
    bool Msg(MSG_Object& msg, int state, int substate) {
        // Delayed changes belong to the global block's fixed handlers.
        if (msg.GetMsgName() == MSG_CHANGE_STATE_DELAYED || msg.GetMsgName() == MSG_CHANGE_SUBSTATE_DELAYED)
            return false;
        Note("msg " + Where(state, substate) + " " + MessageName(msg.GetMsgName()));
        return onMsg ? onMsg(*this, msg) : true;
    }

    std::vector<std::string>* m_trace;
};

class FsmTest : public ::testing::Test {
protected:
    FsmTest() : m_world(false) {}

    GameObject* MakeObject(const char* name, unsigned int type = 1, bool withManager = true) {
        Database& database = Database::GetSingleton();
        auto* object = new GameObject(database.GetNewObjectID(), type, name);
        object->CreateBody(100, Vector3(0.5f, 0.0f, 0.5f));
        database.Store(object);
        if (withManager) object->CreateStateMachineManager();
        return object;
    }

    // A scripted machine pushed with reset onto a queue of the object.
    ScriptedMachine* PushScripted(GameObject* object, StateMachineQueue queue = STATE_MACHINE_QUEUE_0,
                                  std::vector<std::string>* trace = nullptr) {
        auto* machine = new ScriptedMachine(*object, trace ? trace : &m_trace);
        object->GetStateMachineManager()->PushStateMachine(machine, queue, true);
        return machine;
    }

    void Frames(long n) { m_world.RunFrames(n); }
    float Now() const { return Time::GetSingleton().GetCurTime(); }
    MsgRoute& Router() { return MsgRoute::GetSingleton(); }

    std::vector<std::string> m_trace;  // declared first: outlives the world's machines
    HeadlessWorld m_world;
};

}  // namespace astar::test
