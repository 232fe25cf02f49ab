// What a program of its own does with the library: its own message names
// in the debug log, its own objects and machines in a headless world of its
// own clock step, and the version it was built against.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/version.h"
#include "fsm/debug_log.h"
#include "fsm_fixture.h"
#include "test_lab_support.h"

namespace astar::test {
namespace {

// Program names for these tests, far from any other test's.
MSG_Name Name(int index) { return ProgramMessageName(2000 + index); }

TEST(ProgramMessageNames, TheFrameworksOwnNamesKeepTheirTexts) {
    for (int name = 0; name <= MSG_NUM; ++name) EXPECT_STREQ(MessageName(name), MessageNameText[name]) << name;
    EXPECT_STREQ(MessageName(MSG_NUM), "Invalid");
    EXPECT_EQ(MSG_PROGRAM_FIRST, MSG_NUM + 1);
    EXPECT_EQ(ProgramMessageName(0), MSG_PROGRAM_FIRST);
    // Names nobody registered, on both sides of the program's range.
    for (int name : {MSG_PROGRAM_FIRST + 3999, MSG_PROGRAM_END, -1}) EXPECT_STREQ(MessageName(name), "Invalid") << name;
}

TEST(ProgramMessageNames, ARegisteredBlockReadsItsTextsAndKeepsThem) {
    const char* const texts[] = {"MSG_Knock", "MSG_Open"};
    CheckCapture checks;
    ASSERT_TRUE(RegisterMessageNames(Name(0), texts, 2));
    EXPECT_STREQ(MessageName(Name(0)), "MSG_Knock");
    EXPECT_STREQ(MessageName(Name(1)), "MSG_Open");
    EXPECT_STREQ(MessageName(Name(2)), "Invalid");
    // The texts are copies, and stay where they are as more names come.
    const char* knock = MessageName(Name(0));
    const char* more[] = {"MSG_Close"};
    EXPECT_TRUE(RegisterMessageNames(Name(2), more, 1));
    more[0] = "changed";
    EXPECT_EQ(MessageName(Name(0)), knock);
    EXPECT_STREQ(MessageName(Name(2)), "MSG_Close");
    // The same texts again are no error.
    EXPECT_TRUE(RegisterMessageNames(Name(0), texts, 2));
    EXPECT_TRUE(checks.Failures().empty());
}

TEST(ProgramMessageNames, ARefusedBlockIsReportedAndRegistersNothing) {
    const char* const good = "MSG_Good";
    const char* const taken[] = {"MSG_Taken"};
    ASSERT_TRUE(RegisterMessageNames(Name(10), taken, 1));
    struct Case {
        const char* what;
        MSG_Name first;
        std::vector<const char*> texts;
        const char* report;
        MSG_Name untouched;  // a name of the block that must stay unregistered
    };
    const Case cases[] = {
        {"a framework name", MSG_Reset, {good}, "RegisterMessageNames - names outside the program's range", MSG_Reset},
        {"MSG_NUM itself", MSG_NUM, {good}, "RegisterMessageNames - names outside the program's range", MSG_NUM},
        {"past the range's end",
         static_cast<MSG_Name>(MSG_PROGRAM_END - 1),
         {good, good},
         "RegisterMessageNames - names outside the program's range",
         static_cast<MSG_Name>(MSG_PROGRAM_END - 1)},
        {"beyond the range", static_cast<MSG_Name>(MSG_PROGRAM_END + 5), {good},
         "RegisterMessageNames - names outside the program's range", static_cast<MSG_Name>(MSG_PROGRAM_END + 5)},
        {"an empty text", Name(20), {good, ""}, "RegisterMessageNames - empty text", Name(20)},
        {"a missing text", Name(22), {good, nullptr}, "RegisterMessageNames - empty text", Name(22)},
        {"another text for a taken name", Name(9), {good, "MSG_Other"},
         "RegisterMessageNames - name already registered with another text", Name(9)},
    };
    for (const Case& c : cases) {
        CheckCapture checks;
        EXPECT_FALSE(RegisterMessageNames(c.first, c.texts.data(), c.texts.size())) << c.what;
        EXPECT_EQ(checks.Messages(), std::vector<std::string>{c.report}) << c.what;
        if (c.untouched > MSG_NUM) {
            EXPECT_STREQ(MessageName(c.untouched), "Invalid") << c.what;
        }
    }
    EXPECT_STREQ(MessageName(Name(10)), "MSG_Taken");
    EXPECT_STREQ(MessageName(MSG_Reset), "MSG_Reset");
}

// A program's machine: one state that answers a program name by sending
// itself another, on whatever queue it is pushed onto.
class DoorMachine : public StateMachine {
public:
    enum { STATE_Shut };
    using StateMachine::StateMachine;

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
        BeginStateMachine
            DeclareState(STATE_Shut)
                OnMsg(Name(30))
                    SendMsgDelayedToState(0.5f, Name(31));
        EndStateMachine
    }
};

TEST(ProgramWorld, ObjectsAndMachinesOfItsOwnRunOnItsClockStepAndLogItsNames) {
    const char* const texts[] = {"MSG_Knock", "MSG_Echo"};
    ASSERT_TRUE(RegisterMessageNames(Name(30), texts, 2));
    OutputCapture output;
    std::vector<std::string> stored;
    {
        HeadlessWorld world(/*makeHero=*/false, /*step=*/0.25);
        GameObject* door = Database::GetSingleton().CreateObject(4, "Door");
        ASSERT_NE(door, nullptr);
        door->GetStateMachineManager()->PushStateMachine(new DoorMachine(*door), STATE_MACHINE_QUEUE_2, true);
        Database::GetSingleton().SendMsgToObject(door, Name(30), MSG_Data(3));
        world.RunFrames(4);  // one second in four steps: the echo, due at 0.5, came
        for (const auto& entry : DebugLog::GetSingleton().GetEntries()) stored.push_back(FormatLogEntry(*entry));
    }
    EXPECT_FALSE(Database::HasSingleton() || DebugLog::HasSingleton() || Time::HasSingleton());
    const std::vector<std::string> printed = {
        "0.000-[Door,2] STATE_Shut:MSG_Knock from:1 to:2 data:3 \n",
        "0.500-[Door,2] STATE_Shut:MSG_Echo from:2 to:2 data:0 (not handled)\n",
        "0.500-[Door,2] STATE_Global:MSG_Echo from:2 to:2 data:0 (not handled)\n",
    };
    EXPECT_EQ(output.Lines(), printed);
    // The stored log holds the printed lines among the rest (the enter).
    for (const std::string& line : printed) EXPECT_NE(std::find(stored.begin(), stored.end(), line), stored.end()) << line;
}

TEST(ProgramWorld, CreateObjectGivesAStoredObjectWithAManagerOnly) {
    HeadlessWorld world(/*makeHero=*/false);
    Database& database = Database::GetSingleton();
    GameObject* first = database.CreateObject(6, "Lamp");
    GameObject* second = database.CreateObject(0, "Lamp");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetID(), 2u);
    EXPECT_EQ(second->GetID(), 3u);
    EXPECT_EQ(first->GetType(), 6u);
    EXPECT_STREQ(first->GetName(), "Lamp");
    EXPECT_TRUE(first->HasStateMachineManager());
    EXPECT_FALSE(first->HasBody() || first->HasMovement() || first->HasModel());
    EXPECT_EQ(database.Find(3), second);
    EXPECT_EQ(database.GetObjectCount(), 2u);

    // An object stored by hand under the next fresh id: refused, reported,
    // nothing kept (and nothing leaked).
    database.Store(new GameObject(4, 0, "Squatter"));
    CheckCapture checks;
    EXPECT_EQ(database.CreateObject(0, "Late"), nullptr);
    EXPECT_EQ(checks.Messages(), std::vector<std::string>{"Database::Store - Object ID already represented in database."});
    EXPECT_EQ(database.GetObjectCount(), 3u);
}

TEST(Version, TheLabPrintsTheLibrarysVersion) {
    const std::string version = std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
                                std::to_string(kVersionPatch);
    EXPECT_EQ(kVersion, version);
    const LabResult lab = RunLab("--version");
    EXPECT_EQ(lab.exitCode, 0);
    EXPECT_EQ(lab.out, "astar-lab " + version + "\n");
    EXPECT_NE(RunLab("--help").out.find("--version"), std::string::npos);
}

}  // namespace
}  // namespace astar::test
