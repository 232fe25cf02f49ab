// The text panel: its exact lines, places and colours at start, after each
// button, with Floyd-Warshall on, and the shadowed state list.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "shell/command_bindings.h"
#include "shell/command_table.h"
#include "shell_test_support.h"

namespace astar {
// Readable failures: "'Smoothing:             On' at (5, 35) black".
inline bool operator==(const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace astar

namespace astar::front {

inline bool operator==(const TextLine& a, const TextLine& b) {
    return a.text == b.text && a.x == b.x && a.y == b.y && a.color == b.color;
}
inline std::ostream& operator<<(std::ostream& out, const TextLine& line) {
    const char* colour = line.color == Rgba{0, 0, 0, 1} ? "black" : line.color == Rgba{1, 1, 1, 1} ? "white" : "?";
    return out << "'" << line.text << "' at (" << line.x << ", " << line.y << ") " << colour;
}

namespace {

using test::ShellWorld;

constexpr Rgba kBlack{0, 0, 0, 1};
constexpr Rgba kWhite{1, 1, 1, 1};

// The settings block at start, top to bottom, 10 pixels apart from y 5.
std::vector<TextLine> StartSettings() {
    return {
        {"Map Index:             14", 5, 5, kBlack},
        {"Heuristic Weight: 1.00", 5, 15, kBlack},
        {"Heuristic Calc:       Euclidean", 5, 25, kBlack},
        {"Smoothing:             Off", 5, 35, kBlack},
        {"Rubberbanding:    Off", 5, 45, kBlack},
        {"Agent Speed:         Walk", 5, 55, kBlack},
        {"Single Step:            On", 5, 65, kBlack},
    };
}

// One state entry without a substate: the black shadow a pixel higher and
// left, then the white line.
std::vector<TextLine> Entry(const std::string& text, int y) {
    return {{text, 4, y - 1, kBlack}, {text, 5, y, kWhite}};
}

std::vector<TextLine> Concat(std::vector<TextLine> a, const std::vector<TextLine>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A machine that only carries the names it is given, for the state list.
class NamedMachine : public StateMachine {
public:
    explicit NamedMachine(GameObject& owner) : StateMachine(owner) {}

protected:
    bool States(StateMachineEvent, MSG_Object*, int, int) override { return false; }
};

class ShellPanelText : public ShellWorld {
protected:
    std::vector<TextLine> Panel() const { return m_shell.PanelText(); }

    GameObject& AddObject(const char* name, bool withManager) {
        Database& database = Database::GetSingleton();
        auto* object = new GameObject(database.GetNewObjectID(), 1, name);
        database.Store(object);
        if (withManager) object->CreateStateMachineManager();
        return *object;
    }
    void AddNamedMachine(GameObject& object, StateMachineQueue queue, const char* state, const char* substate) {
        auto* machine = new NamedMachine(object);
        object.GetStateMachineManager()->PushStateMachine(machine, queue, true);
        machine->SetStateName(state);
        machine->SetSubstateName(substate);
    }
};

TEST_F(ShellPanelText, StartStateShowsSevenSettingsLinesAndTheHerosState) {
    EXPECT_EQ(Panel(), Concat(StartSettings(), Entry("Hero1:   STATE_Initialize", 85)));
}

// The workbench's lines come after everything else: the panel above them is
// today's, line for line and pixel for pixel.
TEST_F(ShellPanelText, ExtraLinesComeBelowTheStateListAndMoveNothing) {
    const std::vector<TextLine> panel = m_shell.PanelText({"Undo: 2   Redo: 0", "Pace: 8 nodes a frame"});
    EXPECT_EQ(panel, Concat(Concat(StartSettings(), Entry("Hero1:   STATE_Initialize", 85)),
                            {{"Undo: 2   Redo: 0", 5, 105, kBlack}, {"Pace: 8 nodes a frame", 5, 115, kBlack}}));
}

TEST_F(ShellPanelText, ALoadedMapIsNamedByItsFileOnTheFirstLine) {
    WallGrid grid(3, 4);
    Terrain::GetSingleton().LoadMap(grid, "maze64.map");
    std::vector<TextLine> expected = Concat(StartSettings(), Entry("Hero1:   STATE_Initialize", 85));
    expected[0].text = "Map:                     maze64.map";
    EXPECT_EQ(Panel(), expected);
}

TEST_F(ShellPanelText, EachButtonChangesItsOwnLineOnly) {
    struct Case {
        int id;
        int line;  // index in the settings block; -1: no line changes
        const char* text;
    };
    const Case cases[] = {
        {IDC_NEXT_MAP, 0, "Map Index:             1"},
        {IDC_TOGGLE_CAMERA, -1, ""},
        {IDC_TOGGLE_WEIGHT, 1, "Heuristic Weight: 1.01"},
        {IDC_TOGGLE_HEURISTIC, 2, "Heuristic Calc:       Cardinal/Intercardinal"},
        {IDC_TOGGLE_SMOOTHING, 3, "Smoothing:             On"},
        {IDC_TOGGLE_RUBBERBANDING, 4, "Rubberbanding:    On"},
        {IDC_TOGGLE_AGENT_SPEED, 5, "Agent Speed:         Jog"},
        {IDC_TOGGLE_SINGLE_STEP, 6, "Single Step:            Off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<TextLine> expected = StartSettings();
        if (c.line >= 0) expected[c.line].text = c.text;
        Press(c.id);
        EXPECT_EQ(Panel(), Concat(expected, Entry("Hero1:   STATE_Initialize", 85)));
        Press(c.id);  // back to the start for the next row
        if (c.id == IDC_NEXT_MAP) ShowMap(13);
        if (c.id == IDC_TOGGLE_WEIGHT) Press(c.id, 4);
        EXPECT_EQ(Panel(), Concat(StartSettings(), Entry("Hero1:   STATE_Initialize", 85)));
    }
}

TEST_F(ShellPanelText, FloydWarshallShowsFiveSettingsLinesAndMovesTheLaterOnesUpTwentyPixels) {
    Press(IDC_TOGGLE_SMOOTHING);
    Press(IDC_FLOYD_WARSHALL);
    const std::vector<TextLine> expected = {
        {"Map Index:             14", 5, 5, kBlack},
        {"Smoothing:             On", 5, 15, kBlack},
        {"Rubberbanding:    Off", 5, 25, kBlack},
        {"Agent Speed:         Walk", 5, 35, kBlack},
        {"Floyd-Warshall:            On", 5, 45, kBlack},
    };
    EXPECT_EQ(Panel(), Concat(expected, Entry("Hero1:   STATE_Initialize", 65)));
    // Twenty pixels higher than the same lines with the table off.
    Press(IDC_FLOYD_WARSHALL);
    const std::vector<TextLine> off = Panel();
    EXPECT_EQ(off[3].text, "Smoothing:             On");
    EXPECT_EQ(off[3].y - expected[1].y, 20);
    EXPECT_EQ(off[8].y - 65, 20);  // the state list too (its white line)
}

TEST_F(ShellPanelText, WeightLineAfterEachPressFromTheStart) {
    for (const char* text : {"Heuristic Weight: 1.01", "Heuristic Weight: 1.20", "Heuristic Weight: 1.50",
                             "Heuristic Weight: 2.00", "Heuristic Weight: 0.00", "Heuristic Weight: 1.00"}) {
        Press(IDC_TOGGLE_WEIGHT);
        EXPECT_EQ(Panel()[1].text, text);
    }
}

TEST_F(ShellPanelText, StateListFollowsTheAgentsState) {
    ClickDrawnCell(10, 10, test::WindowViewport(640, 480));
    EXPECT_EQ(Panel().back(), (TextLine{"Hero1:   STATE_MoveToGoal", 5, 85, kWhite}));
}

TEST_F(ShellPanelText, StateListShowsEveryObjectWithAQueueZeroMachineInListOrder) {
    AddObject("Crate", false);  // no manager: not listed
    GameObject& idle = AddObject("Idle", true);  // a manager with nothing on queue 0: not listed
    AddNamedMachine(idle, STATE_MACHINE_QUEUE_1, "STATE_Elsewhere", "");
    GameObject& scout = AddObject("Scout", true);
    AddNamedMachine(scout, STATE_MACHINE_QUEUE_0, "STATE_Patrol", "SUBSTATE_Look");
    GameObject& guard = AddObject("Guard", true);
    AddNamedMachine(guard, STATE_MACHINE_QUEUE_0, "STATE_Wait", "");

    std::vector<TextLine> expected = Concat(StartSettings(), Entry("Hero1:   STATE_Initialize", 85));
    // With a substate the shadow is the one at x 5 and the white line at x 4.
    expected.push_back({"Scout:   STATE_Patrol, SUBSTATE_Look", 5, 96, kBlack});
    expected.push_back({"Scout:   STATE_Patrol, SUBSTATE_Look", 4, 97, kWhite});
    expected = Concat(expected, Entry("Guard:   STATE_Wait", 109));
    EXPECT_EQ(Panel(), expected);
}

TEST(ShellPanelTextWithoutWorld, WithoutADatabaseOnlyTheSettingsAreShown) {
    ShellOptions options;
    options.g_iAgentSpeed = 1;
    options.g_iHeuristicCalc = 1;
    options.g_fHeuristicWeight = 1.5f;
    const std::vector<TextLine> panel = BuildPanelText(options, 7);
    ASSERT_EQ(panel.size(), 7u);
    EXPECT_EQ(panel[0].text, "Map Index:             7");
    EXPECT_EQ(panel[1].text, "Heuristic Weight: 1.50");
    EXPECT_EQ(panel[2].text, "Heuristic Calc:       Cardinal/Intercardinal");
    EXPECT_EQ(panel[5].text, "Agent Speed:         Jog");
}

}  // namespace
}  // namespace astar::front

namespace astar::front {
namespace {

// G cycles the planner: the hero's Movement gets each in turn, and the
// panel names it on a line of its own below the state list, leaving every
// other line where it was; with A* back, the panel is today's again.
TEST_F(ShellPanelText, GCyclesThePlannerAndItsLineComesBelowEverything) {
    const std::vector<TextLine> start = Concat(StartSettings(), Entry("Hero1:   STATE_Initialize", 85));
    ASSERT_EQ(Panel(), start);
    struct Case {
        PlannerKind planner;
        const char* line;  // empty: no planner line
    };
    for (const Case& c : {Case{PlannerKind::kJps, "Planner:                 JPS"},
                          Case{PlannerKind::kTheta, "Planner:                 Theta*"},
                          Case{PlannerKind::kDijkstra, "Planner:                 Dijkstra"},
                          Case{PlannerKind::kBestFirst, "Planner:                 Best-first"},
                          Case{PlannerKind::kJpsPlus, "Planner:                 JPS+ preprocessing the map (0 %): JPS plans"},
                          Case{PlannerKind::kSubgoalGraph,
                               "Planner:                 Subgoal graph preprocessing the map (0 %): JPS plans"},
                          Case{PlannerKind::kAStar, ""}}) {
        SCOPED_TRACE(PlannerName(c.planner));
        m_shell.OnKeyDown(Key::G);
        EXPECT_EQ(m_shell.GetOptions().planner, c.planner);
        EXPECT_EQ(HeroMovement().GetPlanner(), c.planner);
        std::vector<TextLine> expected = start;
        if (*c.line) expected.push_back({c.line, 5, 105, kBlack});
        EXPECT_EQ(Panel(), expected);
    }
}

// G picking jps+ starts its build at once; while it runs elsewhere the line
// says how far it is and that JPS plans; an edit starts another.
TEST_F(ShellPanelText, ThePlannerLineSaysWhileJpsPlusPreprocesses) {
    for (int press = 0; press < 5; ++press) m_shell.OnKeyDown(Key::G);
    ASSERT_EQ(m_preprocessJobs.size(), 1u);
    EXPECT_EQ(Panel().back(),
              (TextLine{"Planner:                 JPS+ preprocessing the map (0 %): JPS plans", 5, 105, kBlack}));
    m_preprocessJobs[0]();
    EXPECT_EQ(Panel().back(), (TextLine{"Planner:                 JPS+", 5, 105, kBlack}));
    GetTerrain().SetWall(3, 3, true);
    m_world.RunFrames(2);
    ASSERT_EQ(m_preprocessJobs.size(), 2u);
    EXPECT_EQ(Panel().back(),
              (TextLine{"Planner:                 JPS+ preprocessing the map (0 %): JPS plans", 5, 105, kBlack}));
}

TEST_F(ShellPanelText, ThePlannerLineSaysWhenADearerMapLeavesTheSearchToAStar) {
    m_shell.OnKeyDown(Key::G);
    GetTerrain().SetCost(3, 3, 4);
    EXPECT_EQ(Panel().back(), (TextLine{"Planner:                 JPS needs uniform costs: A* plans", 5, 105, kBlack}));
    m_shell.OnKeyDown(Key::G);
    EXPECT_EQ(Panel().back(), (TextLine{"Planner:                 Theta* needs uniform costs: A* plans", 5, 105, kBlack}));
    m_shell.OnKeyDown(Key::G);
    EXPECT_EQ(Panel().back(), (TextLine{"Planner:                 Dijkstra", 5, 105, kBlack}));
}

}  // namespace
}  // namespace astar::front

namespace astar::front {
namespace {

// On the input path (the command keys) G is taken bare and once a press:
// with a modifier, or repeated while held, it is not the planner key.
TEST_F(ShellPanelText, TheInputPathTakesABareGPressOnly) {
    CommandActions actions;
    BindShellCommands(actions, m_shell);
    CommandKeys keys(actions);
    struct Case {
        KeyEvent event;
        bool taken;
        PlannerKind after;
    };
    for (const Case& c : {Case{{Key::G, kModCtrl, true, false}, false, PlannerKind::kAStar},
                          Case{{Key::G, kModNone, false, false}, false, PlannerKind::kAStar},
                          Case{{Key::G, kModNone, true, true}, false, PlannerKind::kAStar},
                          Case{{Key::G, kModNone, true, false}, true, PlannerKind::kJps}}) {
        EXPECT_EQ(keys.OnKey(c.event), c.taken);
        EXPECT_EQ(HeroMovement().GetPlanner(), c.after);
    }
}

}  // namespace
}  // namespace astar::front
