// The debug log: record contents, printed lines, capacity.
#include <cstdio>

#include "fsm/debug_log.h"
#include "fsm_fixture.h"

namespace astar::test {
namespace {

// These tests call the DebugLog singleton directly and compare two separate results: the lines
// OutputCapture collects and the records GetEntries returns. An event call passes its event as
// text, either a name or a number that the log decodes with the help of the optional message. The
// filter, capacity and observer are settings of that one shared object, so a test sets them before
// the calls they should affect. The last test bypasses the log and checks FormatLogEntry against
// snprintf.
class DebugLogTest : public FsmTest {
protected:
    DebugLog& Log() { return DebugLog::GetSingleton(); }
    void SetTime(double seconds) {
        m_world.GetClock().Set(seconds);
        // The clock has to be set first, because this update is what carries its new reading into
        // Time.
        Time::GetSingleton().Update();
    }
};

TEST_F(DebugLogTest, HandledMessagePrintsItsLine) {
    OutputCapture output;
    SetTime(1.5);
    MSG_Object msg(1.5f, MSG_SetGoal, 1, 2, NO_SCOPE, 0, STATE_MACHINE_QUEUE_ALL, MSG_Data(7), false, false);
    Log().LogStateMachineEvent(2, "Hero1", &msg, "STATE_Idle", "", "MSG_SetGoal", true);
    EXPECT_EQ(output.Lines(), std::vector<std::string>{"1.500-[Hero1,2] STATE_Idle:MSG_SetGoal from:1 to:2 data:7 \n"});
}

TEST_F(DebugLogTest, StateChangePrintsItsLine) {
    OutputCapture output;
    // The substate -1 does not show in the printed line, but the record stores it as text.
    Log().LogStateMachineStateChange(2, "Hero1", 1, -1);
    EXPECT_EQ(output.Lines(), std::vector<std::string>{"0.000-[Hero1,2] 1:STATE_CHANGE \n"});
    EXPECT_STREQ(Log().GetEntries().back()->substateName, "-1");
}

TEST_F(DebugLogTest, WhatIsPrintedAndWhatIsOnlyStored) {
    OutputCapture output;
    DebugLogFilter withUpdates;
    // Without this the two update events below would not be stored, and the count of four would
    // fail.
    withUpdates.keepUpdates = true;
    Log().SetFilter(withUpdates);
    MSG_Object floatMsg(0, MSG_SetHeuristicWeight, 1, 2, NO_SCOPE, 0, STATE_MACHINE_QUEUE_ALL, MSG_Data(1.5f), false,
                        false);
    // The text "2" stands for a message that was not handled, so the name comes from the message
    // itself. A float payload is printed as data:0.
    Log().LogStateMachineEvent(2, "Hero1", &floatMsg, "", "SUBSTATE_Inside", "2", false);
    Log().LogStateMachineEvent(2, "Hero1", nullptr, "STATE_Idle", "", "4", false);
    Log().LogStateMachineEvent(2, "Hero1", nullptr, "STATE_Idle", "", "EVENT_Update", true);
    // The number "1" is decoded to EVENT_Update, which the last record shows. Of the four calls,
    // just the message prints a line.
    Log().LogStateMachineEvent(2, "Hero1", nullptr, "STATE_Idle", "", "1", false);
    EXPECT_EQ(output.Lines(), std::vector<std::string>{
                                  "0.000-[Hero1,2] SUBSTATE_Inside:MSG_SetHeuristicWeight from:1 to:2 data:0 (not handled)\n"});
    EXPECT_EQ(Log().GetEntries().size(), 4u);
    EXPECT_STREQ(Log().GetEntries().back()->eventName, "EVENT_Update");
}

TEST_F(DebugLogTest, DelayedChangeMessagesAreNeverRecorded) {
    const size_t before = Log().GetEntries().size();
    // Both ways of reporting a message are tried for each name: handled under its name, and
    // unhandled as "2".
    for (MSG_Name name : {MSG_CHANGE_STATE_DELAYED, MSG_CHANGE_SUBSTATE_DELAYED}) {
        MSG_Object msg(0, name, 2, 2, SCOPE_TO_STATE, 0, STATE_MACHINE_QUEUE_0, MSG_Data(3), false, false);
        Log().LogStateMachineEvent(2, "Hero1", &msg, "STATE_Idle", "", MessageName(name), true);
        Log().LogStateMachineEvent(2, "Hero1", &msg, "STATE_Idle", "", "2", false);
    }
    EXPECT_EQ(Log().GetEntries().size(), before);
}

TEST_F(DebugLogTest, UndecodableEventTextIsReported) {
    CheckCapture checks;
    Log().LogStateMachineEvent(2, "Hero1", nullptr, "STATE_Idle", "", "2", false);  // a message event without message
    // No event has the number 9. The check is reported for both calls, yet a record is still
    // stored, with INVALID_EVENT as its event.
    Log().LogStateMachineEvent(2, "Hero1", nullptr, "STATE_Idle", "", "9", false);
    EXPECT_EQ(checks.Count("DebugLog::LogStateMachineEvent - eventmsgname not handled"), 2u);
    EXPECT_STREQ(Log().GetEntries().back()->eventName, "INVALID_EVENT");
}

TEST_F(DebugLogTest, KeepsOnlyTheLatestTwoHundredEntries) {
    OutputCapture quiet;
    // States 0 to 249 are logged. With room for 200, the first 50 drop out, so the oldest record
    // left is state 50.
    for (int i = 0; i < 250; ++i) Log().LogStateMachineStateChange(2, "Hero1", i, -1);
    ASSERT_EQ(Log().GetEntries().size(), DebugLog::LOG_CAPACITY);
    EXPECT_STREQ(Log().GetEntries().front()->stateName, "50");
    EXPECT_STREQ(Log().GetEntries().back()->stateName, "249");
}

TEST_F(DebugLogTest, LongTextsAreCutTo63Characters) {
    const std::string longName(80, 'n');
    Log().LogStateMachineEvent(2, longName.c_str(), nullptr, longName.c_str(), "", "EVENT_Enter", true);
    EXPECT_EQ(std::string(Log().GetEntries().back()->objectName), std::string(63, 'n'));
}

TEST_F(DebugLogTest, ObjectLogOfAnUnknownIdPrintsWithoutTheObject) {
    OutputCapture output;
    Log().LogStateMachineStateChange(77, "Gone", 3, -1);
    // Logging the change has already printed its line. Clearing the capture means that the line
    // found at the end comes from PrintObjectLog.
    output.Clear();
    testing::internal::CaptureStdout();
    Log().PrintObjectLog(77);
    // Id 77 has a record to take the name "Gone" from, while 78 has neither record nor object. The
    // headings go to stdout and the record lines to the output capture.
    Log().PrintObjectLog(78);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "DebugLog: Gone, id=77\nDebugLog: (no such object), id=78\n");
    EXPECT_EQ(output.Lines(), std::vector<std::string>{"0.000-[Gone,77] 3:STATE_CHANGE \n"});
}

// --- Steering the log: capacity, filter, numbered names, the line's text ----

TEST_F(DebugLogTest, UpdatesAreLeftOutOfTheRecordsUnlessAskedFor) {
    std::vector<std::string> observed;
    Log().SetObserver([&](const LogEntry& e) { observed.push_back(e.eventName); });
    Log().LogStateMachineEvent(2, "Hero1", nullptr, "STATE_Idle", "", "EVENT_Update", true);
    // The filter works on the decoded event, so "1" is left out just like the spelled-out
    // EVENT_Update, while "4" is kept as EVENT_Enter.
    Log().LogStateMachineEvent(2, "Hero1", nullptr, "STATE_Idle", "", "1", false);
    Log().LogStateMachineEvent(2, "Hero1", nullptr, "STATE_Idle", "", "4", false);
    ASSERT_EQ(Log().GetEntries().size(), 1u);
    EXPECT_STREQ(Log().GetEntries().back()->eventName, "EVENT_Enter");
    // The observer (the lab's traces) still sees every record.
    EXPECT_EQ(observed, (std::vector<std::string>{"EVENT_Update", "EVENT_Update", "EVENT_Enter"}));
    // The observer refers to a local vector and the log outlives this test, so it is removed
    // before the vector goes away.
    Log().SetObserver({});
}

TEST_F(DebugLogTest, FilterByObjectAndEventStopsRecordsAndLines) {
    OutputCapture output;
    MSG_Object msg(0, MSG_SetGoal, 1, 3, NO_SCOPE, 0, STATE_MACHINE_QUEUE_ALL, MSG_Data(), false, false);
    Log().SetFilter(DebugLogFilter{.object = 3, .event = "MSG_SetGoal"});
    // The message's receiver is 3, but the filter compares the id passed to the call, here 2, so
    // nothing is recorded.
    Log().LogStateMachineEvent(2, "Hero1", &msg, "STATE_Idle", "", "MSG_SetGoal", true);  // another object
    Log().LogStateMachineEvent(3, "Hero2", &msg, "STATE_Idle", "", "MSG_SetGoal", true);
    Log().LogStateMachineEvent(3, "Hero2", nullptr, "STATE_Idle", "", "EVENT_Enter", true);  // another event
    // The object matches, but a state change is not the event asked for.
    Log().LogStateMachineStateChange(3, "Hero2", 1, -1);
    EXPECT_EQ(output.Lines(), std::vector<std::string>{"0.000-[Hero2,3] STATE_Idle:MSG_SetGoal from:1 to:3 data:0 \n"});
    ASSERT_EQ(Log().GetEntries().size(), 1u);
    EXPECT_EQ(Log().GetEntries().back()->id, 3u);
}

TEST_F(DebugLogTest, CapacityKeepsTheLatestRecords) {
    OutputCapture quiet;
    Log().SetCapacity(1000);
    for (int i = 0; i < 1200; ++i) Log().LogStateMachineStateChange(2, "Hero1", i, -1);
    ASSERT_EQ(Log().GetEntries().size(), 1000u);
    EXPECT_STREQ(Log().GetEntries().front()->stateName, "200");
    // Lowering the capacity trims the stored records at once, oldest first: of 200 to 1199, the
    // three left are 1197 to 1199.
    Log().SetCapacity(3);
    ASSERT_EQ(Log().GetEntries().size(), 3u);
    EXPECT_STREQ(Log().GetEntries().front()->stateName, "1197");
    EXPECT_STREQ(Log().GetEntries().back()->stateName, "1199");
}

TEST_F(DebugLogTest, UnregisteredNameShowsItsNumber) {
    OutputCapture output;
    const auto unknown = static_cast<MSG_Name>(MSG_PROGRAM_END - 1);
    MSG_Object msg(0, unknown, 1, 2, NO_SCOPE, 0, STATE_MACHINE_QUEUE_ALL, MSG_Data(), false, false);
    Log().LogStateMachineEvent(2, "Hero1", &msg, "STATE_Idle", "", MessageName(unknown), true);
    // Here the text is just "2", so the numbered name has to be worked out from the message, and
    // it must match the one MessageName gave above.
    Log().LogStateMachineEvent(2, "Hero1", &msg, "STATE_Idle", "", "2", false);
    const std::string number = "MSG#" + std::to_string(static_cast<int>(unknown));
    EXPECT_EQ(output.Lines(),
              (std::vector<std::string>{"0.000-[Hero1,2] STATE_Idle:" + number + " from:1 to:2 data:0 \n",
                                        "0.000-[Hero1,2] STATE_Idle:" + number + " from:1 to:2 data:0 (not handled)\n"}));
    EXPECT_STREQ(MessageName(MSG_NUM), "Invalid");  // the table's own entry keeps its text
}

// Among the times, 0.0625 is an exact tie between 0.062 and 0.063, -0.0004 rounds to zero but
// keeps its sign, and 1e30 in thousandths is too large for a 64-bit integer.
TEST_F(DebugLogTest, LineTextIsThatOfTheFormat) {
    // Times where rounding to three places is delicate, and a sweep of others.
    std::vector<float> times = {0.0f, -0.0f, -1.0f, 0.0005f, 0.0015f, 0.0625f, 1.0625f, 2.5f, 16.6665f,
                                1e7f, 123456.789f, -0.0004f, 3.0e9f, 1e30f};
    // The sweep runs to about 333 seconds, and the small term repeating every seven steps varies
    // the digits beyond the third place.
    for (int i = 0; i < 20000; ++i) times.push_back(static_cast<float>(i) * 0.0166667f + static_cast<float>(i % 7) * 1e-5f);
    LogEntry entry;
    std::snprintf(entry.objectName, sizeof(entry.objectName), "Guard17");
    std::snprintf(entry.stateName, sizeof(entry.stateName), "STATE_Patrol");
    std::snprintf(entry.eventName, sizeof(entry.eventName), "MSG_Noise");
    // This id is above the largest 32-bit int, so the expected text shows it as -294967296.
    entry.id = 4000000000u;
    entry.hasMessage = true;
    entry.sender = 3;
    entry.receiver = 4000000000u;
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    entry.data = -2147483647 - 1;
    for (float t : times) {
        entry.time = t;
        // Flipping the flag for each time covers both line endings.
        entry.handled = !entry.handled;
        char expected[512];
        std::snprintf(expected, sizeof(expected), "%.3f-[%s,%d] %s:%s from:%d to:%d data:%d %s",
                      static_cast<double>(t), entry.objectName, static_cast<int>(entry.id), entry.stateName,
                      entry.eventName, static_cast<int>(entry.sender), static_cast<int>(entry.receiver), entry.data,
                      entry.handled ? "\n" : "(not handled)\n");
        // ASSERT ends the test at the first mismatch, so one formatting error does not produce
        // thousands of failures.
        ASSERT_EQ(FormatLogEntry(entry), expected) << "time " << t;
    }
}

}  // namespace
}  // namespace astar::test
