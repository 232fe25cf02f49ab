/*
 * Answers route queries on a grid through a sparse graph of corner cells built beforehand.
 * Preprocess picks those subgoals, measures how far straight lines run free, links the subgoals
 * that reach each other directly and ranks them into a hierarchy of upward arcs, from which the
 * hub labels and the reach cache are optionally made. A query is Start, then Solve: it finds the
 * subgoals near both ends, joins them by labels or, without labels, by a two-sided search, and
 * unpacks the chain into cells. Queries write to member buffers, so one object serves one query at
 * a time.
 */
#include "path/subgoal_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace astar {

namespace {
constexpr double kDiagonal = 1.4142135623730951;
// Stands for "no route". Solve tests for it with ==, which works because adding a finite cost to
// infinity or taking a minimum of infinities leaves it unchanged.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kSlack = 1e-9;  // costs are sums of 1 and sqrt(2): equal ones may differ in the last bits
// Even directions are straight and odd ones diagonal, which the loops that step by 2 rely on. Half
// an even direction is its slot among a cell's four clearances, so reordering these tables breaks
// ComputeClearances and the line pairs chosen in Explore and DirectCost.
constexpr int kRowStep[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int kColStep[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// A witness search of the contraction settles at most this many subgoals:
// beyond, the shortcut is added (never wrong, only one arc more).
constexpr int kWitnessSettleLimit = 200;
// Hub labels are kept up to this many entries (16 bytes each, held twice
// while they are sorted by subgoal: 96 MB at most), and built only for
// graphs of at most so many subgoals (beyond, their labels grow past the
// budget and the build would be wasted).
constexpr size_t kLabelEntryLimit = size_t{3} << 20;
constexpr size_t kLabelSubgoalLimit = 32768;
// The cells' subgoals are kept up to this many (2 bytes each: 32 MB), for
// graphs whose subgoal numbers fit those 2 bytes.
constexpr size_t kReachEntryLimit = size_t{16} << 20;
// With at most 65536 subgoals the largest number is 65535, which still fits the uint16_t entries
// of the cache.
constexpr size_t kReachSubgoalLimit = size_t{1} << 16;

// Index along a line from `origin` in a straight direction at which
// `target` lies (1 and on), or 0 when it is not on that side of the line.
int IndexOnLine(GridCoord origin, int direction, GridCoord target) {
    // Only even directions make sense here, since one of the two steps must be zero. From (4, 2)
    // in direction 2, the target (4, 7) gives 5; in direction 6 the product is negative and the
    // result is 0. The origin itself also gives 0, so callers test for more than 0.
    const int dr = kRowStep[direction], dc = kColStep[direction];
    if (dr == 0) return target.row == origin.row && (target.col - origin.col) * dc > 0 ? std::abs(target.col - origin.col) : 0;
    return target.col == origin.col && (target.row - origin.row) * dr > 0 ? std::abs(target.row - origin.row) : 0;
}
// Of the contraction's time, the share its first ordering takes.
constexpr double kOrderShare = 0.1;
}  // namespace

// The stages' shares of a build's time, as measured on the benchmark maps.
constexpr double kEdgesBegin = 0.02, kContractionBegin = 0.08, kLabelsBegin = 0.85, kReachBegin = 0.95;

// The order of the stages matters: clearances stop at subgoals, walks read the clearances, the
// hierarchy needs the finished edges, and labels are made from the hierarchy's upward arcs. A
// second call replaces the earlier graph and resets the query buffers, so a query that was started
// before it must be started again.
void SubgoalGraph::Preprocess(int rows, int columns, const std::vector<uint8_t>& blocked, PreprocessProgress* progress) {
    const auto began = std::chrono::steady_clock::now();
    m_rows = rows > 0 && columns > 0 ? rows : 0;
    m_columns = m_rows > 0 ? columns : 0;
    m_blocked = blocked;
    // Cells that the given vector does not cover count as blocked, and surplus ones are cut off,
    // so every later index into m_blocked stays within rows times columns.
    m_blocked.resize(static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns), 1);
    FindSubgoals();
    m_subgoalCoords.clear();
    m_subgoalCoords.reserve(m_subgoalCells.size());
    for (int32_t index : m_subgoalCells) m_subgoalCoords.push_back(CellOf(index));
    ComputeClearances();
    const ProgressStage edges(progress, kEdgesBegin, kContractionBegin);
    edges.Set(0.0);

    // The edges: every subgoal's walk, each pair kept once.
    std::vector<std::vector<Arc>> graph(m_subgoalCells.size());
    for (size_t subgoal = 0; subgoal < m_subgoalCells.size(); ++subgoal) {
        Explore(m_subgoalCells[subgoal], -1, [&](int32_t other, double cost) {
            if (other == static_cast<int32_t>(subgoal)) return;
            // A middle of -1 marks an original edge, as opposed to a shortcut. Both directions are
            // stored at once, so the lists are symmetric even if only one of the two walks reports
            // the pair; BuildHierarchy depends on that when it removes arcs.
            graph[subgoal].push_back(Arc{other, -1, cost});
            graph[static_cast<size_t>(other)].push_back(Arc{static_cast<int32_t>(subgoal), -1, cost});
        });
        if (subgoal % 64 == 0) edges.Set(static_cast<double>(subgoal) / static_cast<double>(graph.size()));
    }
    m_edges.clear();
    for (size_t subgoal = 0; subgoal < graph.size(); ++subgoal) {
        std::vector<Arc>& arcs = graph[subgoal];
        std::sort(arcs.begin(), arcs.end(), [](const Arc& a, const Arc& b) { return a.to < b.to; });
        // A pair found from both ends appears twice in each list. Both copies carry the octile
        // cost, worked out by the same operations, so it does not matter which one is kept.
        arcs.erase(std::unique(arcs.begin(), arcs.end(), [](const Arc& a, const Arc& b) { return a.to == b.to; }),
                   arcs.end());
        for (const Arc& arc : arcs)
            if (arc.to > static_cast<int32_t>(subgoal)) m_edges.push_back(Edge{static_cast<int32_t>(subgoal), arc.to});
    }
    BuildHierarchy(graph, ProgressStage(progress, kContractionBegin, kLabelsBegin));
    BuildLabels(ProgressStage(progress, kLabelsBegin, kReachBegin));
    BuildReachCache(ProgressStage(progress, kReachBegin, 1.0));
    // JoinByLabels expects every entry to be infinite when it begins and puts them back before it
    // returns. Without labels the array is not used and stays empty.
    m_hubCost.assign(m_label.empty() ? 0 : m_subgoalCells.size(), kInfinity);

    // Stamps start at 0 and Solve raises m_query before it reads them, so no fresh label can pass
    // for one written by a query.
    m_labels.assign(m_subgoalCells.size(), Label{{0, 0}, {-1, -1}, {0, 0}, {0, 0}});
    m_query = 0;
    m_figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    m_figures.bytes = m_blocked.capacity() + m_subgoalOf.capacity() * sizeof(int32_t) +
                      m_subgoalCells.capacity() * sizeof(int32_t) + m_clearance.capacity() * sizeof(uint16_t) +
                      m_edges.capacity() * sizeof(Edge) + m_rank.capacity() * sizeof(int32_t) +
                      m_upFirst.capacity() * sizeof(uint32_t) + m_up.capacity() * sizeof(Arc) +
                      m_labels.capacity() * sizeof(Label) + m_labelFirst.capacity() * sizeof(uint32_t) +
                      m_label.capacity() * sizeof(HubEntry) + m_hubCost.capacity() * sizeof(double) +
                      m_reachFirst.capacity() * sizeof(uint32_t) + m_reach.capacity() * sizeof(uint16_t) +
                      m_subgoalCoords.capacity() * sizeof(GridCoord);
    if (progress) progress->Done();
}


// A subgoal is a floor cell diagonal to a wall where both cells beside that diagonal are floor,
// the place where a shortest route bends. A single wall at (2, 2) in open ground makes (1, 1), (1,
// 3), (3, 1) and (3, 3) subgoals, but not (1, 2), whose diagonal cells are all open. Subgoals are
// numbered in row order, and m_subgoalOf holds -1 for every other cell.
void SubgoalGraph::FindSubgoals() {
    m_subgoalOf.assign(m_blocked.size(), -1);
    m_subgoalCells.clear();
    for (int row = 0; row < m_rows; ++row) {
        for (int col = 0; col < m_columns; ++col) {
            if (!IsOpen(row, col)) continue;
            bool corner = false;
            for (int direction = 1; direction < 8 && !corner; direction += 2) {
                const int nr = row + kRowStep[direction], nc = col + kColStep[direction];
                // The casts fold both bounds into one comparison: a row of -1 becomes a huge
                // unsigned number and fails the test like a row past the end.
                const bool inside = static_cast<unsigned>(nr) < static_cast<unsigned>(m_rows) &&
                                    static_cast<unsigned>(nc) < static_cast<unsigned>(m_columns);
                corner = inside && !IsOpen(nr, nc) && IsOpen(nr, col) && IsOpen(row, nc);
            }
            if (!corner) continue;
            m_subgoalOf[static_cast<size_t>(IndexOf(row, col))] = static_cast<int32_t>(m_subgoalCells.size());
            m_subgoalCells.push_back(IndexOf(row, col));
        }
    }
}

// For each cell and straight direction, counts the steps that can be taken before the next cell is
// a wall, the edge or a subgoal. With a subgoal at column 5 of an open row, column 4 gets 0 to the
// right, column 3 gets 1 and column 0 gets 4, so the subgoal lies at clearance + 1.
void SubgoalGraph::ComputeClearances() {
    m_clearance.assign(m_blocked.size() * 4, 0);
    for (int direction = 0; direction < 8; direction += 2) {
        const int dr = kRowStep[direction], dc = kColStep[direction];
        // Scans against the direction, from the far end back, so that the neighbour's count is
        // final before the cell that builds on it is reached. For direction 4 (row + 1) that means
        // the bottom row first.
        const int rowFirst = dr > 0 ? m_rows - 1 : 0, rowEnd = dr > 0 ? -1 : m_rows, rowStep = dr > 0 ? -1 : 1;
        const int colFirst = dc > 0 ? m_columns - 1 : 0, colEnd = dc > 0 ? -1 : m_columns, colStep = dc > 0 ? -1 : 1;
        for (int row = rowFirst; row != rowEnd; row += rowStep) {
            for (int col = colFirst; col != colEnd; col += colStep) {
                const int nr = row + dr, nc = col + dc;
                // The count stays 0 when the next cell is a subgoal, not just when it is closed.
                // That is what makes callers look at the cell after the free ones.
                if (!IsOpen(row, col) || !IsOpen(nr, nc) || SubgoalAt(nr, nc) >= 0) continue;
                const size_t next = static_cast<size_t>(IndexOf(nr, nc)) * 4 + static_cast<size_t>(direction / 2);
                const uint16_t further = m_clearance[next];
                // The count sticks at 65535 instead of wrapping round to 0.
                m_clearance[static_cast<size_t>(IndexOf(row, col)) * 4 + static_cast<size_t>(direction / 2)] =
                    static_cast<uint16_t>(further == UINT16_MAX ? further : further + 1);
            }
        }
    }
}

// Calls reached(subgoal, cost) for subgoals that can be reached by diagonal steps followed by
// straight ones without passing another subgoal, and returns the cost of going to target the same
// way, or -1. A target of -1 asks for the subgoals only. The cost handed over is the octile
// distance, which lets Solve recompute it from coordinates.
template <class Reach>
double SubgoalGraph::Explore(int32_t from, int32_t target, Reach&& reached) const {
    const GridCoord origin = CellOf(from);
    const GridCoord goal = target >= 0 ? CellOf(target) : kNoCell;
    double direct = -1.0;
    // Straight: up to the first subgoal on each line.
    for (int direction = 0; direction < 8; direction += 2) {
        const int free = Clearance(from, direction);
        const int stopRow = origin.row + kRowStep[direction] * (free + 1);
        const int stopCol = origin.col + kColStep[direction] * (free + 1);
        const int32_t subgoal = SubgoalAt(stopRow, stopCol);
        if (subgoal >= 0) reached(subgoal, static_cast<double>(free + 1));
        if (target >= 0) {
            const int at = IndexOnLine(origin, direction, goal);
            // A target that is a subgoal lies at free + 1 and is not reported as direct here; it
            // arrives through reached instead.
            if (at > 0 && at <= free) direct = at;
        }
    }
    // Diagonal, and from every cell on the way straight along both of its
    // components, no further than the line before went: what lies beyond
    // is reached more directly through the subgoal that ended that line.
    for (int direction = 1; direction < 8; direction += 2) {
        const int dr = kRowStep[direction], dc = kColStep[direction];
        const int lines[2] = {dc > 0 ? 2 : 6, dr < 0 ? 0 : 4};
        // The reach of the two component lines from the origin. It can only shrink as the diagonal
        // goes on, which keeps the walk from reporting subgoals that lie behind an obstacle
        // already met.
        int bound[2] = {Clearance(from, lines[0]), Clearance(from, lines[1])};
        int row = origin.row, col = origin.col;
        for (int steps = 1;; ++steps) {
            // A diagonal step needs both cells beside it open as well as the one it enters, so
            // routes do not cut wall corners.
            if (!IsOpen(row, col + dc) || !IsOpen(row + dr, col) || !IsOpen(row + dr, col + dc)) break;
            row += dr;
            col += dc;
            const double cost = kDiagonal * steps;
            const int32_t here = IndexOf(row, col);
            if (here == target) direct = cost;
            const int32_t subgoal = m_subgoalOf[static_cast<size_t>(here)];
            if (subgoal >= 0) {
                reached(subgoal, cost);
                break;
            }
            for (int k = 0; k < 2; ++k) {
                const int free = Clearance(here, lines[k]);
                // With a bound of 4 and 2 free cells, the cell at 3 is looked at and the bound
                // drops to 2. On the next diagonal cell, again with 2 free, 3 exceeds the bound
                // and the line is skipped.
                if (free + 1 <= bound[k]) {
                    const int32_t stop =
                        SubgoalAt(row + kRowStep[lines[k]] * (free + 1), col + kColStep[lines[k]] * (free + 1));
                    if (stop >= 0) reached(stop, cost + (free + 1));
                }
                if (free < bound[k]) bound[k] = free;
                if (target >= 0) {
                    // Tested after the bound was lowered, so the target counts as direct only
                    // within the narrowed reach. DirectCost must apply the same rule.
                    const int at = IndexOnLine(GridCoord{row, col}, lines[k], goal);
                    if (at > 0 && at <= bound[k]) direct = cost + at;
                }
            }
        }
    }
    return direct;
}

// Gives what Explore returns for a target, without visiting the other directions: Solve needs it
// when the reach cache has already supplied the subgoals. Two equal cells give -1, but Solve deals
// with those before it asks.
double SubgoalGraph::DirectCost(int32_t from, int32_t target) const {
    const GridCoord origin = CellOf(from), goal = CellOf(target);
    const int rows = goal.row - origin.row, cols = goal.col - origin.col;
    if (rows == 0 || cols == 0) {  // on a straight line: only that line can meet it
        for (int direction = 0; direction < 8; direction += 2) {
            const int at = IndexOnLine(origin, direction, goal);
            if (at > 0) return at <= Clearance(from, direction) ? at : -1.0;
        }
        return -1.0;
    }
    // Otherwise only the diagonal towards it, as far as its row or column,
    // then the straight line from there.
    const int dr = rows > 0 ? 1 : -1, dc = cols > 0 ? 1 : -1;
    const int lines[2] = {dc > 0 ? 2 : 6, dr < 0 ? 0 : 4};
    int bound[2] = {Clearance(from, lines[0]), Clearance(from, lines[1])};
    // For a target 3 rows up and 5 columns right this is 3. The loop takes three diagonal steps,
    // then the line to the right finds the target at 2, for a cost of 3 x 1.41421 + 2, about
    // 6.243.
    const int diagonals = std::min(std::abs(rows), std::abs(cols));
    int row = origin.row, col = origin.col;
    for (int steps = 1; steps <= diagonals; ++steps) {
        if (!IsOpen(row, col + dc) || !IsOpen(row + dr, col) || !IsOpen(row + dr, col + dc)) return -1.0;
        row += dr;
        col += dc;
        const double cost = kDiagonal * steps;
        const int32_t here = IndexOf(row, col);
        if (here == target) return cost;
        // Explore ends its diagonal at a subgoal, so a target beyond one is not direct; the route
        // to it is found through that subgoal.
        if (m_subgoalOf[static_cast<size_t>(here)] >= 0) return -1.0;
        for (int k = 0; k < 2; ++k) bound[k] = std::min(bound[k], Clearance(here, lines[k]));
    }
    for (int k = 0; k < 2; ++k) {
        const int at = IndexOnLine(GridCoord{row, col}, lines[k], goal);
        if (at > 0) return at <= bound[k] ? kDiagonal * diagonals + at : -1.0;
    }
    return -1.0;
}

// Stores the result of Explore for the cells in one flat array: the subgoals of a cell are
// m_reach[m_reachFirst[cell]] up to, but not including, m_reach[m_reachFirst[cell + 1]]. Costs are
// left out because they follow from the coordinates. Both members stay empty if the cache is not
// wanted or does not fit, and Solve takes an empty m_reachFirst as the sign to walk.
void SubgoalGraph::BuildReachCache(const ProgressStage& stage) {
    m_reachFirst.clear();
    m_reach.clear();
    if (!m_wantReachCache || m_subgoalCells.size() > kReachSubgoalLimit) return;
    std::vector<uint32_t> first(m_blocked.size() + 1, 0);
    std::vector<uint16_t> reach;
    bool fits = true;
    for (size_t cell = 0; cell < m_blocked.size() && fits; ++cell) {
        if (cell % 4096 == 0) stage.Set(static_cast<double>(cell) / static_cast<double>(m_blocked.size()));
        first[cell] = static_cast<uint32_t>(reach.size());
        // Blocked cells and subgoals get an empty range. Solve does not look subgoals up here, as
        // a subgoal reaches itself at cost 0.
        if (m_blocked[cell] != 0 || m_subgoalOf[cell] >= 0) continue;
        Explore(static_cast<int32_t>(cell), -1, [&](int32_t subgoal, double) { reach.push_back(static_cast<uint16_t>(subgoal)); });
        fits = reach.size() <= kReachEntryLimit;
    }
    if (!fits) return;  // over the budget: queries walk instead
    // The closing entry gives the last cell an end, so that reading cell + 1 is valid for every
    // cell.
    first[m_blocked.size()] = static_cast<uint32_t>(reach.size());
    reach.shrink_to_fit();
    m_reachFirst = std::move(first);
    m_reach = std::move(reach);
}

// Contracts the subgoals one by one, a contraction hierarchy: each is taken out of the remaining
// graph, and a shortcut joins two of its neighbours where no other route as cheap was found. The
// order of removal becomes m_rank. Each subgoal keeps the arcs it had when it went, all leading to
// subgoals of higher rank, so a query only ever needs to climb from both ends.
void SubgoalGraph::BuildHierarchy(const std::vector<std::vector<Arc>>& graph, const ProgressStage& stage) {
    const int32_t count = static_cast<int32_t>(graph.size());
    std::vector<std::vector<Arc>> adjacent = graph;
    std::vector<std::vector<Arc>> up(graph.size());
    std::vector<int> deletedNeighbours(graph.size(), 0);
    std::vector<char> contracted(graph.size(), 0);
    m_rank.assign(graph.size(), 0);
    m_shortcuts = 0;

    // Witness searches: from one neighbour, around the subgoal to contract.
    std::vector<double> distance(graph.size(), kInfinity);
    // A distance counts only while its stamp equals the current search number, so starting another
    // witness search needs no clearing of the arrays.
    std::vector<uint32_t> stamp(graph.size(), 0);
    uint32_t search = 0;
    std::vector<HeapEntry> heap;
    // From one neighbour to the others after it (`targets`, dearest route
    // through the contracted subgoal first): ends when each target is
    // settled or the search has passed the cost through the contracted one
    // (the shortcut is then needed), or after the settle limit.
    struct Target {
        int32_t subgoal;
        double via;
    };
    std::vector<uint32_t> target(graph.size(), 0);  // the search that has it as a target, until settled
    const auto witness = [&](int32_t source, int32_t skipped, const Target* targets, size_t targetCount) {
        ++search;
        for (size_t t = 0; t < targetCount; ++t) target[static_cast<size_t>(targets[t].subgoal)] = search;
        heap.clear();
        distance[static_cast<size_t>(source)] = 0.0;
        stamp[static_cast<size_t>(source)] = search;
        heap.push_back({0.0, source});
        // Targets that an arc from the source already reaches as cheaply
        // need no search.
        for (const Arc& arc : adjacent[static_cast<size_t>(source)]) {
            if (target[static_cast<size_t>(arc.to)] != search) continue;
            distance[static_cast<size_t>(arc.to)] = arc.cost;
            stamp[static_cast<size_t>(arc.to)] = search;
            heap.push_back({arc.cost, arc.to});
        }
        for (size_t t = 0; t < targetCount; ++t) {
            const size_t at = static_cast<size_t>(targets[t].subgoal);
            // Such a target is done before the search begins. If that holds for all of them, the
            // function returns below without settling anything, and distanceTo still finds the
            // arc's cost.
            if (stamp[at] == search && distance[at] <= targets[t].via + kSlack) target[at] = 0;
        }
        std::make_heap(heap.begin(), heap.end());
        size_t far = 0;  // the dearest target not settled yet
        while (far < targetCount && target[static_cast<size_t>(targets[far].subgoal)] != search) ++far;
        if (far == targetCount) return;
        int settled = 0;
        while (!heap.empty() && settled < kWitnessSettleLimit) {
            std::pop_heap(heap.begin(), heap.end());
            const HeapEntry entry = heap.back();
            heap.pop_back();
            // Entries are not removed when a subgoal gets cheaper, so an older and dearer one can
            // surface later; it is dropped here.
            if (entry.key > distance[static_cast<size_t>(entry.subgoal)]) continue;
            const double limit = targets[far].via;
            // Targets are sorted by falling cost, so the first open one sets the largest limit
            // still of use. Once the cheapest entry exceeds it, no open target can be settled
            // within its own limit.
            if (entry.key > limit) break;
            ++settled;
            if (target[static_cast<size_t>(entry.subgoal)] == search) {
                target[static_cast<size_t>(entry.subgoal)] = 0;
                while (far < targetCount && target[static_cast<size_t>(targets[far].subgoal)] != search) ++far;
                if (far == targetCount) break;
            }
            for (const Arc& arc : adjacent[static_cast<size_t>(entry.subgoal)]) {
                if (arc.to == skipped) continue;
                const double next = entry.key + arc.cost;
                if (next > limit + kSlack) continue;
                const size_t at = static_cast<size_t>(arc.to);
                if (stamp[at] != search || next < distance[at]) {
                    stamp[at] = search;
                    distance[at] = next;
                    heap.push_back({next, arc.to});
                    std::push_heap(heap.begin(), heap.end());
                }
            }
        }
    };
    // An unsettled distance is still the cost of a real route, so it may rule out a shortcut. A
    // search cut short by the settle limit can therefore add a needless shortcut but cannot drop a
    // needed one.
    const auto distanceTo = [&](int32_t subgoal) {
        return stamp[static_cast<size_t>(subgoal)] == search ? distance[static_cast<size_t>(subgoal)] : kInfinity;
    };
    struct Shortcut {
        int32_t from, to;
        double cost;
    };
    std::vector<Shortcut> shortcuts;
    std::vector<Arc> byCost;
    std::vector<Target> targets;
    // The shortcuts that contracting `subgoal` needs: for each pair of its
    // neighbours, searched from the one with the dearer arc.
    const auto simulate = [&](int32_t subgoal) {
        // The list stays filled after the call, and the contraction below adds exactly these
        // shortcuts. Nothing may simulate another subgoal between the weighing and that use.
        shortcuts.clear();
        byCost = adjacent[static_cast<size_t>(subgoal)];
        std::sort(byCost.begin(), byCost.end(), [](const Arc& a, const Arc& b) { return a.cost > b.cost; });
        for (size_t i = 0; i + 1 < byCost.size(); ++i) {
            targets.clear();
            // As byCost falls, so does the cost through the subgoal, which gives the witness
            // search its targets dearest first as it requires. Each pair comes up once, with the
            // dearer arc as the source.
            for (size_t j = i + 1; j < byCost.size(); ++j) targets.push_back({byCost[j].to, byCost[i].cost + byCost[j].cost});
            witness(byCost[i].to, subgoal, targets.data(), targets.size());
            for (const Target& t : targets)
                if (distanceTo(t.subgoal) > t.via + kSlack) shortcuts.push_back({byCost[i].to, t.subgoal, t.via});
        }
        // A lower value is contracted earlier. Four neighbours, one shortcut and one neighbour
        // already gone give 2 x 1 - 4 + 1 = -1.
        return 2 * static_cast<int>(shortcuts.size()) - static_cast<int>(byCost.size()) +
               deletedNeighbours[static_cast<size_t>(subgoal)];
    };
    // Keeps at most one arc per pair. An existing arc is replaced, along with its middle, only
    // when the new cost is lower by more than the slack; the result is true only when an arc was
    // added.
    const auto addOrLower = [&](int32_t from, int32_t to, double cost, int32_t middle) {
        for (Arc& arc : adjacent[static_cast<size_t>(from)]) {
            if (arc.to != to) continue;
            if (cost < arc.cost - kSlack) arc = Arc{to, middle, cost};
            return false;
        }
        adjacent[static_cast<size_t>(from)].push_back(Arc{to, middle, cost});
        return true;
    };

    // Least important first: fewest shortcuts (counted twice) for the arcs
    // taken away, and spread out (a subgoal whose neighbours went already waits); weighed
    // again when its turn comes, and put back if it lost its place.
    using Entry = std::pair<int, int32_t>;  // priority, subgoal
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> order;
    std::vector<int> priorityOf(graph.size(), 0);
    for (int32_t subgoal = 0; subgoal < count; ++subgoal) {
        priorityOf[static_cast<size_t>(subgoal)] = simulate(subgoal);
        if (subgoal % 64 == 0) stage.Set(kOrderShare * subgoal / count);
        order.push({priorityOf[static_cast<size_t>(subgoal)], subgoal});
    }
    int32_t next = 0;
    while (!order.empty()) {
        const auto [queued, subgoal] = order.top();
        order.pop();
        if (contracted[static_cast<size_t>(subgoal)] || queued != priorityOf[static_cast<size_t>(subgoal)]) continue;
        const int priority = simulate(subgoal);
        // A subgoal queued at 1 that now weighs 4 goes back if the next one is at 2, but is
        // contracted at once if the next one is at 4. Only the subgoal whose turn it is gets
        // weighed again, which saves updating all neighbours after each contraction.
        if (priority != queued && !order.empty() && priority > order.top().first) {
            priorityOf[static_cast<size_t>(subgoal)] = priority;
            order.push({priority, subgoal});
            continue;
        }
        m_rank[static_cast<size_t>(subgoal)] = next++;
        if (next % 64 == 0) stage.Set(kOrderShare + (1.0 - kOrderShare) * static_cast<double>(next) / count);
        contracted[static_cast<size_t>(subgoal)] = 1;
        std::vector<Arc>& arcs = adjacent[static_cast<size_t>(subgoal)];
        for (const Arc& arc : arcs) {
            std::vector<Arc>& back = adjacent[static_cast<size_t>(arc.to)];
            // The find must succeed, since erasing end() is undefined. It does so because arcs are
            // added and removed in both directions.
            back.erase(std::find_if(back.begin(), back.end(), [target = subgoal](const Arc& a) { return a.to == target; }));
            ++deletedNeighbours[static_cast<size_t>(arc.to)];
        }
        for (const Shortcut& shortcut : shortcuts) {
            // Only the first direction is counted, so m_shortcuts is the number of new pairs, not
            // of stored arcs.
            if (addOrLower(shortcut.from, shortcut.to, shortcut.cost, subgoal)) ++m_shortcuts;
            addOrLower(shortcut.to, shortcut.from, shortcut.cost, subgoal);
        }
        // The arcs that are left lead to subgoals not yet contracted, which will all receive a
        // higher rank. A shortcut's middle, in turn, ranks below both of its ends.
        up[static_cast<size_t>(subgoal)] = std::move(arcs);
        arcs = std::vector<Arc>();
    }
    m_upFirst.assign(graph.size() + 1, 0);
    m_up.clear();
    for (size_t subgoal = 0; subgoal < graph.size(); ++subgoal) {
        // The arcs of a subgoal run from its own offset to that of the next one, and the extra
        // offset at the end closes the last range.
        m_upFirst[subgoal] = static_cast<uint32_t>(m_up.size());
        m_up.insert(m_up.end(), up[subgoal].begin(), up[subgoal].end());
    }
    m_upFirst[graph.size()] = static_cast<uint32_t>(m_up.size());
    m_up.shrink_to_fit();
}

// Clears the results of the last query but not the search labels, which go stale by their stamp.
// If an end is not floor the query is finished at once with found still false, so Solve must run
// only while the query is unfinished.
void SubgoalGraph::Start(GridCoord start, GridCoord goal) {
    m_start = start;
    m_goal = goal;
    m_finished = false;
    m_found = false;
    m_cost = 0.0;
    m_cells.clear();
    m_settled.clear();
    m_expansions = m_touched = 0;
    // Both ends floor cells inside the grid, or no route.
    if (!IsOpen(start.row, start.col) || !IsOpen(goal.row, goal.col)) m_finished = true;
}

// Answers the whole query in one call. It needs both ends to be floor cells, which Start has
// checked. Each end is turned into a list of subgoals with costs, the two lists are joined at the
// least total, and the resulting chain is refined into cells.
void SubgoalGraph::Solve() {
    m_finished = true;
    const int32_t ends[2] = {IndexOf(m_start.row, m_start.col), IndexOf(m_goal.row, m_goal.col)};
    m_expansions = ends[0] == ends[1] ? 1 : 2;  // the two ends, each walked from or a subgoal itself
    if (ends[0] == ends[1]) {
        m_found = true;
        m_cells.push_back(m_start);
        return;
    }
    if (++m_query == 0) {  // the stamps wrapped: forget them all
        for (Label& label : m_labels) label = Label{{0, 0}, {-1, -1}, {0, 0}, {0, 0}};
        m_query = 1;
    }
    // The subgoals each end reaches directly (a subgoal reaches itself),
    // and a direct route between the ends.
    double best = kInfinity;
    for (int side = 0; side < 2; ++side) {
        m_reached[side].clear();
        const int32_t own = m_subgoalOf[static_cast<size_t>(ends[side])];
        if (own >= 0) {
            m_reached[side].push_back({own, 0.0});
            continue;
        }
        double direct;
        if (!m_reachFirst.empty()) {
            const size_t cell = static_cast<size_t>(ends[side]);
            // As the walk costs them: the diagonal steps, then the straight ones.
            const GridCoord end = CellOf(ends[side]);
            for (uint32_t i = m_reachFirst[cell]; i < m_reachFirst[cell + 1]; ++i) {
                const GridCoord at = m_subgoalCoords[m_reach[i]];
                const int rows = std::abs(at.row - end.row), cols = std::abs(at.col - end.col);
                const int diagonals = std::min(rows, cols);
                // A subgoal 3 rows and 5 columns away costs 3 diagonals plus 2 straight steps,
                // about 6.243, the same sum in the same order as Explore forms it.
                m_reached[side].push_back({static_cast<int32_t>(m_reach[i]), kDiagonal * diagonals + (std::max(rows, cols) - diagonals)});
            }
            direct = DirectCost(ends[side], ends[1 - side]);
        } else {
            direct = Explore(ends[side], ends[1 - side], [&](int32_t subgoal, double cost) {
                m_reached[side].push_back({subgoal, cost});
            });
        }
        if (direct >= 0.0) best = std::min(best, direct);
    }
    const double directCost = best;
    m_chain.clear();
    best = m_label.empty() ? JoinBySearch(best) : JoinByLabels(best);
    if (best == kInfinity) return;
    m_found = true;
    m_cells.push_back(m_start);
    // A tie goes to the direct route. The direct cost is kept apart because the fallback in
    // JoinByLabels searches without it and may return something dearer.
    if (m_chain.empty() || directCost <= best + kSlack) {
        AppendRefined(ends[0], ends[1], m_cells);
    } else {
        // AppendRefined leaves out its first cell and adds nothing when both cells are equal, so
        // the pieces join without repeats and an end that is itself a subgoal needs no special
        // case.
        AppendRefined(ends[0], m_subgoalCells[static_cast<size_t>(m_chain.front())], m_cells);
        for (size_t i = 1; i < m_chain.size(); ++i) AppendUnpacked(m_chain[i - 1], m_chain[i], m_cells);
        AppendRefined(m_subgoalCells[static_cast<size_t>(m_chain.back())], ends[1], m_cells);
    }
    // The cost is taken from the finished cells rather than from best, so the figure belongs to
    // the route that is returned.
    m_cost = CellRouteCost(*this, m_cells);
}

// Searches the upward arcs from both ends and fills m_chain if it finds something cheaper than
// best, the direct cost or infinity. Otherwise best comes back unchanged and the chain stays
// empty. A label is valid for a side only while that side's stamp equals m_query.
double SubgoalGraph::JoinBySearch(double best) {
    int32_t meeting = -1;
    for (int side = 0; side < 2; ++side) {
        m_heap[side].clear();
        for (const Reached& reached : m_reached[side]) {
            Label& label = m_labels[static_cast<size_t>(reached.subgoal)];
            if (label.stamp[side] == m_query && label.cost[side] <= reached.cost) continue;
            label.stamp[side] = m_query;
            label.cost[side] = reached.cost;
            label.parent[side] = -1;
        }
        for (const Reached& reached : m_reached[side]) {
            // The first pass left the least cost for each subgoal, so dearer duplicates do not
            // enter the heap.
            if (m_labels[static_cast<size_t>(reached.subgoal)].cost[side] < reached.cost) continue;
            m_heap[side].push_back({reached.cost, reached.subgoal});
            std::push_heap(m_heap[side].begin(), m_heap[side].end());
            ++m_touched;
        }
    }
    // Upwards from both sides until neither can better the best meeting.
    for (;;) {
        const double keys[2] = {m_heap[0].empty() ? kInfinity : m_heap[0].front().key,
                                m_heap[1].empty() ? kInfinity : m_heap[1].front().key};
        const int side = keys[0] <= keys[1] ? 0 : 1;
        // The smaller key alone is compared with best, not the sum of both. An upward search may
        // have to climb further than the other before they meet, and any meeting settled later
        // costs at least that key.
        if (!(keys[side] < best)) break;
        std::vector<HeapEntry>& heap = m_heap[side];
        std::pop_heap(heap.begin(), heap.end());
        const HeapEntry entry = heap.back();
        heap.pop_back();
        Label& label = m_labels[static_cast<size_t>(entry.subgoal)];
        if (label.settled[side] == m_query || entry.key > label.cost[side]) continue;
        label.settled[side] = m_query;
        ++m_expansions;
        m_settled.push_back(entry.subgoal);
        const int other = 1 - side;
        // The other side's cost may still fall after this test. If that side then settles the
        // subgoal, the test runs again from there with the lower cost.
        if (label.stamp[other] == m_query && label.cost[side] + label.cost[other] < best) {
            best = label.cost[side] + label.cost[other];
            meeting = entry.subgoal;
        }
        const uint32_t first = m_upFirst[static_cast<size_t>(entry.subgoal)];
        const uint32_t last = m_upFirst[static_cast<size_t>(entry.subgoal) + 1];
        // Stalled: a subgoal above, already reached, comes down to this one
        // more cheaply, so no shortest route goes up from here.
        bool stalled = false;
        for (uint32_t i = first; i < last && !stalled; ++i) {
            const Label& above = m_labels[static_cast<size_t>(m_up[i].to)];
            stalled = above.stamp[side] == m_query && above.cost[side] + m_up[i].cost < entry.key - kSlack;
        }
        if (stalled) continue;
        for (uint32_t i = first; i < last; ++i) {
            const Arc& arc = m_up[i];
            const double cost = entry.key + arc.cost;
            Label& to = m_labels[static_cast<size_t>(arc.to)];
            if (to.stamp[side] == m_query && !(cost < to.cost[side] - kSlack)) continue;
            to.stamp[side] = m_query;
            to.cost[side] = cost;
            to.parent[side] = entry.subgoal;
            heap.push_back({cost, arc.to});
            std::push_heap(heap.begin(), heap.end());
            ++m_touched;
        }
    }
    if (meeting < 0) return best;
    // Parents lead from the meeting back to each end. With meeting 7, parent 3 towards the start
    // and parent 9 towards the goal, the chain grows as 7, 3, is reversed to 3, 7 and ends as 3,
    // 7, 9.
    for (int32_t s = meeting; s >= 0; s = m_labels[static_cast<size_t>(s)].parent[0]) m_chain.push_back(s);
    std::reverse(m_chain.begin(), m_chain.end());
    for (int32_t s = m_labels[static_cast<size_t>(meeting)].parent[1]; s >= 0; s = m_labels[static_cast<size_t>(s)].parent[1])
        m_chain.push_back(s);
    return best;
}

// Packs the subgoals whose bound is within the limit to the front, in their old order. Costs and
// bounds move together, because JoinByLabels looks up a subgoal's bound by its position in the
// list.
void SubgoalGraph::KeepWithin(int side, double limit) {
    std::vector<Reached>& reached = m_reached[side];
    std::vector<double>& bound = m_bound[side];
    size_t kept = 0;
    for (size_t k = 0; k < reached.size(); ++k) {
        if (bound[k] > limit) continue;
        reached[kept] = reached[k];
        bound[kept++] = bound[k];
    }
    reached.resize(kept);
    bound.resize(kept);
}

// Both labels are sorted by hub, so one pass over the two finds the common hubs. For hubs 2, 5, 9
// and 5, 9, only the sums at 5 and 9 are compared. Without a common hub the result is infinite.
double SubgoalGraph::LabelDistance(int32_t a, int32_t b) const {
    uint32_t i = m_labelFirst[static_cast<size_t>(a)], j = m_labelFirst[static_cast<size_t>(b)];
    const uint32_t iEnd = m_labelFirst[static_cast<size_t>(a) + 1], jEnd = m_labelFirst[static_cast<size_t>(b) + 1];
    double distance = kInfinity;
    while (i < iEnd && j < jEnd) {
        if (m_label[i].hub < m_label[j].hub) {
            ++i;
        } else if (m_label[j].hub < m_label[i].hub) {
            ++j;
        } else {
            distance = std::min(distance, m_label[i].cost + m_label[j].cost);
            ++i;
            ++j;
        }
    }
    return distance;
}

// Joins the two lists without a search: every start hub gets its cheapest cost in m_hubCost, and
// the goal's labels are then read against it. It returns the better of best and the cheapest join,
// with m_chain filled only in the second case. m_hubCost must be all infinite on entry.
double SubgoalGraph::JoinByLabels(double best) {
    // No route through a subgoal costs less than its cost from its end plus
    // the octile distance on to the other end. One route, between the two
    // subgoals of least such bound, bounds the best from above: subgoals
    // whose bound exceeds it (or the direct route) are left out.
    const GridCoord ends[2] = {m_start, m_goal};
    size_t least[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        const GridCoord other = ends[1 - side];
        m_bound[side].resize(m_reached[side].size());
        for (size_t k = 0; k < m_reached[side].size(); ++k) {
            const GridCoord at = m_subgoalCoords[static_cast<size_t>(m_reached[side][k].subgoal)];
            const int rows = std::abs(at.row - other.row), cols = std::abs(at.col - other.col);
            const int diagonals = std::min(rows, cols);
            m_bound[side][k] = m_reached[side][k].cost + kDiagonal * diagonals + (std::max(rows, cols) - diagonals);
            if (m_bound[side][k] < m_bound[side][least[side]]) least[side] = k;
        }
    }
    double limit = best;
    if (!m_reached[0].empty() && !m_reached[1].empty()) {
        const Reached& from = m_reached[0][least[0]];
        const Reached& to = m_reached[1][least[1]];
        limit = std::min(limit, from.cost + LabelDistance(from.subgoal, to.subgoal) + to.cost);
    }
    // The slack keeps a subgoal whose bound equals the limit apart from rounding; it may lie on
    // the best route.
    for (int side = 0; side < 2; ++side) KeepWithin(side, limit + kSlack);
    // Every hub the start's subgoals reach, at its cheapest.
    const std::vector<Reached>& starts = m_reached[0];
    for (const Reached& reached : starts) {
        const uint32_t first = m_labelFirst[static_cast<size_t>(reached.subgoal)];
        const uint32_t last = m_labelFirst[static_cast<size_t>(reached.subgoal) + 1];
        for (uint32_t i = first; i < last; ++i) {
            double& hub = m_hubCost[static_cast<size_t>(m_label[i].hub)];
            hub = std::min(hub, reached.cost + m_label[i].cost);
        }
        m_touched += last - first;
    }
    // Then each subgoal of the goal: its cheapest hub met from the start.
    int32_t meetTo = -1;
    for (const Reached& reached : m_reached[1]) {
        if (!(m_bound[1][static_cast<size_t>(&reached - m_reached[1].data())] < best)) continue;  // cannot better it
        const uint32_t first = m_labelFirst[static_cast<size_t>(reached.subgoal)];
        const uint32_t last = m_labelFirst[static_cast<size_t>(reached.subgoal) + 1];
        double cheapest[2] = {kInfinity, kInfinity};  // two chains of minima, run side by side
        uint32_t i = first;
        for (; i + 1 < last; i += 2) {
            cheapest[0] = std::min(cheapest[0], m_hubCost[static_cast<size_t>(m_label[i].hub)] + m_label[i].cost);
            cheapest[1] = std::min(cheapest[1], m_hubCost[static_cast<size_t>(m_label[i + 1].hub)] + m_label[i + 1].cost);
        }
        // Takes the entry left over when the count is odd: of five, the loop handles 0 to 3 and
        // this line handles 4.
        if (i < last) cheapest[0] = std::min(cheapest[0], m_hubCost[static_cast<size_t>(m_label[i].hub)] + m_label[i].cost);
        const double cheapestHub = std::min(cheapest[0], cheapest[1]);
        m_touched += last - first;
        if (cheapestHub + reached.cost < best) {
            // For now meetTo is a position in the goal's list; it becomes a subgoal number once
            // the hub has been found.
            best = cheapestHub + reached.cost;
            meetTo = static_cast<int32_t>(&reached - m_reached[1].data());
        }
    }
    m_expansions += static_cast<long>(starts.size() + m_reached[1].size());
    for (const Reached& reached : starts) m_settled.push_back(reached.subgoal);
    for (const Reached& reached : m_reached[1]) m_settled.push_back(reached.subgoal);
    // The route: the goal's subgoal, the hub it met at, and the start's
    // subgoal that gave that hub its cost.
    int32_t meetHub = -1, meetFrom = -1;
    if (meetTo >= 0) {
        const Reached& to = m_reached[1][static_cast<size_t>(meetTo)];
        const uint32_t last = m_labelFirst[static_cast<size_t>(to.subgoal) + 1];
        // The exact comparison works because the sum is formed in the same order as when best was
        // set: hub cost, label cost, then the goal subgoal's cost. Changing either order could
        // lose the match in the last bits. The same holds for the start's sum below, and both must
        // run before m_hubCost is cleared.
        for (uint32_t i = m_labelFirst[static_cast<size_t>(to.subgoal)]; i < last && meetHub < 0; ++i)
            if (m_hubCost[static_cast<size_t>(m_label[i].hub)] + m_label[i].cost + to.cost == best) meetHub = m_label[i].hub;
        for (size_t k = 0; k < starts.size() && meetFrom < 0 && meetHub >= 0; ++k) {
            const HubEntry* entry = FindEntry(starts[k].subgoal, meetHub);
            if (entry != nullptr && starts[k].cost + entry->cost == m_hubCost[static_cast<size_t>(meetHub)])
                meetFrom = starts[k].subgoal;
        }
        meetTo = to.subgoal;
    }
    // Back to infinite: the whole array when that is the fewer writes.
    size_t startEntries = 0;
    for (const Reached& reached : starts)
        startEntries += m_labelFirst[static_cast<size_t>(reached.subgoal) + 1] - m_labelFirst[static_cast<size_t>(reached.subgoal)];
    // For 1000 start entries, an array of up to 4000 is filled whole; a larger one is cleared
    // entry by entry. The start's labels are enough for that, since the goal's labels are only
    // read. This has to happen before the returns that follow.
    if (startEntries * 4 >= m_hubCost.size()) {
        std::fill(m_hubCost.begin(), m_hubCost.end(), kInfinity);
    } else {
        for (const Reached& reached : starts) {
            const uint32_t last = m_labelFirst[static_cast<size_t>(reached.subgoal) + 1];
            for (uint32_t i = m_labelFirst[static_cast<size_t>(reached.subgoal)]; i < last; ++i)
                m_hubCost[static_cast<size_t>(m_label[i].hub)] = kInfinity;
        }
    }
    if (meetTo < 0) return best;
    std::vector<int32_t>& chain = m_chain;
    std::vector<int32_t>& down = m_down;
    down.clear();
    if (meetFrom < 0 || !AppendHops(meetFrom, meetHub, chain) || !AppendHops(meetTo, meetHub, down)) {
        chain.clear();
        return JoinBySearch(kInfinity);  // a label that does not lead to its hub: never expected
    }
    // The second half was climbed from the goal's subgoal to the hub, so it is added backwards and
    // without the hub, which the chain already ends with. A chain of 4, 8 and a climb of 6, 7, 8
    // give 4, 8, 7, 6.
    chain.insert(chain.end(), down.rbegin() + 1, down.rend());
    return best;
}

// The binary search depends on each label being sorted by hub, as BuildLabels leaves it. The
// pointer leads into m_label and is valid until the labels are rebuilt.
const SubgoalGraph::HubEntry* SubgoalGraph::FindEntry(int32_t subgoal, int32_t hub) const {
    const auto first = m_label.begin() + m_labelFirst[static_cast<size_t>(subgoal)];
    const auto last = m_label.begin() + m_labelFirst[static_cast<size_t>(subgoal) + 1];
    const auto at = std::lower_bound(first, last, hub, [](const HubEntry& e, int32_t h) { return e.hub < h; });
    return at != last && at->hub == hub ? &*at : nullptr;
}

// Climbs from a subgoal to a hub by looking up, at each stop, the next hop towards it, and appends
// both ends. If the hub is the start of the climb, it is appended once.
bool SubgoalGraph::AppendHops(int32_t from, int32_t hub, std::vector<int32_t>& chain) const {
    chain.push_back(from);
    for (int32_t at = from; at != hub;) {
        const HubEntry* entry = FindEntry(at, hub);
        // Pruning can leave a subgoal on the way without an entry for the hub. A hop onto itself
        // would loop without end, so both cases give up and leave the caller to search.
        if (entry == nullptr || entry->hop == at) return false;
        at = entry->hop;
        chain.push_back(at);
    }
    return true;
}

// Gives each subgoal a list of hubs above it with cost and first hop, so that two subgoals are
// joined by comparing lists. m_label stays empty when labels are not wanted, the graph is too
// large or the budget is exceeded, and Solve then uses JoinBySearch.
void SubgoalGraph::BuildLabels(const ProgressStage& stage) {
    const size_t count = m_subgoalCells.size();
    m_labelFirst.clear();
    m_label.clear();
    if (!m_wantLabels || count > kLabelSubgoalLimit) return;
    std::vector<int32_t> byRank(count);
    for (size_t subgoal = 0; subgoal < count; ++subgoal) byRank[static_cast<size_t>(m_rank[subgoal])] = static_cast<int32_t>(subgoal);
    // Built from the top down: a subgoal's label is its own entry and the
    // labels of the subgoals just above it, each hub at its cheapest; then
    // an entry goes when another hub of the label leads to it more cheaply
    // (its distance is not exact, so no shortest route peaks there).
    struct Span {
        uint32_t first, size;
    };
    std::vector<Span> spans(count, Span{0, 0});
    std::vector<HubEntry> entries;
    std::vector<double> cost(count, kInfinity);
    std::vector<int32_t> hop(count, -1);
    std::vector<uint32_t> stamp(count, 0);
    std::vector<int32_t> hubs;
    // The highest rank comes first, because a label is put together from those of the subgoals its
    // upward arcs lead to, and these must be finished.
    for (size_t k = count; k-- > 0;) {
        if (k % 64 == 0) stage.Set(static_cast<double>(count - 1 - k) / static_cast<double>(count));
        const int32_t subgoal = byRank[k];
        // Starts at 1, so it differs from the initial stamps of 0, and is different for each
        // subgoal. Costs and hops of the last label thus lapse without clearing.
        const uint32_t mark = static_cast<uint32_t>(k + 1);
        hubs.clear();
        const auto offer = [&](int32_t hub, double c, int32_t via) {
            const size_t h = static_cast<size_t>(hub);
            if (stamp[h] == mark && !(c < cost[h] - kSlack)) return;
            if (stamp[h] != mark) hubs.push_back(hub);
            stamp[h] = mark;
            cost[h] = c;
            hop[h] = via;
        };
        offer(subgoal, 0.0, subgoal);
        const uint32_t lastArc = m_upFirst[static_cast<size_t>(subgoal) + 1];
        for (uint32_t a = m_upFirst[static_cast<size_t>(subgoal)]; a < lastArc; ++a) {
            const Arc& arc = m_up[a];
            const size_t w = static_cast<size_t>(arc.to);
            for (uint32_t i = spans[w].first; i < spans[w].first + spans[w].size; ++i)
                offer(entries[i].hub, arc.cost + entries[i].cost, arc.to);
        }
        spans[static_cast<size_t>(subgoal)].first = static_cast<uint32_t>(entries.size());
        for (int32_t hub : hubs) {
            const size_t h = static_cast<size_t>(hub);
            bool exact = true;
            // If hub h costs 10, and another hub of this label costs 4 and lies 5 from h, then 9
            // beats 10 and h is dropped. The subgoal's own entry is kept, since its span still has
            // size 0 at this point.
            for (uint32_t i = spans[h].first; i < spans[h].first + spans[h].size && exact; ++i) {
                const size_t via = static_cast<size_t>(entries[i].hub);
                exact = !(stamp[via] == mark && via != h && cost[via] + entries[i].cost < cost[h] - kSlack);
            }
            if (exact) entries.push_back(HubEntry{hub, hop[h], cost[h]});
        }
        spans[static_cast<size_t>(subgoal)].size = static_cast<uint32_t>(entries.size()) - spans[static_cast<size_t>(subgoal)].first;
        std::sort(entries.begin() + spans[static_cast<size_t>(subgoal)].first, entries.end(),
                  [](const HubEntry& a, const HubEntry& b) { return a.hub < b.hub; });
        if (entries.size() > kLabelEntryLimit) return;  // too large for the budget: queries search instead
    }
    // Stored by subgoal number.
    m_labelFirst.assign(count + 1, 0);
    m_label.reserve(entries.size());
    for (size_t subgoal = 0; subgoal < count; ++subgoal) {
        // The working list is in order of falling rank. Copied in order of subgoal number, it
        // needs only one offset per subgoal, with the end given by the next.
        m_labelFirst[subgoal] = static_cast<uint32_t>(m_label.size());
        m_label.insert(m_label.end(), entries.begin() + spans[subgoal].first, entries.begin() + spans[subgoal].first + spans[subgoal].size);
    }
    m_labelFirst[count] = static_cast<uint32_t>(m_label.size());
}

// Without a route only the counts are filled in, and cells, cost and waypoints keep their
// defaults. The corners are worked out from the cells on each call.
PlanResult SubgoalGraph::Result() const {
    PlanResult result;
    result.requested = result.plannedBy = PlannerKind::kSubgoalGraph;
    result.found = m_found;
    result.expansions = m_expansions;
    result.touched = m_touched;
    if (!m_found) return result;
    result.cells = m_cells;
    result.cost = m_cost;
    result.waypoints = RouteCorners(m_cells);
    return result;
}

const SubgoalGraph::Arc* SubgoalGraph::UpArc(int32_t lower, int32_t higher) const {
    const uint32_t last = m_upFirst[static_cast<size_t>(lower) + 1];
    for (uint32_t i = m_upFirst[static_cast<size_t>(lower)]; i < last; ++i)
        if (m_up[i].to == higher) return &m_up[i];
    return nullptr;
}

// Replaces a chain link by the cells it stands for, leaving out the first. An arc is stored only
// at its lower-ranked end, hence the rank test. A shortcut from 5 to 9 with middle 2 becomes 5 to
// 2 and 2 to 9; as each middle ranks below both ends, the recursion comes to an end.
void SubgoalGraph::AppendUnpacked(int32_t from, int32_t to, std::vector<GridCoord>& cells) const {
    const bool fromLower = m_rank[static_cast<size_t>(from)] < m_rank[static_cast<size_t>(to)];
    const Arc* arc = fromLower ? UpArc(from, to) : UpArc(to, from);
    if (arc == nullptr || arc->middle < 0) {
        AppendRefined(m_subgoalCells[static_cast<size_t>(from)], m_subgoalCells[static_cast<size_t>(to)], cells);
        return;
    }
    AppendUnpacked(from, arc->middle, cells);
    AppendUnpacked(arc->middle, to, cells);
}

// Appends the cells from a to b, without a, along a route as short as the octile distance. It
// expects such a route to exist and adds nothing if there is none.
void SubgoalGraph::AppendRefined(int32_t a, int32_t b, std::vector<GridCoord>& cells) const {
    if (a == b) return;
    const GridCoord from = CellOf(a), to = CellOf(b);
    const int dr = (to.row > from.row) - (to.row < from.row);
    const int dc = (to.col > from.col) - (to.col < from.col);
    const int diagonals = std::min(std::abs(to.row - from.row), std::abs(to.col - from.col));
    const int straights = std::max(std::abs(to.row - from.row), std::abs(to.col - from.col)) - diagonals;
    // The straight steps go along the longer side. For 2 rows down and 5 columns right there are 2
    // diagonals and 3 straights, with sr 0 and sc 1. When both sides are equal there are no
    // straights and the values are not used.
    const int sr = std::abs(to.row - from.row) > std::abs(to.col - from.col) ? dr : 0;
    const int sc = sr == 0 ? dc : 0;
    const auto canStep = [&](GridCoord cell, int r, int c) {
        return IsOpen(cell.row + r, cell.col + c) && IsOpen(cell.row, cell.col + c) && IsOpen(cell.row + r, cell.col);
    };
    // Diagonal first, then straight; or straight first, then diagonal.
    for (int order = 0; order < 2; ++order) {
        GridCoord cell = from;
        bool free = true;
        const size_t mark = cells.size();
        for (int part = 0; part < 2 && free; ++part) {
            // Explore walks diagonal first, so an edge followed from the end that found it fits
            // the first order, and the same edge followed backwards fits the second.
            const bool diagonal = (part == 0) == (order == 0);
            const int r = diagonal ? dr : sr, c = diagonal ? dc : sc;
            for (int i = 0; i < (diagonal ? diagonals : straights); ++i) {
                if (!canStep(cell, r, c)) {
                    free = false;
                    break;
                }
                cell = GridCoord{cell.row + r, cell.col + c};
                cells.push_back(cell);
            }
        }
        if (free) return;
        // Takes back the cells of the failed attempt and leaves what the caller had already
        // gathered.
        cells.resize(mark);
    }
    // Any other route as short as the octile distance: the cheapest route
    // of steps towards `to` inside the rectangle between the two.
    const int height = std::abs(to.row - from.row) + 1, width = std::abs(to.col - from.col) + 1;
    std::vector<double> cost(static_cast<size_t>(height) * static_cast<size_t>(width), kInfinity);
    std::vector<int8_t> move(cost.size(), -1);
    const auto at = [&](int i, int j) { return static_cast<size_t>(i) * static_cast<size_t>(width) + static_cast<size_t>(j); };
    cost[0] = 0.0;
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            if (i == 0 && j == 0) continue;
            const GridCoord cell{from.row + dr * i, from.col + dc * j};
            if (!IsOpen(cell.row, cell.col)) continue;
            const int steps[3][2] = {{1, 0}, {0, 1}, {1, 1}};
            // All three predecessors come earlier in row order, so a single pass gives final
            // costs. The value of k is also what is stored as the move: 0 for a row step, 1 for a
            // column step, 2 for a diagonal.
            for (int k = 0; k < 3; ++k) {
                const int pi = i - steps[k][0], pj = j - steps[k][1];
                if (pi < 0 || pj < 0 || cost[at(pi, pj)] == kInfinity) continue;
                const GridCoord prev{from.row + dr * pi, from.col + dc * pj};
                if (k == 2 && !canStep(prev, dr, dc)) continue;
                const double c = cost[at(pi, pj)] + (k == 2 ? kDiagonal : 1.0);
                if (c < cost[at(i, j)]) {
                    cost[at(i, j)] = c;
                    move[at(i, j)] = static_cast<int8_t>(k);
                }
            }
        }
    }
    std::vector<GridCoord> back;
    // Follows the moves from the far corner back to the first cell, which is not added. A diagonal
    // lowers both indices, the others just one, and the list is then appended in reverse.
    for (int i = height - 1, j = width - 1; i > 0 || j > 0;) {
        back.push_back(GridCoord{from.row + dr * i, from.col + dc * j});
        const int k = move[at(i, j)];
        if (k < 0) return;  // not h-reachable: the graph never asks
        i -= k == 1 ? 0 : 1;
        j -= k == 0 ? 0 : 1;
    }
    cells.insert(cells.end(), back.rbegin(), back.rend());
}

}  // namespace astar
