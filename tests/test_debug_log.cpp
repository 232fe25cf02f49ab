// The debug log: record contents, printed lines, capacity.
#include "fsm/debug_log.h"
#include "fsm_fixture.h"

namespace astar::test {
namespace {

class DebugLogTest : public FsmTest {
protected:
    DebugLog& Log() { return DebugLog::GetSingleton(); }
    // The clock must be set before Time is updated, or Time would take the old reading.
    void SetTime(double seconds) {
        m_world.GetClock().Set(seconds);
        Time::GetSingleton().Update();
    }
};

// Pins the whole format: time with three decimals, object name and id, state, message name,
// sender, receiver and data. A handled message ends in a space, without the "(not handled)" mark.
TEST_F(DebugLogTest, HandledMessagePrintsItsLine) {
    OutputCapture output;
    SetTime(1.5);
    MSG_Object msg(1.5f, MSG_SetGoal, 1, 2, NO_SCOPE, 0, STATE_MACHINE_QUEUE_ALL, MSG_Data(7), false, false);
    Log().LogStateMachineEvent(2, "Hero1", &msg, "STATE_Idle", "", "MSG_SetGoal", true);
    EXPECT_EQ(output.Lines(), std::vector<std::string>{"1.500-[Hero1,2] STATE_Idle:MSG_SetGoal from:1 to:2 data:7 \n"});
}

// With substate -1 the line shows the state number, while the entry keeps the substate as the text
// "-1".
TEST_F(DebugLogTest, StateChangePrintsItsLine) {
    OutputCapture output;
    Log().LogStateMachineStateChange(2, "Hero1", 1, -1);
    EXPECT_EQ(output.Lines(), std::vector<std::string>{"0.000-[Hero1,2] 1:STATE_CHANGE \n"});
    EXPECT_STREQ(Log().GetEntries().back()->substateName, "-1");
}

// All four calls are stored, but only the one with a message is printed. Its line shows the
// substate because one is given, and the float payload 1.5 appears as data:0. The last call passes
// the text "1", which is stored decoded as EVENT_Update.
TEST_F(DebugLogTest, WhatIsPrintedAndWhatIsOnlyStored) {
    OutputCapture output;
    MSG_Object floatMsg(0, MSG_SetHeuristicWeight, 1, 2, NO_SCOPE, 0, STATE_MACHINE_QUEUE_ALL, MSG_Data(1.5f), false,
                        false);
    Log().LogStateMachineEvent(2, "Hero1", &floatMsg, "", "SUBSTATE_Inside", "2", false);
    Log().LogStateMachineEvent(2, "Hero1", nullptr, "STATE_Idle", "", "4", false);
    Log().LogStateMachineEvent(2, "Hero1", nullptr, "STATE_Idle", "", "EVENT_Update", true);
    Log().LogStateMachineEvent(2, "Hero1", nullptr, "STATE_Idle", "", "1", false);
    EXPECT_EQ(output.Lines(), std::vector<std::string>{
                                  "0.000-[Hero1,2] SUBSTATE_Inside:MSG_SetHeuristicWeight from:1 to:2 data:0 (not handled)\n"});
    EXPECT_EQ(Log().GetEntries().size(), 4u);
    EXPECT_STREQ(Log().GetEntries().back()->eventName, "EVENT_Update");
}

// Tries both delayed change messages, once by name as handled and once by the code "2" as not
// handled. Comparing with the count taken at the start keeps the test independent of earlier
// entries.
TEST_F(DebugLogTest, DelayedChangeMessagesAreNeverRecorded) {
    const size_t before = Log().GetEntries().size();
    for (MSG_Name name : {MSG_CHANGE_STATE_DELAYED, MSG_CHANGE_SUBSTATE_DELAYED}) {
        MSG_Object msg(0, name, 2, 2, SCOPE_TO_STATE, 0, STATE_MACHINE_QUEUE_0, MSG_Data(3), false, false);
        Log().LogStateMachineEvent(2, "Hero1", &msg, "STATE_Idle", "", MessageName(name), true);
        Log().LogStateMachineEvent(2, "Hero1", &msg, "STATE_Idle", "", "2", false);
    }
    EXPECT_EQ(Log().GetEntries().size(), before);
}

// Code "2" takes its name from the message, so it cannot be decoded without one, and "9" is no
// known code. Each is reported, and the entry is still stored, as INVALID_EVENT.
TEST_F(DebugLogTest, UndecodableEventTextIsReported) {
    CheckCapture checks;
    Log().LogStateMachineEvent(2, "Hero1", nullptr, "STATE_Idle", "", "2", false);  // a message event without message
    Log().LogStateMachineEvent(2, "Hero1", nullptr, "STATE_Idle", "", "9", false);
    EXPECT_EQ(checks.Count("DebugLog::LogStateMachineEvent - eventmsgname not handled"), 2u);
    EXPECT_STREQ(Log().GetEntries().back()->eventName, "INVALID_EVENT");
}

// Of the entries 0 to 249, the oldest 50 are dropped, so the front is 50 and the back 249.
TEST_F(DebugLogTest, KeepsOnlyTheLatestTwoHundredEntries) {
    OutputCapture quiet;
    for (int i = 0; i < 250; ++i) Log().LogStateMachineStateChange(2, "Hero1", i, -1);
    ASSERT_EQ(Log().GetEntries().size(), DebugLog::LOG_CAPACITY);
    EXPECT_STREQ(Log().GetEntries().front()->stateName, "50");
    EXPECT_STREQ(Log().GetEntries().back()->stateName, "249");
}

// Unlike an object's own name, a text that is too long for the log is shortened: 80 characters
// become the first 63.
TEST_F(DebugLogTest, LongTextsAreCutTo63Characters) {
    const std::string longName(80, 'n');
    Log().LogStateMachineEvent(2, longName.c_str(), nullptr, longName.c_str(), "", "EVENT_Enter", true);
    EXPECT_EQ(std::string(Log().GetEntries().back()->objectName), std::string(63, 'n'));
}

// Neither id is in the database. For 77 the name comes from its log entry; 78 has no entry either,
// so the placeholder is printed.
TEST_F(DebugLogTest, ObjectLogOfAnUnknownIdPrintsWithoutTheObject) {
    OutputCapture output;
    Log().LogStateMachineStateChange(77, "Gone", 3, -1);
    // Drops the line printed when the change was logged, so that the final check sees only what
    // PrintObjectLog prints.
    output.Clear();
    // The heading goes to standard output and the entries to the debug output, so each needs its
    // own capture.
    testing::internal::CaptureStdout();
    Log().PrintObjectLog(77);
    Log().PrintObjectLog(78);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "DebugLog: Gone, id=77\nDebugLog: (no such object), id=78\n");
    EXPECT_EQ(output.Lines(), std::vector<std::string>{"0.000-[Gone,77] 3:STATE_CHANGE \n"});
}

}  // namespace
}  // namespace astar::test
