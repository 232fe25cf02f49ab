// The Chrome trace of a run: valid JSON (checked strictly), one track per
// object and queue, and events that match the debug log of the same run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/agent.h"
#include "fsm_fixture.h"
#include "snapshot/trace_recorder.h"
#include "path/movement.h"
#include "terrain/terrain.h"
#include "trace_check.h"

namespace astar::test {
namespace {

using inspect::TraceRecorder;

// Records runs of state machines through the debug log's observer and checks the JSON that comes
// out, both against the captured log lines and against hand-written slice sequences. The path is
// the same throughout: attach a recorder or feed it an entry, run, call Finish to close the slices
// still open, parse strictly, then pick events by phase. Phase M names tracks, B and E open and
// close state or substate slices, and i marks messages and timers. A recorder has to be attached
// before the objects are made if their first state is to appear. A parse error is reported with
// the first 2000 characters of the JSON, and the caller still gets a document.
JsonValue ParseTrace(const TraceRecorder& trace) {
    JsonValue document;
    std::string error;
    const std::string json = trace.ToJson();
    EXPECT_TRUE(StrictJson::Parse(json, document, error)) << error << "\n" << json.substr(0, 2000);
    return document;
}

// Returns pointers into the document in trace order, so the document must outlive the result and
// stay unchanged. Callers therefore keep it in a named variable instead of passing a temporary.
std::vector<const JsonValue*> Events(const JsonValue& document, const std::string& phase) {
    std::vector<const JsonValue*> events;
    for (const JsonValue& event : document["traceEvents"].items)
        if (event["ph"].text == phase) events.push_back(&event);
    return events;
}

// The hero plans and walks to three goals on map 0; the trace starts before
// the hero is made, so its first state is in it too.
class HeroTraceTest : public ::testing::Test {
protected:
    // Attach comes between building the world and Initialize, since Initialize makes the hero and
    // so writes the first entries.
    HeroTraceTest() : m_world(false) {
        m_trace.Attach(DebugLog::GetSingleton());
        m_world.GetWorld().Initialize();
    }
    void Click(int row, int col) {
        Database::GetSingleton().SendMsgToAllObjects(MSG_SetGoal,
                                                     MSG_Data(Terrain::GetSingleton().GetCoordinates(row, col)));
    }
    void Walk() {
        // The map is switched first and announced afterwards, so objects that handle the message
        // already find the new terrain.
        Terrain::GetSingleton().NextMap();
        Database::GetSingleton().SendMsgToAllObjects(MSG_MapChange, MSG_Data());
        for (const auto& [row, col] : {std::pair{10, 3}, std::pair{16, 16}, std::pair{2, 17}}) {
            // An ASSERT needs a function returning void and leaves that function alone, so a wall
            // here ends Walk but not the calling test.
            ASSERT_FALSE(Terrain::GetSingleton().IsWall(row, col));
            Click(row, col);
            // Has to be long enough for the hero to arrive, because the state test expects
            // STATE_Idle between two goals.
            m_world.RunFrames(600);
        }
        m_trace.Finish(Time::GetSingleton().GetCurTime());
    }

    OutputCapture m_log;  // first: outlives the world
    HeadlessWorld m_world;
    // Declared last and so destroyed first: the recorder lets go of the log while the world is
    // still there.
    TraceRecorder m_trace;
};

TEST_F(HeroTraceTest, IsValidJsonWhoseEventsMatchTheDebugLog) {
    Walk();
    const JsonValue document = ParseTrace(m_trace);
    ExpectTraceMatchesLog(document, m_log.Lines());
}

TEST_F(HeroTraceTest, NamesTheHerosTrackAndItsStates) {
    Walk();
    const JsonValue document = ParseTrace(m_trace);
    bool process = false, thread = false;
    for (const JsonValue* event : Events(document, "M")) {
        // Metadata names the object as its name with its id in brackets, here id 2, and the thread
        // as its queue.
        if ((*event)["name"].text == "process_name" && (*event)["args"]["name"].text == "Hero1 (2)") process = true;
        if ((*event)["name"].text == "thread_name" && (*event)["args"]["name"].text == "queue 0") thread = true;
    }
    EXPECT_TRUE(process);
    EXPECT_TRUE(thread);

    std::vector<std::string> states;
    for (const JsonValue* event : Events(document, "B")) states.push_back((*event)["name"].text);
    // Made in STATE_Initialize; three goals walked to.
    ASSERT_EQ(states.size(), 7u);
    EXPECT_EQ(states[0], "STATE_Initialize");
    EXPECT_EQ(Events(document, "B")[0]->operator[]("args")["start"].text, "first");
    // Walks the pairs at 1 and 2, 3 and 4, 5 and 6: one initial slice plus two for each of three
    // goals makes the seven.
    for (size_t i = 1; i + 1 < states.size(); i += 2) {
        EXPECT_EQ(states[i], "STATE_MoveToGoal");
        EXPECT_EQ(states[i + 1], "STATE_Idle");
    }
    size_t goals = 0;
    for (const JsonValue* event : Events(document, "i")) goals += (*event)["name"].text == "MSG_SetGoal" ? 1 : 0;
    EXPECT_EQ(goals, 3u);
}

TEST_F(HeroTraceTest, AResetBeginsANewSliceOfTheFirstState) {
    Click(5, 5);
    // Enough frames to arrive, so that an Idle slice comes before the reset.
    m_world.RunFrames(300);
    Database::GetSingleton().SendMsgToAllObjects(MSG_Reset, MSG_Data());
    m_world.RunFrames(10);
    m_trace.Finish(Time::GetSingleton().GetCurTime());
    const JsonValue document = ParseTrace(m_trace);
    ExpectTraceMatchesLog(document, m_log.Lines());
    const std::vector<const JsonValue*> begins = Events(document, "B");
    ASSERT_EQ(begins.size(), 4u);  // Initialize, MoveToGoal, Idle, Initialize again
    const JsonValue& reset = *begins[3];
    EXPECT_EQ(reset["name"].text, "STATE_Initialize");
    // The reset is logged as an ordinary enter, while the slice at the start of the recording is
    // marked "first".
    EXPECT_EQ(reset["args"]["start"].text, "enter");
}

// A machine with a repeating timer, a substate and a second queue.
class Ticker : public StateMachine {
public:
    using StateMachine::StateMachine;
    enum { STATE_Ticking, STATE_Resting };
    enum { SUBSTATE_First, SUBSTATE_Second };

protected:
    // One round runs Ticking for three ticks of 0.25 s, then Resting for two halves of 0.5 s: 0.75
    // + 0.5 + 0.5 = 1.75 s before it begins again. The tick counter is a state variable, so it
    // goes when Ticking is left and the next round counts from zero.
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
        BeginStateMachine
            DeclareState(STATE_Ticking)
                DeclareStateInt(ticks)
                OnEnter
                    SetTimerState(0.25f, MSG_UnitTestTimer);
                OnMsg(MSG_UnitTestTimer)
                    if (++ticks == 3) ChangeState(STATE_Resting);

            DeclareState(STATE_Resting)
                OnEnter
                    ChangeSubstate(SUBSTATE_First);
                DeclareSubstate(SUBSTATE_First)
                    OnEnter
                        ChangeSubstateDelayed(0.5f, SUBSTATE_Second);
                DeclareSubstate(SUBSTATE_Second)
                    OnEnter
                        SendMsgDelayedToStateMachine(0.5f, MSG_UnitTestDone);
                    OnMsg(MSG_UnitTestDone)
                        ChangeState(STATE_Ticking);
        EndStateMachine
    }
};

class MachineTraceTest : public FsmTest {
protected:
    OutputCapture m_log;
    // Hides the string list of the same name that FsmTest offers its other tests.
    TraceRecorder m_trace;
};

TEST_F(MachineTraceTest, TimersAreTheirOwnCategoryAndSubstatesNestInTheirState) {
    m_trace.Attach(DebugLog::GetSingleton());
    GameObject* object = MakeObject("Ticker \"one\"");
    // The manager takes ownership of the new machine, and the last argument resets it at once, so
    // STATE_Ticking is entered here and not at the first frame.
    object->GetStateMachineManager()->PushStateMachine(new Ticker(*object), STATE_MACHINE_QUEUE_1, true);
    object->GetStateMachineManager()->PushStateMachine(new Ticker(*object), STATE_MACHINE_QUEUE_3, true);
    Frames(150);
    m_trace.Finish(Now());
    const JsonValue document = ParseTrace(m_trace);
    ExpectTraceMatchesLog(document, m_log.Lines());

    // The quote in the object's name survives.
    bool named = false;
    for (const JsonValue* event : Events(document, "M"))
        named = named || (*event)["args"]["name"].text == "Ticker \"one\" (2)";
    EXPECT_TRUE(named);

    int timers = 0, messages = 0;
    std::set<int> tracks;
    for (const JsonValue* event : Events(document, "i")) {
        tracks.insert(static_cast<int>((*event)["tid"].number));
        if ((*event)["cat"].text == "timer") {
            ++timers;
            EXPECT_EQ((*event)["name"].text, "MSG_UnitTestTimer");
        } else {
            ++messages;
            EXPECT_EQ((*event)["cat"].text, "message");
        }
    }
    // The track number is the queue number, so two machines of one object stay apart.
    EXPECT_EQ(tracks, (std::set<int>{1, 3}));
    EXPECT_GE(timers, 6);  // three per round, a round on each queue at least
    // At least one MSG_UnitTestDone on each queue.
    EXPECT_GE(messages, 2);

    // Substate slices lie inside a state slice of their track: B(state 1),
    // B(substate 0), E, B(substate 1), E, E.
    std::vector<std::string> queue1;
    // Keeps the slice events of queue 1 and drops names and instants. An E is stored without a
    // name, as its place in the sequence tells which slice it closes.
    for (const JsonValue& event : document["traceEvents"].items)
        if (event["ph"].text != "M" && event["tid"].number == 1 && event["ph"].text != "i")
            queue1.push_back(event["ph"].text + (event["ph"].text == "B" ? " " + event["name"].text : ""));
    // Eight events make one full round. The minimum keeps the iterator inside the vector if fewer
    // were recorded, so the comparison fails cleanly.
    const std::vector<std::string> firstRound(queue1.begin(), queue1.begin() + std::min<size_t>(queue1.size(), 8));
    EXPECT_EQ(firstRound, (std::vector<std::string>{"B STATE_Ticking", "E", "B STATE_Resting", "B SUBSTATE_First", "E",
                                                    "B SUBSTATE_Second", "E", "E"}));
}

TEST(TraceRecorder, WithoutEntriesIsAnEmptyValidDocument) {
    TraceRecorder trace;
    JsonValue document;
    std::string error;
    ASSERT_TRUE(StrictJson::Parse(trace.ToJson(), document, error)) << error;
    EXPECT_TRUE(document["traceEvents"].items.empty());
}

TEST(TraceRecorder, EscapesNamesSoThatAnyNameGivesValidJson) {
    TraceRecorder trace;
    LogEntry entry;
    entry.id = 5;
    // Covers a backslash, a quote, a tab, a control character and a byte above 127. That last byte
    // is not valid UTF-8 by itself; it comes back as the character with the same number, so E9
    // becomes the two bytes C3 A9.
    std::snprintf(entry.objectName, sizeof entry.objectName, "a\\b\"c\td\x01\xe9");
    std::snprintf(entry.stateName, sizeof entry.stateName, "STATE_\"Odd\"");
    std::snprintf(entry.eventName, sizeof entry.eventName, "EVENT_Enter");
    entry.handled = true;
    entry.time = 0.5f;
    entry.queue = 0;
    trace.Record(entry);
    trace.Finish(1.0f);
    JsonValue document;
    std::string error;
    ASSERT_TRUE(StrictJson::Parse(trace.ToJson(), document, error)) << error << "\n" << trace.ToJson();
    EXPECT_EQ(document["traceEvents"].items[0]["args"]["name"].text, "a\\b\"c\td\x01\xc3\xa9 (5)");
    EXPECT_EQ(Events(document, "B")[0]->operator[]("name").text, "STATE_\"Odd\"");
    // Log times are seconds and trace times microseconds: 0.5 becomes 500000, and the 1.0 given to
    // Finish closes the slice at 1000000.
    EXPECT_EQ(Events(document, "B")[0]->operator[]("ts").number, 500000.0);
    EXPECT_EQ(Events(document, "E")[0]->operator[]("ts").number, 1000000.0);
}

TEST(TraceRecorder, DetachingGivesTheLogItsEarlierObserverBack) {
    OutputCapture output;
    HeadlessWorld world(false);
    int seen = 0;
    DebugLog::GetSingleton().SetObserver([&seen](const LogEntry&) { ++seen; });
    {
        TraceRecorder trace;
        trace.Attach(DebugLog::GetSingleton());
        DebugLog::GetSingleton().LogStateMachineStateChange(2, "X", 1, -1);
        EXPECT_EQ(trace.GetEventCount(), 1u);
        // The recorder takes the observer's place instead of chaining to it, so the counter stays
        // at zero until the recorder's scope ends.
        EXPECT_EQ(seen, 0);
    }
    DebugLog::GetSingleton().LogStateMachineStateChange(2, "X", 1, -1);
    EXPECT_EQ(seen, 1);
    // The observer holds a reference to a local that is destroyed before the world, so it must be
    // removed before anything logs during teardown.
    DebugLog::GetSingleton().SetObserver({});
}

}  // namespace
}  // namespace astar::test
