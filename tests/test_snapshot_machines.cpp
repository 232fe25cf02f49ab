// What the inspector reads from a running world: machines, their variables
// with names and values, pending messages and timers, and the debug log as
// rows, after a scripted sequence of messages and timers.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "fsm/debug_log.h"
#include "fsm_fixture.h"
#include "snapshot/world_snapshot.h"

namespace astar::test {
namespace {

using inspect::LogRow;
using inspect::MachineSnapshot;
using inspect::ObjectSnapshot;
using inspect::PendingMessageRow;
using inspect::VariableRow;

// Listens for two pings while a repeating half-second timer raises a level,
// then gets busy: a state with two variables and a counting substate.
class Watcher : public StateMachine {
public:
    using StateMachine::StateMachine;
    // The numeric values reach the results: the log names a change into STATE_Busy by its number,
    // so its row has block "1". Reordering these enumerators breaks that check.
    enum { STATE_Listening, STATE_Busy };
    // The counting substate is 0, which stays distinct from "no substate", shown in the snapshot
    // as -1.
    enum { SUBSTATE_Counting };

protected:
    // Control runs from STATE_Listening to STATE_Busy and never back. Entering the first state
    // leaves two pending deliveries, a repeating timer and one delayed message, and the second
    // handled ping abandons both. The tests use this to look at live rows first and dropped ones
    // later.
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
        BeginStateMachine
            DeclareState(STATE_Listening)
                DeclareStateInt(pings)
                DeclareStateFloat(level)
                OnEnter
                    level = 1.5f;
                    // Bound to this state, so its row shows scope "state" and turns expired once
                    // the machine is busy. Firing at 0.5 s and 1.0 s, it takes level from 1.5 to
                    // 3.5 by 1.1 s.
                    SetTimerState(0.5f, MSG_UnitTestTimer);
                    // The three seconds are longer than any test here runs its frames, so the
                    // message stays pending and can be examined. Its value reappears in the row as
                    // "int 42".
                    SendMsgDelayedToState(3.0f, MSG_UnitTestMessage, MSG_Data(42));
                OnMsg(MSG_UnitTestTimer)
                    level += 1.0f;
                OnMsg(MSG_UnitTestPing)
                    if (++pings == 2) ChangeState(STATE_Busy);

            DeclareState(STATE_Busy)
                DeclareStateBool(armed)
                DeclareStateObjectID(partner)
                OnEnter
                    armed = true;
                    // An arbitrary id, not tied to either object of the fixture. The snapshot
                    // prints the stored number as "7".
                    partner = 7u;
                    // Requested from the enter handler, so one ping carries the machine through
                    // the state change and into the substate before the sending call returns.
                    ChangeSubstate(SUBSTATE_Counting);

                DeclareSubstate(SUBSTATE_Counting)
                    DeclareStateInt(ticks)
                    OnEnter  // a block records its name only when it has an enter handler
                        ticks = 0;
                    // Counts one per frame spent in the substate. It reads 0 right after the
                    // change, as no frame has run yet, and 3 after Frames(3).
                    OnUpdate
                        ++ticks;
        EndStateMachine
    }
};

// A machine with nothing to do, to fill other queues.
class Idler : public StateMachine {
public:
    using StateMachine::StateMachine;

protected:
    // The only reaction is to start a repeating two-second timer that belongs to the machine and
    // not to a state. Such a timer shows scope "none", unlike the Watcher's.
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
        BeginStateMachine
            DeclareState(0)
                OnMsg(MSG_UnitTestMessage2)
                    SetTimerStateMachine(2.0f, MSG_UnitTestMessage3);
        EndStateMachine
    }
};

// Returns the first row with this name, or null when there is none. The pointer leads into the
// machine's own rows, so the snapshot it came from must still exist when it is used.
const VariableRow* FindVariable(const MachineSnapshot& machine, const std::string& name) {
    for (const VariableRow& row : machine.variables)
        if (row.name == name) return &row;
    return nullptr;
}

// Returns the first row with this name in list order, or null. The pointer is valid only as long
// as the caller's vector is alive and unchanged.
const PendingMessageRow* FindMessage(const std::vector<PendingMessageRow>& rows, const std::string& name) {
    for (const PendingMessageRow& row : rows)
        if (row.name == name) return &row;
    return nullptr;
}

// Sets up one object with machines on queues 0 and 2 and one without any, so that empty queues and
// unanswered messages can be tested too. Pushing the machines already runs their enter handlers:
// the tests find level at 1.5, pending messages and log entries without running a frame.
class InspectSnapshotTest : public FsmTest {
protected:
    void SetUp() override {
        watched = MakeObject("Watched");
        pinger = MakeObject("Pinger");
        // Push order matters. The Idler goes in first and ends up beneath the Watcher, which makes
        // the Watcher the current machine that receives what is sent to queue 0.
        watched->GetStateMachineManager()->PushStateMachine(new Idler(*watched), STATE_MACHINE_QUEUE_0, true);
        watched->GetStateMachineManager()->PushStateMachine(new Watcher(*watched), STATE_MACHINE_QUEUE_0, true);
        watched->GetStateMachineManager()->PushStateMachine(new Idler(*watched), STATE_MACHINE_QUEUE_2, true);
    }
    // The receiver comes before the sender in SendMsg, so the ping goes from Pinger to Watched.
    // With a delay of 0 it is handled before the call returns; a positive delay leaves it in the
    // pending list until enough frames have run.
    void Ping(float delay) {
        Router().SendMsg(delay, MSG_UnitTestPing, watched->GetID(), pinger->GetID(), NO_SCOPE, 0,
                         STATE_MACHINE_QUEUE_0, MSG_Data(5), false, false);
    }
    // Takes a new snapshot of the world and returns a copy of one object. The copy does not follow
    // the world, so a test must call this again after frames or messages.
    ObjectSnapshot Watched() const {
        for (const ObjectSnapshot& object : inspect::SnapshotObjects())
            if (object.id == watched->GetID()) return object;
        // A non-fatal failure is used because GoogleTest's fatal assertions can only stand in
        // functions returning void.
        ADD_FAILURE() << "no snapshot of the watched object";
        return {};
    }
    // The current machine is the last one, since queues are listed bottom first. The queue must
    // hold at least one machine, and the returned reference lasts only as long as the object
    // passed in.
    static const MachineSnapshot& Current(const ObjectSnapshot& object, int queue) {
        return object.queues[static_cast<size_t>(queue)].machines.back();
    }

    OutputCapture output;  // the log's printed lines stay out of the test output
    GameObject* watched = nullptr;
    GameObject* pinger = nullptr;
};

TEST_F(InspectSnapshotTest, ListsEveryObjectWithItsFourQueuesBottomFirst) {
    const std::vector<ObjectSnapshot> objects = inspect::SnapshotObjects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].name, "Watched");
    EXPECT_EQ(objects[1].name, "Pinger");
    const ObjectSnapshot& object = objects[0];
    // Fatal, because the lines below index into the vector and must not run when the size is
    // wrong.
    ASSERT_EQ(object.queues[0].machines.size(), 2u);
    EXPECT_EQ(object.queues[0].machines[0].type, "Idler");
    EXPECT_FALSE(object.queues[0].machines[0].current);
    EXPECT_EQ(object.queues[0].machines[1].type, "Watcher");
    EXPECT_TRUE(object.queues[0].machines[1].current);
    EXPECT_TRUE(object.queues[1].machines.empty());
    ASSERT_EQ(object.queues[2].machines.size(), 1u);
    EXPECT_TRUE(object.queues[3].machines.empty());
    EXPECT_TRUE(object.hasBody);
    EXPECT_FLOAT_EQ(object.position.x, 0.5f);
    // An object without machines is still listed, with its queues present but empty.
    for (const auto& queue : objects[1].queues) EXPECT_TRUE(queue.machines.empty());
}

TEST_F(InspectSnapshotTest, ShowsTheStateVariablesOfTheCurrentBlocksByName) {
    ObjectSnapshot object = Watched();
    const MachineSnapshot& listening = Current(object, 0);
    EXPECT_EQ(listening.state, Watcher::STATE_Listening);
    EXPECT_EQ(listening.stateName, "STATE_Listening");
    // -1 stands for being in no substate.
    EXPECT_EQ(listening.substate, -1);
    // Only the current blocks count: armed, partner and ticks belong to the busy state and must
    // not appear. The rows follow the order of declaration.
    ASSERT_EQ(listening.variables.size(), 2u);
    EXPECT_EQ(listening.variables[0].name, "pings");
    EXPECT_EQ(listening.variables[0].kind, "int");
    EXPECT_EQ(listening.variables[0].value, "0");
    EXPECT_FALSE(listening.variables[0].substate);
    EXPECT_EQ(listening.variables[1].name, "level");
    EXPECT_EQ(listening.variables[1].kind, "float");
    EXPECT_EQ(listening.variables[1].value, "1.5");

    // Two periods of the timer raise the level twice.
    Frames(66);
    // The assignment replaces the machines that listening refers to, so the lines below call
    // Current again and leave the old reference alone.
    object = Watched();
    EXPECT_EQ(FindVariable(Current(object, 0), "level")->value, "3.5");
    // 66 frames of 1/60 s make 1.1 s.
    EXPECT_NEAR(Current(object, 0).timeInState, 1.1f, 0.001f);
}

TEST_F(InspectSnapshotTest, ListsPendingTimersAndDelayedMessagesWithTheirRouting) {
    Frames(6);  // 0.1 s
    Ping(0.25f);
    const std::vector<PendingMessageRow> rows = inspect::SnapshotPendingMessages();
    ASSERT_EQ(rows.size(), 3u);
    // In delivery order: the ping (0.35), the timer (0.5), the state's message (3.0).
    EXPECT_EQ(rows[0].name, "MSG_UnitTestPing");
    EXPECT_EQ(rows[1].name, "MSG_UnitTestTimer");
    EXPECT_EQ(rows[2].name, "MSG_UnitTestMessage");

    const PendingMessageRow& ping = rows[0];
    EXPECT_EQ(ping.sender, pinger->GetID());
    EXPECT_EQ(ping.receiver, watched->GetID());
    // Time left is counted from now, not from the start of the world: the ping was sent just
    // before with a delay of 0.25 s.
    EXPECT_NEAR(ping.timeLeft, 0.25f, 0.001f);
    EXPECT_EQ(ping.scopeText, "none");
    EXPECT_EQ(ping.queueText, "0");
    EXPECT_FALSE(ping.timer);
    EXPECT_EQ(ping.data, "int 5");

    const PendingMessageRow& timer = rows[1];
    EXPECT_TRUE(timer.timer);
    EXPECT_FLOAT_EQ(timer.period, 0.5f);
    // The timer was set at time 0, so after 0.1 s there is 0.5 - 0.1 = 0.4 s left, while its
    // period stays 0.5.
    EXPECT_NEAR(timer.timeLeft, 0.4f, 0.001f);
    EXPECT_EQ(timer.scopeText, "state");
    EXPECT_EQ(timer.sender, watched->GetID());
    EXPECT_FALSE(timer.expired);

    const PendingMessageRow& later = rows[2];
    EXPECT_FALSE(later.timer);
    // A period of 0 goes with a message that is delivered once.
    EXPECT_FLOAT_EQ(later.period, 0.0f);
    EXPECT_EQ(later.data, "int 42");
    EXPECT_NEAR(later.timeLeft, 2.9f, 0.001f);
}

TEST_F(InspectSnapshotTest, FollowsAChangeOfStateAndSubstate) {
    Frames(6);
    Ping(0.25f);
    // 6 + 18 frames make 0.4 s, past the ping's arrival at 0.35 s but before the timer's first
    // firing at 0.5 s.
    Frames(18);  // the delayed ping arrives: one
    EXPECT_EQ(FindVariable(Current(Watched(), 0), "pings")->value, "1");
    Ping(0.0f);  // two: busy, counting

    ObjectSnapshot object = Watched();
    const MachineSnapshot& busy = Current(object, 0);
    EXPECT_EQ(busy.state, Watcher::STATE_Busy);
    EXPECT_EQ(busy.stateName, "STATE_Busy");
    EXPECT_EQ(busy.substate, Watcher::SUBSTATE_Counting);
    EXPECT_EQ(busy.substateName, "SUBSTATE_Counting");
    // Starting in STATE_Listening is not counted as a change.
    EXPECT_EQ(busy.stateChangeCount, 1);
    EXPECT_EQ(busy.substateChangeCount, 2);
    // The stack holds the state that was left, not the current one.
    EXPECT_EQ(busy.stateStack, std::vector<int>{Watcher::STATE_Listening});
    EXPECT_FLOAT_EQ(busy.timeInState, 0.0f);
    // Two variables of the state come first, then the one of the substate, which is told apart by
    // its substate flag.
    ASSERT_EQ(busy.variables.size(), 3u);
    EXPECT_EQ(busy.variables[0].name, "armed");
    EXPECT_EQ(busy.variables[0].kind, "bool");
    EXPECT_EQ(busy.variables[0].value, "true");
    EXPECT_EQ(busy.variables[1].name, "partner");
    EXPECT_EQ(busy.variables[1].kind, "objectID");
    EXPECT_EQ(busy.variables[1].value, "7");
    EXPECT_EQ(busy.variables[2].name, "ticks");
    EXPECT_TRUE(busy.variables[2].substate);
    EXPECT_EQ(busy.variables[2].value, "0");

    // This brings the total to 27 frames, or 0.45 s. The old timer is due at 0.5 s, so a few more
    // frames here would take it out of the list checked below.
    Frames(3);
    object = Watched();
    EXPECT_EQ(FindVariable(Current(object, 0), "ticks")->value, "3");
    EXPECT_NEAR(Current(object, 0).timeInState, 0.05f, 0.001f);

    // The old state's timer and message stay in the router's list until
    // they are due, and are shown as dropped.
    const std::vector<PendingMessageRow> rows = inspect::SnapshotPendingMessages();
    ASSERT_NE(FindMessage(rows, "MSG_UnitTestTimer"), nullptr);
    EXPECT_TRUE(FindMessage(rows, "MSG_UnitTestTimer")->expired);
    EXPECT_TRUE(FindMessage(rows, "MSG_UnitTestMessage")->expired);
}

TEST_F(InspectSnapshotTest, ShowsAnUnscopedTimerOfAnotherQueue) {
    // Addressed to queue 2, where an Idler is the current machine. It handles the message at once,
    // so its timer is already pending when the rows are taken.
    Router().SendMsg(0.0f, MSG_UnitTestMessage2, watched->GetID(), pinger->GetID(), NO_SCOPE, 0,
                     STATE_MACHINE_QUEUE_2, MSG_Data(), false, false);
    const std::vector<PendingMessageRow> rows = inspect::SnapshotPendingMessages();
    const PendingMessageRow* timer = FindMessage(rows, "MSG_UnitTestMessage3");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->queueText, "2");
    EXPECT_EQ(timer->scopeText, "none");
    EXPECT_TRUE(timer->timer);
    EXPECT_FLOAT_EQ(timer->period, 2.0f);
    EXPECT_FALSE(timer->expired);
}

TEST_F(InspectSnapshotTest, GivesTheDebugLogAsRowsWithTheLoggingQueue) {
    Frames(6);
    Ping(0.0f);
    Ping(0.0f);
    const std::vector<LogRow> rows = inspect::SnapshotLog();
    // One row per stored entry, in the same order. The lookup by position further down relies on
    // this.
    ASSERT_EQ(rows.size(), DebugLog::GetSingleton().GetEntries().size());

    // The first ping only raises the count; the second causes this change. It is the first such
    // row, so entering the initial state was not logged as one.
    const auto change = std::find_if(rows.begin(), rows.end(), [](const LogRow& row) { return row.stateChange; });
    ASSERT_NE(change, rows.end());
    EXPECT_EQ(change->objectName, "Watched");
    EXPECT_EQ(change->block, "1");
    EXPECT_EQ(change->event, "STATE_CHANGE");
    EXPECT_EQ(change->queue, 0);
    EXPECT_TRUE(change->handled);
    // The printed line of the same entry, without its line break.
    const auto entry = std::next(DebugLog::GetSingleton().GetEntries().begin(), change - rows.begin());
    EXPECT_EQ(change->line + "\n", FormatLogEntry(**entry));

    // Asking for handled skips any ping row that no block answered, which leaves the one taken by
    // the listening state.
    const auto ping = std::find_if(rows.begin(), rows.end(), [](const LogRow& row) {
        return row.event == "MSG_UnitTestPing" && row.handled;
    });
    ASSERT_NE(ping, rows.end());
    EXPECT_EQ(ping->block, "STATE_Listening");
    EXPECT_TRUE(ping->hasMessage);
    EXPECT_EQ(ping->sender, pinger->GetID());
    EXPECT_EQ(ping->data, 5);
    EXPECT_FALSE(ping->timer);

    // The machine on queue 2 logs its own queue.
    Router().SendMsg(0.0f, MSG_UnitTestMessage2, watched->GetID(), pinger->GetID(), NO_SCOPE, 0,
                     STATE_MACHINE_QUEUE_2, MSG_Data(), false, false);
    // New entries go to the end, so the last row is the one just logged.
    EXPECT_EQ(inspect::SnapshotLog().back().queue, 2);
}

// A display keeps its rows while the version stands; it must move with
// every stored entry, also once the log is full and its size stands still.
TEST_F(InspectSnapshotTest, TheLogVersionMovesWithEveryStoredEntryAndOnlyThen) {
    Frames(6);
    // A version pairs the log's address with a count of appended entries. Equal versions mean that
    // rows taken earlier still match the log.
    const inspect::LogVersion before = inspect::CurrentLogVersion();
    EXPECT_EQ(before.log, &DebugLog::GetSingleton());
    EXPECT_EQ(inspect::CurrentLogVersion(), before);
    Router().SendMsg(0.0f, MSG_UnitTestMessage2, pinger->GetID(), watched->GetID(), NO_SCOPE, 0,
                     STATE_MACHINE_QUEUE_0, MSG_Data(), false, false);  // Pinger has no machine: nothing logged
    EXPECT_EQ(inspect::CurrentLogVersion(), before);
    Ping(0.0f);
    const inspect::LogVersion after = inspect::CurrentLogVersion();
    EXPECT_GT(after.appended, before.appended);

    while (DebugLog::GetSingleton().GetEntries().size() < DebugLog::LOG_CAPACITY) Ping(0.0f);
    // The loop above ends only because each ping adds to the log, even in the busy state, which
    // has no handler for it. From here on the size can no longer reveal a new entry.
    const inspect::LogVersion full = inspect::CurrentLogVersion();
    const std::vector<LogRow> rows = inspect::SnapshotLog();
    Ping(0.0f);
    EXPECT_EQ(DebugLog::GetSingleton().GetEntries().size(), DebugLog::LOG_CAPACITY);
    EXPECT_NE(inspect::CurrentLogVersion(), full);
    EXPECT_NE(inspect::SnapshotLog().front().line, rows.front().line) << "the oldest entry was dropped";
}

TEST_F(InspectSnapshotTest, MarksTimerMessagesInTheLog) {
    // 31 frames are about 0.517 s, one frame beyond the 0.5 s period, so the result does not hang
    // on rounding at exactly 30 frames.
    Frames(31);  // the first timer has fired
    const std::vector<LogRow> rows = inspect::SnapshotLog();
    const auto timer = std::find_if(rows.begin(), rows.end(),
                                    [](const LogRow& row) { return row.event == "MSG_UnitTestTimer"; });
    ASSERT_NE(timer, rows.end());
    EXPECT_TRUE(timer->timer);
    EXPECT_TRUE(timer->handled);
}

TEST_F(InspectSnapshotTest, FiltersTheLogByObjectAndByTextIgnoringCase) {
    Frames(6);
    Ping(0.0f);
    Router().SendMsg(0.0f, MSG_UnitTestMessage2, pinger->GetID(), watched->GetID(), NO_SCOPE, 0,
                     STATE_MACHINE_QUEUE_0, MSG_Data(), false, false);  // Pinger has no machine: nothing logged
    std::vector<LogRow> rows = inspect::SnapshotLog();
    ASSERT_FALSE(rows.empty());

    // Each expected count is computed from the same rows by a plain comparison, so the cases need
    // no fixed numbers that would change with the log's length. The lambdas capture nothing and
    // therefore convert to this function pointer.
    struct Case {
        const char* what;
        inspect::LogFilter filter;
        size_t (*expected)(const std::vector<LogRow>&);
    };
    const Case cases[] = {
        {"no filter keeps every row", {INVALID_OBJECT_ID, ""}, [](const std::vector<LogRow>& all) { return all.size(); }},
        {"another object keeps nothing", {99, ""}, [](const std::vector<LogRow>&) { return size_t{0}; }},
        {"text ignores case", {INVALID_OBJECT_ID, "msg_unittestping"},
         [](const std::vector<LogRow>& all) {
             // The filter searches text without regard to case, while this compares the event name
             // exactly. Both must select the same number of rows.
             return static_cast<size_t>(std::count_if(all.begin(), all.end(), [](const LogRow& r) {
                 return r.event == "MSG_UnitTestPing";
             }));
         }},
        {"object and text together", {2, "EVENT_Enter"},
         [](const std::vector<LogRow>& all) {
             return static_cast<size_t>(std::count_if(all.begin(), all.end(), [](const LogRow& r) {
                 // Both conditions must hold for a row to be kept; matching just the object or
                 // just the text is not enough.
                 return r.object == 2 && r.event == "EVENT_Enter";
             }));
         }},
    };
    for (const Case& c : cases) EXPECT_EQ(inspect::FilterLog(rows, c.filter).size(), c.expected(rows)) << c.what;
    // The counts above would also agree if both were zero. This demands a real match, and with
    // only part of the event's name.
    EXPECT_GT(inspect::FilterLog(rows, {INVALID_OBJECT_ID, "PING"}).size(), 0u);
}

TEST_F(InspectSnapshotTest, TakesOnlyTheAskedParts) {
    const inspect::WorldSnapshot all = inspect::TakeWorldSnapshot();
    EXPECT_EQ(all.objects.size(), 2u);
    // The Watcher's timer and delayed message are pending from its enter handler, so no message
    // has to be sent first.
    EXPECT_FALSE(all.messages.empty());
    EXPECT_FALSE(all.log.empty());
    EXPECT_TRUE(all.searches.empty());  // no object here has a Movement

    // Parts not named here keep their defaults, so the messages are still taken and must equal
    // those of the full snapshot.
    const inspect::WorldSnapshot some = inspect::TakeWorldSnapshot({.objects = false, .log = false});
    EXPECT_TRUE(some.objects.empty());
    EXPECT_TRUE(some.log.empty());
    EXPECT_EQ(some.messages.size(), all.messages.size());
}

// Uses plain TEST without the fixture, so no object, router message or log entry is set up. Taking
// a snapshot must then give empty lists instead of failing.
TEST(InspectSnapshotWithoutWorld, IsEmpty) {
    const inspect::WorldSnapshot snapshot = inspect::TakeWorldSnapshot();
    EXPECT_TRUE(snapshot.objects.empty());
    EXPECT_TRUE(snapshot.messages.empty());
    EXPECT_TRUE(snapshot.log.empty());
    EXPECT_TRUE(snapshot.searches.empty());
}

}  // namespace
}  // namespace astar::test
