#pragma once
// A crowd of heroes on the terrain in force, each with its own Agent and
// Movement, planning with the hero's A* under two rules:
//
// - The pool: the crowd owns a few SearchSpaces (CrowdRules::spaces). A
//   hero that needs a route waits in line (first come, first served) until
//   a space is free, then gets the space and its goal (MSG_SetGoal, as a
//   click gives it) and keeps the space until its search ends. Memory grows
//   with the pool, not with the heroes.
// - The budget: a frame's searches together expand at most
//   CrowdRules::frameBudget nodes. The budget is split evenly among the
//   searches under way, which take their turns in a ring: when the split
//   leaves a remainder, the search after the last frame's first gets the
//   first extra node. A share a search does not use is not passed on.
//   Single-step search is one hero's view of the same rule: the whole
//   budget is one node, for its one search.
//
// Every hero that stands without a route gets a new random goal in the
// largest region of connected floor, where the heroes are placed, so every
// goal is reachable. Call BeginFrame before each frame of the world and
// EndFrame after it. The crowd must end before its world; it ends its
// heroes' borrowing of its pool.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "path/grid_search.h"
#include "path/movement.h"
#include "path/search_space.h"
#include "terrain/floor_regions.h"
#include "world/object_id.h"

namespace astar {

class GameObject;

struct CrowdRules {
    int heroes = 100;
    int spaces = 4;             // searches under way at once
    long frameBudget = 12288;   // expansions a frame, all searches together
    uint32_t seed = 1;
};

// What one frame did.
struct CrowdFrame {
    long expansions = 0;  // nodes expanded by all searches
    int searching = 0;    // searches under way at the frame's start
    int waiting = 0;      // heroes in line for a space at the frame's start
    long messages = 0;    // goals sent and arrivals reported
    long routes = 0;      // searches that ended in the frame
};

// A finished search: where the hero stood when it got its goal, the goal,
// and the cell route (empty when none was found).
struct CrowdRoute {
    objectID hero = INVALID_OBJECT_ID;
    GridCoord start = kNoCell;
    GridCoord goal = kNoCell;
    std::vector<GridCoord> cells;
};

class Crowd : private SearchTurns {
public:
    // Makes the heroes on random floor cells of the largest region of the
    // terrain in force (a live world's). A map without floor gets none.
    explicit Crowd(const CrowdRules& rules);
    ~Crowd() override;
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // Before a frame: frees the spaces of ended searches, hands free spaces
    // and goals to the heroes in line, and shares out the frame's budget.
    void BeginFrame();
    // After the frame: counts what it did.
    void EndFrame();

    const CrowdRules& GetRules() const { return m_rules; }
    const CrowdFrame& GetLastFrame() const { return m_last; }
    int GetHeroCount() const { return static_cast<int>(m_heroes.size()); }
    objectID GetHeroID(int index) const { return m_heroes[static_cast<size_t>(index)].id; }
    long GetRoutesPlanned() const { return m_routesPlanned; }
    long GetRoutesFound() const { return m_routesFound; }
    // Called for every ended search.
    void SetRouteObserver(std::function<void(const CrowdRoute&)> observer) { m_observer = std::move(observer); }

private:
    struct Hero {
        objectID id = INVALID_OBJECT_ID;
        Movement* movement = nullptr;
        int space = -1;          // the pool's space it searches in, or -1
        bool walking = false;    // has a route it has not walked to its end
        GridCoord start = kNoCell;
        GridCoord goal = kNoCell;
    };

    long Grant(const Movement& movement) override;
    void Spent(const Movement& movement, long expansions) override;
    void EndSearch(Hero& hero);
    GridCoord RandomFloorCell();

    CrowdRules m_rules;
    FloorRegions m_regions;
    int m_region = FloorRegions::kNoRegion;
    std::vector<GridCoord> m_floor;  // the region's cells
    std::mt19937 m_random;
    std::vector<Hero> m_heroes;
    std::vector<std::unique_ptr<SearchSpace>> m_spaces;
    std::vector<int> m_holder;       // per space: the hero searching in it, or -1
    std::vector<long> m_grant;       // per space: expansions left to grant this frame
    std::vector<int> m_line;         // heroes waiting for a space, first first
    size_t m_lineFront = 0;
    std::vector<char> m_inLine;
    int m_ringStart = 0;             // the space whose search goes first in the split
    CrowdFrame m_frame;
    CrowdFrame m_last;
    long m_routesPlanned = 0;
    long m_routesFound = 0;
    std::function<void(const CrowdRoute&)> m_observer;
};

}  // namespace astar
