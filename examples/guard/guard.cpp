// guard: a guard on patrol, written with the Tarnwick state machine framework
// and run headless for a fixed number of frames. It prints the debug log.
//
// The guard patrols (a repeating timer counts the legs in a state variable),
// goes to investigate when it hears a noise, searches in a substate until an
// all-clear that it sends itself, scoped to the substate, arrives, and
// returns to its patrol. A burglar on another object makes the noises; a
// radio on the guard's second queue takes its reports.

#include <cstdio>
#include <string>
#include <string_view>

#include <tarnwick/core/debug_output.h>
#include <tarnwick/core/version.h>
#include <tarnwick/fsm/debug_log.h>
#include <tarnwick/fsm/state_machine_language.h>
#include <tarnwick/fsm/state_machine_manager.h>
#include <tarnwick/world/database.h>
#include <tarnwick/world/frame_driver.h>

using namespace astar;

// The program's own message names, after the framework's.
constexpr MSG_Name MSG_Noise = ProgramMessageName(0);     // int payload: where the noise was
constexpr MSG_Name MSG_AllClear = ProgramMessageName(1);  // the search found nothing
constexpr MSG_Name MSG_Report = ProgramMessageName(2);    // int payload: noises heard

void RegisterGuardMessages() {
    const char* const texts[] = {"MSG_Noise", "MSG_AllClear", "MSG_Report"};
    RegisterMessageNames(MSG_Noise, texts, 3);
}

// A line of the program's own, in the same channel as the debug log.
void Say(const std::string& text) { DebugOutput(text + "\n"); }

class Guard : public StateMachine {
public:
    enum { STATE_Patrol, STATE_Investigate, STATE_Return };
    enum { SUBSTATE_Search };
    using StateMachine::StateMachine;

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
        BeginStateMachine

            DeclareState(STATE_Patrol)
                DeclareStateInt(legs)
                OnPeriodicTimeInState(1.0f)
                    ++legs;
                    Say("Guard1 walks leg " + std::to_string(legs) + " of the patrol");
                OnMsg(MSG_Noise)
                    ChangeState(STATE_Investigate);

            DeclareState(STATE_Investigate)
                DeclareStateInt(noises)
                OnEnter
                    noises = 1;  // the noise that brought the guard here
                    ChangeSubstate(SUBSTATE_Search);
                OnMsg(MSG_Noise)
                    ++noises;
                    // Start the search again: the pending all-clear dies
                    // with the substate that sent it.
                    ChangeSubstate(SUBSTATE_Search);
                OnMsg(MSG_AllClear)
                    ChangeState(STATE_Return);
                OnExit
                    // No state change here (it would be refused); telling
                    // another queue at once is fine.
                    SendMsgToSingleQueueNow(MSG_Report, STATE_MACHINE_QUEUE_1, MSG_Data(int{noises}));

                DeclareSubstate(SUBSTATE_Search)
                    OnEnter
                        SendMsgDelayedToSubstate(2.0f, MSG_AllClear);
                    OnUpdateWhen(OnNthUpdate(5))
                        Say("Guard1 looks behind the crates");

            DeclareState(STATE_Return)
                OnEnter
                    ChangeStateDelayed(1.5f, STATE_Patrol);
                OnAnyMsg
                    // Catches every message but the delayed change itself,
                    // which goes on to the global block.
                    Say("Guard1 ignores " + std::string(MessageName(msg->GetMsgName())) + " on the way back");

        EndStateMachine
    }
};

// The guard's radio, on the guard's queue 1.
class Radio : public StateMachine {
public:
    enum { STATE_On };
    using StateMachine::StateMachine;

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
        BeginStateMachine
            DeclareState(STATE_On)
                OnMsg(MSG_Report)
                    Say("Radio: Guard1 heard " + std::to_string(msg->GetIntData()) + " noise(s)");
        EndStateMachine
    }
};

// Makes three noises near the guard, at 2.0, 3.0 and 5.5 seconds.
class Burglar : public StateMachine {
public:
    enum { STATE_Prowl };
    Burglar(GameObject& owner, objectID guard) : StateMachine(owner), m_guard(guard) {}

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
        BeginStateMachine
            DeclareState(STATE_Prowl)
                OnTimeInState(2.0f)
                    SendMsg(MSG_Noise, m_guard, MSG_Data(int{7}));
                OnTimeInState(3.0f)
                    SendMsg(MSG_Noise, m_guard, MSG_Data(int{8}));
                OnTimeInState(5.5f)
                    SendMsg(MSG_Noise, m_guard, MSG_Data(int{9}));
        EndStateMachine
    }

private:
    objectID m_guard;
};

int main() {
    RegisterGuardMessages();
    // The debug log (and the guard's own lines) on standard output.
    SetDebugOutputSink([](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); });
    std::printf("guard, Tarnwick %s\n", kVersion);
    {
        HeadlessWorld world(/*makeHero=*/false, /*step=*/0.1);
        Database& database = Database::GetSingleton();
        GameObject* guard = database.CreateObject(1, "Guard1");
        guard->GetStateMachineManager()->PushStateMachine(new Guard(*guard), STATE_MACHINE_QUEUE_0, true);
        guard->GetStateMachineManager()->PushStateMachine(new Radio(*guard), STATE_MACHINE_QUEUE_1, true);
        GameObject* burglar = database.CreateObject(2, "Burglar");
        burglar->GetStateMachineManager()->PushStateMachine(new Burglar(*burglar, guard->GetID()),
                                                             STATE_MACHINE_QUEUE_0, true);

        world.RunFrames(100);  // ten seconds of game time

        // The log keeps its latest entries for reading back.
        int handled = 0;
        for (const auto& entry : DebugLog::GetSingleton().GetEntries())
            if (entry->id == guard->GetID() && entry->handled && entry->hasMessage) ++handled;
        std::printf("%zu entries stored, %d of them messages that Guard1 handled\n",
                    DebugLog::GetSingleton().GetEntries().size(), handled);
    }  // the world ends: objects, machines, pending messages and the log go
    SetDebugOutputSink(nullptr);
    return 0;
}
