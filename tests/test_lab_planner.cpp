// The lab's planner commands, run as a user would: map, plan and scen.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "path/grid_search.h"
#include "path/terrain_grid.h"
#include "path/wall_grid.h"
#include "terrain/terrain.h"
#include "test_lab_support.h"
#include "test_search_support.h"

namespace astar {
namespace {

using test::ExpectBadInput;
using test::Json;
using test::Lines;
using test::LabResult;
using test::RunLab;

// --- map ------------------------------------------------------------------

TEST(LabMap, PrintsEveryMapAsASavedFileHoldsIt) {
    // Lines from the top, '@' for a wall: row 19 first, row 0 last.
    for (int map = 0; map < Terrain::kMapCount; ++map) {
        // The whole program is run for each map, so the exit code, the error text and the printed
        // lines are checked together. Exit code and line count use ASSERT because the later
        // indexing into lines relies on them.
        const LabResult result = RunLab("map " + std::to_string(map));
        ASSERT_EQ(result.exitCode, 0) << map;
        EXPECT_TRUE(result.err.empty());
        const std::vector<std::string> lines = Lines(result.out);
        // Four header lines and twenty rows make 24.
        ASSERT_EQ(lines.size(), 24u) << map;
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
                  (std::vector<std::string>{"type octile", "height 20", "width 20", "map"}));
        const WallGrid grid = MakeDemoMapGrid(map);
        for (int row = 0; row < GRID_SIZE; ++row) {
            std::string expected;
            for (int col = 0; col < GRID_SIZE; ++col) expected += grid.IsWall(row, col) ? '@' : '.';
            // The file runs from the top down while grid rows count from the bottom, hence the
            // reversed index: row 19 is lines[4], right after the header, and row 0 is lines[23].
            EXPECT_EQ(lines[static_cast<size_t>(4 + GRID_SIZE - 1 - row)], expected) << "map " << map << " row " << row;
        }
    }
    EXPECT_EQ(test::LastLine(RunLab("map 0").out), "....@.@@...@........");  // map 0's row 0
}

// The same route is asked for in both coordinate systems. The built-in start 2,2 (row, column)
// becomes x 2, y 19 - 2 = 17, and the goal 17,15 becomes x 15, y 19 - 17 = 2, which gives the
// second command's 2,17 and 15,2.
TEST(LabMap, ThePrintedFilePlansAsTheBuiltInMap) {
    // Row R, column C of the built-in map is X = C, Y = 19 - R of its file.
    const std::string file = test::LabTempBase() + ".map";
    // The second argument sends the printed map to the file that the --map-file run below reads
    // back, so this run must come first.
    ASSERT_EQ(RunLab("map 0", file).exitCode, 0);
    const LabResult builtIn = RunLab("plan --map 0 --from 2,2 --to 17,15");
    const LabResult fromFile = RunLab("plan --map-file " + file + " --from 2,17 --to 15,2");
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    Json a, b;
    ASSERT_TRUE(test::JsonReader::Parse(builtIn.out, a) && test::JsonReader::Parse(fromFile.out, b));
    EXPECT_TRUE(a["found"].boolean);
    // Cost and expansions are compared exactly, not within a tolerance: turning the map over in
    // its file must not change which cells the search visits or in what order the costs add up.
    EXPECT_EQ(a["cost"].number, b["cost"].number);
    EXPECT_EQ(a["expansions"].number, b["expansions"].number);
    // Equal lengths are asserted before the loop, which indexes both lists with one counter.
    ASSERT_EQ(a["cells"].size(), b["cells"].size());
    for (size_t i = 0; i < a["cells"].size(); ++i) {
        EXPECT_EQ(a["cells"][i][1].number, b["cells"][i][0].number) << i;         // column = x
        EXPECT_EQ(19 - a["cells"][i][0].number, b["cells"][i][1].number) << i;    // row = 19 - y
    }
}

// The built-in maps are numbered 0 to 13, so 14 is the first number past the end. The other cases
// are a missing number, a negative one, a word, one argument too many and a number with a decimal
// point.
TEST(LabMap, RejectsBadArguments) {
    for (const char* arguments : {"map", "map 14", "map -1", "map x", "map 1 2", "map 3.0"})
        ExpectBadInput(RunLab(arguments), arguments);
}

// --- plan -----------------------------------------------------------------

Json Plan(const std::string& arguments) {
    // Runs plan and returns its JSON, for queries that must succeed without a message. The checks
    // are EXPECT because gtest's ASSERT macros return without a value and so can't be used in a
    // function that returns one; after a failure the caller goes on with whatever was parsed.
    const LabResult result = RunLab("plan " + arguments);
    EXPECT_EQ(result.exitCode, 0) << arguments << ": " << result.err;
    EXPECT_TRUE(result.err.empty()) << arguments << ": " << result.err;
    Json json;
    EXPECT_TRUE(test::JsonReader::Parse(result.out, json)) << result.out;
    return json;
}

// Reads each pair as row, then column, which is the order plan prints for a built-in map. With
// --map-file the pairs are x, then y, so this helper would swap them.
std::vector<GridCoord> Cells(const Json& json) {
    std::vector<GridCoord> cells;
    for (const Json& cell : json["cells"].items)
        cells.push_back({static_cast<int>(cell[0].number), static_cast<int>(cell[1].number)});
    return cells;
}

TEST(LabPlan, RoutesAreCheapestAndConnectStartToGoal) {
    struct Query {
        int map;
        GridCoord from, to;
    };
    // Each query is a map, then start and goal as row and column. The ends lie far apart, so that
    // a route has to work its way around walls.
    const Query queries[] = {{0, {2, 2}, {17, 15}}, {3, {0, 0}, {19, 19}}, {7, {1, 18}, {18, 1}}, {13, {0, 0}, {19, 7}}};
    for (const Query& q : queries) {
        const WallGrid grid = MakeDemoMapGrid(q.map);
        // plan refuses a start or goal on a wall with an error, and Plan() expects success, so
        // such a query is left out here; the refusal has its own test below.
        if (grid.IsWall(q.from.row, q.from.col) || grid.IsWall(q.to.row, q.to.col)) continue;
        const std::vector<double> oracle = test::DijkstraCosts(grid, q.from.row, q.from.col);
        // The oracle holds one cost per cell, row after row: the goal 17,15 is entry 17 * 20 + 15
        // = 355. An infinite cost means the goal can't be reached.
        const double best = oracle[static_cast<size_t>(q.to.row * GRID_SIZE + q.to.col)];
        const std::string where = "--map " + std::to_string(q.map) + " --from " + std::to_string(q.from.row) + "," +
                                  std::to_string(q.from.col) + " --to " + std::to_string(q.to.row) + "," +
                                  std::to_string(q.to.col);
        // All four ways of planning must give the cheapest cost: the default, another heuristic,
        // the precomputed table, and weight 0, where the heuristic no longer counts. The routes
        // may differ between them, so only the cost is compared with the oracle.
        for (const char* options : {"", " --heuristic octile", " --floyd-warshall", " --weight 0"}) {
            const Json json = Plan(where + options);
            ASSERT_EQ(json["found"].boolean, std::isfinite(best)) << where << options;
            if (!std::isfinite(best)) continue;
            EXPECT_NEAR(json["cost"].number, best, 1e-4) << where << options;
            const std::vector<GridCoord> cells = Cells(json);
            ASSERT_FALSE(cells.empty());
            EXPECT_EQ(cells.front(), q.from);
            EXPECT_EQ(cells.back(), q.to);
            // Matching ends and a matching cost don't show that the route is walkable, so each
            // step is also checked against the walls. A route of one cell has no steps to check.
            for (size_t i = 1; i < cells.size(); ++i) EXPECT_TRUE(IsValidMove(grid, cells[i - 1], cells[i]));
            // The route's waypoints: A* starts at the hero, the table at its cell centre; both end at the goal.
            const Json& waypoints = json["waypoints"];
            ASSERT_EQ(waypoints.size(), cells.size()) << where << options;
            // The map is one unit wide with 20 cells of 0.05 a side, so a cell's centre is its
            // index / 20 + 0.025. For the goal 17,15 that is x = 0.775 and, in the third
            // component, z = 0.875.
            EXPECT_NEAR(waypoints[waypoints.size() - 1][0].number, q.to.col / 20.0 + 0.025, 1e-6);
            EXPECT_NEAR(waypoints[waypoints.size() - 1][2].number, q.to.row / 20.0 + 0.025, 1e-6);
            // A search expands at least the start cell, while a table lookup expands nothing and
            // must report 0.
            EXPECT_EQ(json["expansions"].number > 0, std::string(options) != " --floyd-warshall");
        }
    }
}

// An empty walk still counts as a found route: cost 0, the one cell, and a single waypoint at its
// centre, 5 / 20 + 0.025 = 0.275.
TEST(LabPlan, GoalInTheStartCell) {
    for (const char* mode : {"", " --floyd-warshall"}) {
        const Json json = Plan(std::string("--map 0 --from 5,5 --to 5,5") + mode);
        EXPECT_TRUE(json["found"].boolean) << mode;
        EXPECT_EQ(json["cost"].number, 0.0);
        EXPECT_EQ(Cells(json), (std::vector<GridCoord>{{5, 5}}));
        ASSERT_EQ(json["waypoints"].size(), 1u);
        EXPECT_NEAR(json["waypoints"][0][0].number, 0.275, 1e-6);
    }
}

TEST(LabPlan, FloydWarshallOnAMapTooLargeForItsTablePlansWithAStarAndSaysSo) {
    // 41 x 40 open cells, more than the 1600 the table is built for: the
    // route, its cost and expansions are A*'s, never an empty route beside
    // the walked waypoints.
    const std::string base = test::LabTempBase();
    // 40 rows of 41 cells make 1640, just over the limit of 1600, and with no walls the goal is
    // certain to be reachable.
    std::string map = "type octile\nheight 40\nwidth 41\nmap\n";
    for (int line = 0; line < 40; ++line) map += std::string(41, '.') + "\n";
    test::WriteFile(base + ".map", map);
    const std::string where = "plan --map-file " + base + ".map --from 2,14 --to 29,32";
    // RunLab is called directly because Plan() expects an empty error stream, and the fallback
    // announces itself there.
    const LabResult astar = RunLab(where);
    const LabResult table = RunLab(where + " --floyd-warshall");
    ASSERT_EQ(table.exitCode, 0) << table.err;
    // The notice goes to the error stream only, so standard output stays valid JSON and matches
    // plain A* byte for byte.
    EXPECT_EQ(table.out, astar.out);
    EXPECT_EQ(table.err, "astar-lab plan: floyd-warshall builds its table for maps of at most 1600 cells, this one "
                         "has 1640; planned with astar\n");
    Json json;
    ASSERT_TRUE(test::JsonReader::Parse(table.out, json)) << table.out;
    EXPECT_TRUE(json["found"].boolean);
    EXPECT_EQ(json["cells"].size(), json["waypoints"].size());
}

TEST(LabPlan, UnreachableGoalIsNotFound) {
    // Map 3: find a floor cell that cannot be reached from (0, 0).
    const WallGrid grid = MakeDemoMapGrid(3);
    ASSERT_FALSE(grid.IsWall(0, 0));
    const std::vector<double> oracle = test::DijkstraCosts(grid, 0, 0);
    // The scan goes row by row and stops at the first open cell with an infinite cost. An index
    // such as 47 stands for row 2, column 7.
    int target = -1;
    for (int i = 0; i < GRID_SIZE * GRID_SIZE && target < 0; ++i)
        if (!grid.IsWall(i / GRID_SIZE, i % GRID_SIZE) && std::isinf(oracle[static_cast<size_t>(i)])) target = i;
    // Without such a cell there would be nothing to test, and -1 would turn into the cell "0,-1"
    // below.
    ASSERT_GE(target, 0);
    const std::string to = std::to_string(target / GRID_SIZE) + "," + std::to_string(target % GRID_SIZE);
    const Json searched = Plan("--map 3 --from 0,0 --to " + to);
    EXPECT_FALSE(searched["found"].boolean);
    EXPECT_EQ(searched["cells"].size(), 0u);
    EXPECT_EQ(searched["waypoints"].size(), 0u);
    // More than one expansion shows that the search spread out from the start before it gave up,
    // rather than refusing the goal at once.
    EXPECT_GT(searched["expansions"].number, 1);
    const Json table = Plan("--map 3 --from 0,0 --to " + to + " --floyd-warshall");
    EXPECT_FALSE(table["found"].boolean);
    // The two ways of planning differ here: a failed search returns no waypoints, while the table
    // returns one, so a caller must go by found and not by the number of waypoints.
    EXPECT_EQ(table["waypoints"].size(), 1u);  // the hero's own position
}

TEST(LabPlan, PostProcessingShapesTheWaypointsOnly) {
    const Json plain = Plan("--map 13 --from 2,2 --to 9,14");
    const Json banded = Plan("--map 13 --from 2,2 --to 9,14 --rubberband");
    // The cells stay the planner's own route; rubberbanding only thins out the waypoints.
    EXPECT_EQ(Cells(plain), Cells(banded));
    // Two waypoints are the start and the goal, so on this map everything between them could be
    // dropped.
    EXPECT_EQ(banded["waypoints"].size(), 2u);
    // Map 1's walls leave corners after rubberbanding; smoothing then adds
    // the curve's points between them and keeps every corner, in order.
    const Json cornered = Plan("--map 1 --from 2,2 --to 17,15 --rubberband");
    const Json smoothed = Plan("--map 1 --from 2,2 --to 17,15 --smooth --rubberband");
    EXPECT_TRUE(smoothed["found"].boolean);
    EXPECT_EQ(Cells(smoothed), Cells(cornered));
    // At least three waypoints means at least one corner between start and goal; without it the
    // check that corners survive would show little.
    ASSERT_GE(cornered["waypoints"].size(), 3u);
    EXPECT_GT(smoothed["waypoints"].size(), cornered["waypoints"].size());
    // next is the corner still to be found, and it advances only when a smoothed point matches it.
    // For corners A, B, C and the points A, p, B, q, C it goes 1, 1, 2, 2, 3. Reaching the corner
    // count proves that all are present and in order, with extra points allowed between them.
    size_t next = 0;
    for (size_t i = 0; i < smoothed["waypoints"].size() && next < cornered["waypoints"].size(); ++i)
        if (std::abs(smoothed["waypoints"][i][0].number - cornered["waypoints"][next][0].number) < 1e-6 &&
            std::abs(smoothed["waypoints"][i][2].number - cornered["waypoints"][next][2].number) < 1e-6)
            ++next;
    EXPECT_EQ(next, cornered["waypoints"].size()) << "the rubberbanded corners survive smoothing";
}

TEST(LabPlan, RejectsWallsCellsOffTheGridAndMalformedArguments) {
    // The cells 2,2 and 17,15 serve as good ends on map 0 elsewhere, so 2,2 is not what gets these
    // map 0 cases refused. The last three try a negative weight, an unknown heuristic and an
    // unknown option.
    const char* cases[] = {
        "plan --map 0 --from 2,2 --to 0,4",            // goal on a wall
        "plan --map 3 --from 2,2 --to 0,0",            // start on a wall
        "plan --map 0 --from 2,2 --to 20,1",           // off the grid
        "plan --map 0 --from -1,2 --to 3,3",           // off the grid
        "plan --map 14 --from 2,2 --to 3,3",           // no such map
        "plan --map 0 --from 2.2 --to 3,3",            // malformed cell
        "plan --map 0 --from 2,2",                     // missing goal
        "plan --from 2,2 --to 3,3",                    // missing map
        "plan --map 0 --from 2,2 --to 3,3 --weight",   // missing value
        "plan --map 0 --from 2,2 --to 3,3 --weight -1",
        "plan --map 0 --from 2,2 --to 3,3 --heuristic manhattan",
        "plan --map 0 --from 2,2 --to 3,3 --fast",
    };
    for (const char* arguments : cases) ExpectBadInput(RunLab(arguments), arguments);
}

// --- scen -----------------------------------------------------------------

struct ScenarioLine {
    // x is the column and y the row counted from the top of the map file, so code that works on a
    // grid has to pass y before x.
    int startX, startY, goalX, goalY;
    double optimal;
};

// Returns one entry per line after the version line, in file order, which lets the tests below
// pair entry i with output line i. Nothing is validated, so it suits well-formed files only.
std::vector<ScenarioLine> ReadScenarios(const std::string& path) {
    std::vector<ScenarioLine> lines;
    std::istringstream stream(test::ReadFile(path));
    std::string line;
    std::getline(stream, line);  // version
    while (std::getline(stream, line)) {
        std::istringstream fields(line);
        std::string bucket, map;
        int width, height;
        // The braces zero every field, so one that can't be read is 0 rather than indeterminate.
        ScenarioLine s{};
        fields >> bucket >> map >> width >> height >> s.startX >> s.startY >> s.goalX >> s.goalY >> s.optimal;
        lines.push_back(s);
    }
    return lines;
}

// A small reader of its own, so that the check of the optima doesn't lean on the program's map
// reader. Row 0 is the file's first map line, which makes a grid row equal to a scenario's y.
WallGrid ReadMap(const std::string& path) {
    std::istringstream stream(test::ReadFile(path));
    std::string word;
    int height = 0, width = 0;
    // One word variable swallows the labels in turn: "type", "octile" and "height" before the
    // height, "width" before the width, and "map" at the end. This relies on that order of header
    // lines.
    stream >> word >> word >> word >> height >> word >> width >> word;
    std::vector<std::string> rows(static_cast<size_t>(height));
    for (auto& row : rows) stream >> row;
    WallGrid grid(height, width);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            const char ch = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
            // '.', 'G' and 'S' are open and everything else is a wall, so dearer ground has no
            // place in maps read this way.
            grid.SetWall(r, c, !(ch == '.' || ch == 'G' || ch == 'S'));
        }
    return grid;
}

// Each map has its scenarios beside it, under the same name with ".scen" added.
const char* const kScenarioMaps[] = {"small8.map", "random24x32.map", "rooms40.map"};

// The files' optimal lengths are what an independent Dijkstra computes.
TEST(LabScen, TestMapOptimaAgreeWithDijkstra) {
    for (const char* name : kScenarioMaps) {
        const WallGrid grid = ReadMap(test::DataFile(name));
        const std::vector<ScenarioLine> scenarios = ReadScenarios(test::DataFile(std::string(name) + ".scen"));
        // A file that failed to read would give no scenarios and the loop would pass without
        // checking anything; this lower limit prevents that.
        ASSERT_GE(scenarios.size(), 10u) << name;
        for (const ScenarioLine& s : scenarios) {
            // One Dijkstra run from the start gives the cost to every cell; the goal's entry is y
            // * columns + x. The start is passed as y, x because the function takes row before
            // column.
            const std::vector<double> costs = test::DijkstraCosts(grid, s.startY, s.startX);
            EXPECT_NEAR(costs[static_cast<size_t>(s.goalY * grid.GetColumns() + s.goalX)], s.optimal, 1e-6) << name;
        }
    }
}

TEST(LabScen, SolvesEveryScenarioOptimally) {
    for (const char* name : kScenarioMaps) {
        const std::string map = test::DataFile(name);
        const size_t count = ReadScenarios(map + ".scen").size();
        // Three settings that must all find the optimum: the weight spelled out as 1, a different
        // heuristic, and no heuristic at all.
        for (const char* options : {" --weight 1 --heuristic octile", " --heuristic euclidean", " --weight 0"}) {
            const LabResult result = RunLab("scen " + map + " " + map + ".scen" + options);
            EXPECT_EQ(result.exitCode, 0) << name << options << ": " << result.err;
            const std::vector<std::string> lines = Lines(result.out);
            // One line per scenario and then the summary.
            ASSERT_EQ(lines.size(), count + 1) << name;
            EXPECT_EQ(lines.back(), std::to_string(count) + " passed, 0 failed") << name << options;
            // bucket, start x, start y, goal x, goal y, optimum, cost, expansions
            std::istringstream first(lines.front());
            std::vector<std::string> fields;
            for (std::string field; std::getline(first, field, '\t');) fields.push_back(field);
            EXPECT_EQ(fields.size(), 8u);
        }
    }
}

// One line of a scenario run: bucket, start x, start y, goal x, goal y,
// optimum, cost, expansions.
std::vector<double> ScenarioFields(const std::string& line) {
    // std::stod throws on a field that doesn't start with a number, which would fail the test. The
    // summary line has no tabs and would come back as a single number, so callers should pass
    // scenario lines only.
    std::vector<double> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(std::stod(field));
    return fields;
}

// With weight 2 a route may cost up to twice the optimum but never less than it: for an optimum of
// 10, anything from 10 to 20 is allowed.
TEST(LabScen, WeightedSearchStaysWithinItsBound) {
    const std::string map = test::DataFile("rooms40.map");
    const std::vector<ScenarioLine> scenarios = ReadScenarios(map + ".scen");
    const LabResult result = RunLab("scen " + map + " " + map + ".scen --weight 2 --heuristic octile");
    EXPECT_EQ(result.exitCode, 0);
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), scenarios.size() + 1);
    EXPECT_EQ(lines.back(), std::to_string(scenarios.size()) + " passed, 0 failed");
    // The bound from the scenario file itself, not the lab's verdict.
    int longer = 0;
    for (size_t i = 0; i < scenarios.size(); ++i) {
        const std::vector<double> fields = ScenarioFields(lines[i]);
        ASSERT_EQ(fields.size(), 8u) << lines[i];
        // Field 5 is the optimum as the lab read it. Comparing it with the file also confirms that
        // output line i belongs to scenario i, on which the two bounds below depend.
        EXPECT_NEAR(fields[5], scenarios[i].optimal, 1e-6) << lines[i];
        EXPECT_GE(fields[6], scenarios[i].optimal - 1e-4) << lines[i];
        EXPECT_LE(fields[6], 2.0 * scenarios[i].optimal + 1e-4) << lines[i];
        if (fields[6] > scenarios[i].optimal + 1e-4) ++longer;
    }
    // The weight is used: some routes come out longer than the optimum.
    EXPECT_GT(longer, 0);
}

TEST(LabScen, AWrongOptimumFails) {
    const std::string dir = test::TestFolder();
    test::WriteFile(dir + "line.map", "type octile\nheight 1\nwidth 4\nmap\n....\n");
    // Both queries claim an optimum of 3. The first goes from x 0 to x 3 and does cost 3; the
    // second stops at x 2 and costs 2, so it must fail.
    test::WriteFile(dir + "line.scen", "version 1\n0\tline.map\t4\t1\t0\t0\t3\t0\t3.00000000\n"
                                       "0\tline.map\t4\t1\t0\t0\t2\t0\t3.00000000\n");
    const LabResult result = RunLab("scen " + dir + "line.map " + dir + "line.scen");
    // A query that misses its optimum gives exit code 1, and the run still reports both queries
    // and the summary.
    EXPECT_EQ(result.exitCode, 1);
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 3u) << result.out << result.err;
    EXPECT_EQ(lines.back(), "1 passed, 1 failed");
}

TEST(LabScen, AWeightedRouteLongerThanTheWeightAllowsFails) {
    // The route costs 3: within 2 x 1.6 but not within 2 x 1.4.
    const std::string dir = test::TestFolder();
    test::WriteFile(dir + "line.map", "type octile\nheight 1\nwidth 4\nmap\n....\n");
    // The same route appears twice, with only the optimum changed: 3 is within 3.2 but not within
    // 2.8.
    test::WriteFile(dir + "line.scen", "version 1\n0\tline.map\t4\t1\t0\t0\t3\t0\t1.60000000\n"
                                       "0\tline.map\t4\t1\t0\t0\t3\t0\t1.40000000\n");
    const LabResult result = RunLab("scen " + dir + "line.map " + dir + "line.scen --weight 2");
    EXPECT_EQ(result.exitCode, 1);
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 3u) << result.out;
    // A failed query's line still shows the cost that was found.
    EXPECT_EQ(ScenarioFields(lines[1])[6], 3.0);
    EXPECT_EQ(lines.back(), "1 passed, 1 failed");
}

TEST(LabScen, MalformedFilesNameTheFileAndLine) {
    const std::string dir = test::TestFolder();
    const std::string goodMap = "type octile\nheight 2\nwidth 3\nmap\n...\n.@.\n";
    // From 0,0 to 2,1 takes one straight and one diagonal step, 1 + 1.41421356. The wall at x 1, y
    // 1 blocks neither if the straight step comes first...
    const std::string goodScen = "version 1\n0\tm.map\t3\t2\t0\t0\t2\t1\t2.41421356\n";
    struct Case {
        const char* name;
        std::string map, scen;
        std::string where;  // expected "file:line" in the message
    };
    const Case cases[] = {
        {"map without type", "height 2\nwidth 3\nmap\n...\n.@.\n", goodScen, "bad.map:"},
        {"map of another type", "type tile\nheight 2\nwidth 3\nmap\n...\n.@.\n", goodScen, "bad.map:1"},
        {"short map row", "type octile\nheight 2\nwidth 3\nmap\n...\n.@\n", goodScen, "bad.map:6"},
        {"missing map rows", "type octile\nheight 3\nwidth 3\nmap\n...\n.@.\n", goodScen, "bad.map:7"},
        {"bad height", "type octile\nheight two\nwidth 3\nmap\n...\n.@.\n", goodScen, "bad.map:2"},
        {"scenario without version", goodMap, "0\tm.map\t3\t2\t0\t0\t2\t1\t2.41421356\n", "bad.scen:1"},
        {"scenario with too few fields", goodMap, "version 1\n0\tm.map\t3\t2\t0\t0\t2\t1\n", "bad.scen:2"},
        {"scenario with a bad number", goodMap, "version 1\n0\tm.map\t3\t2\t0\tx\t2\t1\t2.4\n", "bad.scen:2"},
        {"scenario for another size", goodMap, "version 1\n0\tm.map\t4\t2\t0\t0\t2\t1\t2.4\n", "bad.scen:2"},
        {"goal outside the map", goodMap, "version 1\n0\tm.map\t3\t2\t0\t0\t3\t1\t2.4\n", "bad.scen:2"},
        {"start on a blocked cell", goodMap, goodScen + "0\tm.map\t3\t2\t1\t1\t2\t1\t1\n", "bad.scen:3"},
    };
    for (const Case& c : cases) {
        // Both files are rewritten for every case, so no case sees the one before it. The last
        // bad.scen stays behind and is used again after the loop.
        test::WriteFile(dir + "bad.map", c.map);
        test::WriteFile(dir + "bad.scen", c.scen);
        const LabResult result = RunLab("scen " + dir + "bad.map " + dir + "bad.scen");
        ExpectBadInput(result, c.name);
        EXPECT_NE(result.err.find(c.where), std::string::npos) << c.name << ": " << result.err;
    }
    ExpectBadInput(RunLab("scen " + dir + "missing.map " + dir + "bad.scen"), "missing file");
    ExpectBadInput(RunLab("scen " + test::DataFile("small8.map")), "one file");
    ExpectBadInput(RunLab("scen " + test::DataFile("small8.map") + " " + test::DataFile("small8.map.scen") +
                          " --heuristic manhattan"),
                   "bad heuristic");
}

}  // namespace
}  // namespace astar
