/*
 * Runs many heroes through a few search spaces and one node budget per frame. The constructor
 * finds the largest floor region, places the heroes there and puts them all in line. BeginFrame
 * keeps a fixed order: collect ended searches, queue heroes without a route, hand out free spaces
 * with goals, then split the budget over the spaces held. Grant and Spent, reached through the
 * SearchTurns pointer given to each Movement, draw on that split and count its use; EndFrame
 * publishes the counts. m_holder and m_grant are indexed by space, m_inLine by hero, and m_line
 * holds hero indices.
 */
#include "agent/crowd.h"

#include <algorithm>
#include <string>

#include "agent/agent.h"
#include "fsm/state_machine_manager.h"
#include "terrain/terrain.h"
#include "world/body.h"
#include "world/database.h"
#include "world/game_object.h"

namespace astar {
namespace {

constexpr unsigned int kHeroType = 8;  // the demo hero's object type

GridCoord CellOf(const GameObject& object) {
    // An object without a body keeps kNoCell, which then becomes the start reported to the route
    // observer.
    GridCoord cell = kNoCell;
    if (const Body* body = object.GetBody())
        Terrain::GetSingleton().GetRowColumn(body->GetPos(), &cell.row, &cell.col);
    return cell;
}

}  // namespace

Crowd::Crowd(const CrowdRules& rules) : m_rules(rules), m_random(rules.seed) {
    m_rules.heroes = std::max(0, m_rules.heroes);
    // At least one space keeps m_holder non-empty; BeginFrame takes remainders by its size.
    m_rules.spaces = std::max(1, m_rules.spaces);
    m_rules.frameBudget = std::max<long>(1, m_rules.frameBudget);
    const Terrain& terrain = Terrain::GetSingleton();
    m_regions = FloorRegions(terrain);
    m_region = m_regions.GetLargestRegion();
    if (m_region != FloorRegions::kNoRegion) {
        for (int row = 0; row < terrain.GetRows(); ++row)
            for (int col = 0; col < terrain.GetColumns(); ++col)
                if (m_regions.GetRegion(GridCoord{row, col}) == m_region) m_floor.push_back(GridCoord{row, col});
    }
    m_spaces.resize(static_cast<size_t>(m_rules.spaces));
    for (auto& space : m_spaces) space = std::make_unique<SearchSpace>();
    m_holder.assign(m_spaces.size(), -1);
    m_grant.assign(m_spaces.size(), 0);
    // The per-space arrays are already sized here, so BeginFrame still runs on a map without floor
    // and finds no hero to serve.
    if (m_floor.empty()) return;

    Database& database = Database::GetSingleton();
    for (int i = 0; i < m_rules.heroes; ++i) {
        const std::string name = "Crowd" + std::to_string(i + 1);
        auto* object = new GameObject(database.GetNewObjectID(), kHeroType, name.c_str());
        const GridCoord cell = RandomFloorCell();
        object->CreateBody(100, terrain.GetCoordinates(cell.row, cell.col));
        object->CreateMovement();
        if (!database.Store(object)) {
            // A refused object gets no Hero entry, so GetHeroCount can be lower than the number of
            // heroes in the rules.
            delete object;
            continue;
        }
        object->CreateStateMachineManager();
        object->GetStateMachineManager()->PushStateMachine(new Agent(*object), STATE_MACHINE_QUEUE_0, true);
        object->GetMovement()->SetSearchTurns(this);
        Hero hero;
        hero.id = object->GetID();
        hero.movement = object->GetMovement();
        m_heroes.push_back(hero);
    }
    m_inLine.assign(m_heroes.size(), 1);
    for (size_t i = 0; i < m_heroes.size(); ++i) m_line.push_back(static_cast<int>(i));
}

Crowd::~Crowd() {
    if (!Database::HasSingleton()) return;
    const Database& database = Database::GetSingleton();
    for (const Hero& hero : m_heroes) {
        const GameObject* object = database.Find(hero.id);
        // The stored pointer is followed only if the database still has the hero's object with
        // that same Movement; otherwise it may dangle.
        if (!object || object->GetMovement() != hero.movement) continue;
        hero.movement->SetSearchTurns(nullptr);
        hero.movement->UseSearchSpace(nullptr);
    }
}

GridCoord Crowd::RandomFloorCell() {
    // Needs a non-empty m_floor: with size 0 the upper bound would wrap round to the largest
    // size_t. Placement and goals draw from the same generator, so one extra draw shifts every
    // later pick.
    std::uniform_int_distribution<size_t> pick(0, m_floor.size() - 1);
    return m_floor[pick(m_random)];
}

// Needs a hero that holds a space, since hero.space is used as an index. An empty path leaves
// walking false, so BeginFrame's next loop queues the hero in the same call.
void Crowd::EndSearch(Hero& hero) {
    m_holder[static_cast<size_t>(hero.space)] = -1;
    hero.space = -1;
    ++m_routesPlanned;
    ++m_frame.routes;
    const std::vector<GridCoord>& cells = hero.movement->GetRouteCells();
    hero.walking = !hero.movement->GetPath().empty();
    if (!cells.empty()) ++m_routesFound;
    if (m_observer) m_observer(CrowdRoute{hero.id, hero.start, hero.goal, cells});
}

void Crowd::BeginFrame() {
    // Cleared first because EndSearch adds to m_frame.routes; a search that ended during the last
    // frame is therefore counted in this one.
    m_frame = CrowdFrame{};
    // Searches that ended in the last frame give their spaces back.
    for (size_t k = 0; k < m_holder.size(); ++k) {
        if (m_holder[k] < 0) continue;
        Hero& hero = m_heroes[static_cast<size_t>(m_holder[k])];
        if (hero.movement->GetMode() != MOVE_Searching) EndSearch(hero);
    }
    // Heroes without a route join the line: those that walked to the end
    // (MSG_Arrived) and those whose search found none (MSG_Arrived at once).
    for (size_t i = 0; i < m_heroes.size(); ++i) {
        Hero& hero = m_heroes[i];
        if (m_inLine[i] || hero.space >= 0) continue;
        if (hero.walking && !hero.movement->GetPath().empty()) continue;
        hero.walking = false;
        ++m_frame.messages;  // the arrival
        m_inLine[i] = 1;
        m_line.push_back(static_cast<int>(i));
    }
    // Free spaces go to the heroes first in line, with a goal each.
    Database& database = Database::GetSingleton();
    for (size_t k = 0; k < m_holder.size() && m_lineFront < m_line.size(); ++k) {
        // A loop rather than a single test: when a hero's object is gone, the space stays free and
        // the next in line gets it.
        while (m_holder[k] < 0 && m_lineFront < m_line.size()) {
            const int index = m_line[m_lineFront++];
            Hero& hero = m_heroes[static_cast<size_t>(index)];
            m_inLine[static_cast<size_t>(index)] = 0;
            GameObject* object = database.Find(hero.id);
            if (!object) continue;
            hero.start = CellOf(*object);
            hero.goal = RandomFloorCell();
            // The limit ends the loop on a one-cell floor, where start and goal cannot differ; the
            // goal may then equal the start.
            for (int tries = 0; tries < 8 && hero.goal == hero.start; ++tries) hero.goal = RandomFloorCell();
            // The space is lent before the goal is sent, because the Agent's handling of
            // MSG_SetGoal passes the goal to the Movement.
            hero.movement->UseSearchSpace(m_spaces[k].get());
            hero.space = static_cast<int>(k);
            m_holder[k] = index;
            const Terrain& terrain = Terrain::GetSingleton();
            database.SendMsgToObject(object, MSG_SetGoal, MSG_Data(terrain.GetCoordinates(hero.goal.row, hero.goal.col)));
            ++m_frame.messages;
        }
    }
    // Heroes are taken by advancing m_lineFront, not by erasing, so the vector is emptied only
    // once nobody waits.
    if (m_lineFront == m_line.size()) {
        m_line.clear();
        m_lineFront = 0;
    }
    // The frame's budget, split evenly among the searches under way, the
    // remainder's extra nodes to the first in this frame's turn.
    std::vector<size_t> turn;
    for (size_t i = 0; i < m_holder.size(); ++i) {
        const size_t k = (static_cast<size_t>(m_ringStart) + i) % m_holder.size();
        // Clearing every grant keeps a share left over from the last frame from being carried into
        // this one.
        m_grant[k] = 0;
        if (m_holder[k] >= 0) turn.push_back(k);
    }
    if (!turn.empty()) {
        const long share = m_rules.frameBudget / static_cast<long>(turn.size());
        const long extra = m_rules.frameBudget % static_cast<long>(turn.size());
        // Budget 10, four searches, m_ringStart 1: the turn is 1, 2, 3, 0, share is 2 and extra is
        // 2, so spaces 1 and 2 get 3 nodes, 3 and 0 get 2, and the next ring starts at 2. With
        // fewer nodes than searches, the later ones get 0 this frame.
        for (size_t i = 0; i < turn.size(); ++i) m_grant[turn[i]] = share + (static_cast<long>(i) < extra ? 1 : 0);
        m_ringStart = static_cast<int>((turn.front() + 1) % m_holder.size());
    }
    m_frame.searching = static_cast<int>(turn.size());
    m_frame.waiting = static_cast<int>(m_line.size() - m_lineFront);
}

void Crowd::EndFrame() { m_last = m_frame; }

// Finds the space by the Movement's address. A second call in the same frame returns 0, as the
// first took the whole share.
long Crowd::Grant(const Movement& movement) {
    for (size_t k = 0; k < m_holder.size(); ++k) {
        if (m_holder[k] < 0 || m_heroes[static_cast<size_t>(m_holder[k])].movement != &movement) continue;
        const long granted = m_grant[k];
        m_grant[k] = 0;  // one step a frame
        return granted;
    }
    return 0;  // no space: it waits in line
}

void Crowd::Spent(const Movement&, long expansions) { m_frame.expansions += expansions; }

}  // namespace astar
