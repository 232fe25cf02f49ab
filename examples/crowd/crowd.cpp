// crowd: a warehouse of porters, written with the Tarnwick state machine
// framework and planners and run headless for a fixed number of frames.
//
// Every porter is a game object with a state machine: it rests, asks the
// dispatcher for a route to a random shelf, walks the route a cell a frame,
// and rests again. The dispatcher, one more object with a machine, plans
// the routes with a small pool of planners (three searches, however many
// porters ask) and slices their work across frames with Start and Step: all
// its searches together expand at most a budget of nodes a frame, shared
// evenly among the searches under way. The debug log is filtered to one
// porter's routes, which the program prints; the other records cost nothing.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <tarnwick/core/debug_output.h>
#include <tarnwick/core/version.h>
#include <tarnwick/fsm/debug_log.h>
#include <tarnwick/fsm/state_machine_language.h>
#include <tarnwick/fsm/state_machine_manager.h>
#include <tarnwick/path/planners.h>
#include <tarnwick/path/wall_grid.h>
#include <tarnwick/world/database.h>
#include <tarnwick/world/frame_driver.h>

using namespace astar;

constexpr MSG_Name MSG_WantRoute = ProgramMessageName(0);   // int payload: the porter's number
constexpr MSG_Name MSG_RouteReady = ProgramMessageName(1);  // the porter's route is in its record

constexpr int kPorters = 200;
constexpr int kPlannerPool = 3;
constexpr long kFrameBudget = 600;  // expansions a frame, all searches together
constexpr int kMapSize = 48;

// The game's own record of a porter, beside its game object.
struct PorterRecord {
    objectID id = INVALID_OBJECT_ID;
    GridCoord cell;
    GridCoord goal;
    std::vector<GridCoord> route;
    size_t step = 0;
    int trips = 0;
};

std::vector<PorterRecord> g_porters;
objectID g_dispatcher = INVALID_OBJECT_ID;

// The program's own random numbers, the same on every machine.
uint32_t g_seed = 12345;
int NextRandom(int below) {
    g_seed = g_seed * 1664525u + 1013904223u;
    return static_cast<int>((g_seed >> 8) % static_cast<uint32_t>(below));
}

// Rooms of 8 x 8 cells with a door in every wall between them.
WallGrid MakeWarehouse() {
    WallGrid grid(kMapSize, kMapSize);
    for (int row = 0; row < kMapSize; ++row)
        for (int col = 0; col < kMapSize; ++col) {
            const bool wall = (row % 8 == 7 && col % 8 != 3) || (col % 8 == 7 && row % 8 != 4);
            grid.SetWall(row, col, wall);
        }
    return grid;
}

GridCoord RandomFloor(const WallGrid& grid) {
    for (;;) {
        const GridCoord cell{NextRandom(kMapSize), NextRandom(kMapSize)};
        if (!grid.IsWall(cell.row, cell.col)) return cell;
    }
}

const WallGrid& Warehouse() {
    static const WallGrid grid = MakeWarehouse();
    return grid;
}

class Porter : public StateMachine {
public:
    enum { STATE_Rest, STATE_Ask, STATE_Walk };
    Porter(GameObject& owner, int number) : StateMachine(owner), m_number(number) {}

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
        PorterRecord& me = g_porters[static_cast<size_t>(m_number)];
        BeginStateMachine

            DeclareState(STATE_Rest)
                OnEnter
                    ChangeStateDelayed(0.05f * static_cast<float>(1 + m_number % 5), STATE_Ask);

            DeclareState(STATE_Ask)
                OnEnter
                    me.goal = RandomFloor(Warehouse());
                    SendMsg(MSG_WantRoute, g_dispatcher, MSG_Data(int{m_number}));
                OnMsg(MSG_RouteReady)
                    ChangeState(me.route.empty() ? STATE_Rest : STATE_Walk);

            DeclareState(STATE_Walk)
                OnEnter
                    me.step = 0;
                OnUpdate
                    if (me.step + 1 < me.route.size()) {
                        me.cell = me.route[++me.step];
                    } else {
                        ++me.trips;
                        ChangeState(STATE_Rest);
                    }

        EndStateMachine
    }

private:
    int m_number;
};

// Plans the porters' routes, a few at a time, sliced across frames.
class Dispatcher : public StateMachine {
public:
    enum { STATE_Work };
    explicit Dispatcher(GameObject& owner) : StateMachine(owner) {
        for (int i = 0; i < kPlannerPool; ++i) m_pool.push_back({std::make_unique<Planners<WallGrid>>(Warehouse()), -1});
    }

    long GetRoutes() const { return m_routes; }
    long GetLargestFrame() const { return m_largestFrame; }

protected:
    bool States(StateMachineEvent event, MSG_Object* msg, int state, int substate) override {
        BeginStateMachine

            DeclareState(STATE_Work)
                OnMsg(MSG_WantRoute)
                    m_line.push_back(msg->GetIntData());
                OnUpdate
                    PlanThisFrame();

        EndStateMachine
    }

private:
    struct Slot {
        std::unique_ptr<Planners<WallGrid>> planners;
        int porter;  // the porter whose route it plans, or -1
    };

    void PlanThisFrame() {
        // Free planners take the porters first in line.
        for (Slot& slot : m_pool) {
            if (slot.porter >= 0 || m_line.empty()) continue;
            slot.porter = m_line.front();
            m_line.pop_front();
            const PorterRecord& porter = g_porters[static_cast<size_t>(slot.porter)];
            slot.planners->Start(PlannerKind::kAStar, porter.cell, porter.goal);
        }
        const long busy = std::count_if(m_pool.begin(), m_pool.end(), [](const Slot& s) { return s.porter >= 0; });
        if (busy == 0) return;
        // The frame's budget, shared evenly: no frame waits for a long search.
        long expanded = 0;
        for (Slot& slot : m_pool) {
            if (slot.porter < 0) continue;
            const long before = slot.planners->GetCounts().expansions;
            slot.planners->Step(NoPainter(), kFrameBudget / busy);
            expanded += slot.planners->GetCounts().expansions - before;
            if (!slot.planners->IsFinished()) continue;
            PorterRecord& porter = g_porters[static_cast<size_t>(slot.porter)];
            porter.route = slot.planners->Result().cells;
            ++m_routes;
            SendMsg(MSG_RouteReady, porter.id);
            slot.porter = -1;
        }
        m_largestFrame = std::max(m_largestFrame, expanded);
    }

    std::vector<Slot> m_pool;
    std::deque<int> m_line;
    long m_routes = 0;
    long m_largestFrame = 0;
};

int main() {
    const char* const names[] = {"MSG_WantRoute", "MSG_RouteReady"};
    RegisterMessageNames(MSG_WantRoute, names, 2);
    SetDebugOutputSink([](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); });
    std::printf("crowd, Tarnwick %s\n", kVersion);
    {
        HeadlessWorld world(/*makeHero=*/false);
        Database& database = Database::GetSingleton();
        GameObject* office = database.CreateObject(1, "Dispatcher");
        auto* dispatcher = new Dispatcher(*office);
        office->GetStateMachineManager()->PushStateMachine(dispatcher, STATE_MACHINE_QUEUE_0, true);
        g_dispatcher = office->GetID();

        g_porters.resize(kPorters);
        std::vector<GameObject*> porters;
        for (int i = 0; i < kPorters; ++i) {
            porters.push_back(database.CreateObject(2, ("Porter" + std::to_string(i + 1)).c_str()));
            g_porters[static_cast<size_t>(i)].id = porters.back()->GetID();
            g_porters[static_cast<size_t>(i)].cell = RandomFloor(Warehouse());
        }
        // One porter's routes as the log records them, kept and printed;
        // everything else is dropped before it is formatted.
        DebugLogFilter filter;
        filter.object = g_porters[0].id;
        filter.event = "MSG_RouteReady";
        DebugLog::GetSingleton().SetFilter(filter);
        DebugLog::GetSingleton().SetCapacity(50);
        for (int i = 0; i < kPorters; ++i)
            porters[static_cast<size_t>(i)]->GetStateMachineManager()->PushStateMachine(
                new Porter(*porters[static_cast<size_t>(i)], i), STATE_MACHINE_QUEUE_0, true);

        world.RunFrames(600);  // ten seconds of game time

        int trips = 0;
        for (const PorterRecord& porter : g_porters) trips += porter.trips;
        std::printf("%d porters made %d trips; %ld routes planned by %d planners,\n", kPorters, trips,
                    dispatcher->GetRoutes(), kPlannerPool);
        std::printf("at most %ld expansions a frame (budget %ld)\n", dispatcher->GetLargestFrame(), kFrameBudget);
    }
    return 0;
}
