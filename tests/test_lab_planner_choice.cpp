// The lab's planners side by side: --planner on plan and scen, each
// planner's promise checked to the precision a scenario file writes its
// optima with, scen's threads, and compare's table, CSV and plot.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "path/grid_search.h"
#include "path/wall_grid.h"
#include "terrain/moving_ai_map.h"
#include "test_lab_support.h"
#include "test_search_support.h"

namespace astar {
namespace {

using test::DataFile;
using test::ExpectBadInput;
using test::Json;
using test::LabResult;
using test::Lines;
using test::RunLab;

// The names as --planner takes them. Loops that compare a name copy it into a std::string first,
// since == on two char pointers would compare addresses and not text.
const char* const kPlanners[] = {"astar", "jps", "theta", "dijkstra", "best-first"};

// Runs plan and returns its JSON. Unlike a check for silence, it accepts a message on the error
// stream and hands it over when err is given.
Json PlanJson(const std::string& arguments, std::string* err = nullptr) {
    const LabResult result = RunLab("plan " + arguments);
    EXPECT_EQ(result.exitCode, 0) << arguments << ": " << result.err;
    if (err) *err = result.err;
    Json json;
    EXPECT_TRUE(test::JsonReader::Parse(result.out, json)) << result.out;
    return json;
}

// [x, y] pairs of a JSON list as grid cells (row y, column x).
std::vector<GridCoord> FileCells(const Json& list) {
    // A pair is printed x first, while GridCoord takes the row first, so the two are swapped: [37,
    // 5] becomes row 5, column 37.
    std::vector<GridCoord> cells;
    for (const Json& cell : list.items)
        cells.push_back({static_cast<int>(cell[1].number), static_cast<int>(cell[0].number)});
    return cells;
}

// True when one move direction can join the two cells: 2,2 to 5,5 differs by 3 and 3, while 2,2 to
// 3,4 differs by 1 and 2 and is refused. Equal cells pass too. Walls in between are not looked at.
bool OnOneLineOrDiagonal(GridCoord a, GridCoord b) {
    const int dr = std::abs(a.row - b.row), dc = std::abs(a.col - b.col);
    return dr == 0 || dc == 0 || dr == dc;
}

// --- plan --planner ---------------------------------------------------------

TEST(LabPlanPlanner, EveryPlannerOnAMapFileAgainstAnIndependentDijkstra) {
    const std::string map = DataFile("rooms40.map");
    WallGrid grid;
    std::string error;
    ASSERT_TRUE(ReadMovingAiMap(map, grid, error)) << error;
    struct Query {
        GridCoord from, to;  // row (file y), column (file x)
    };
    // Cells are written row first here but the command wants x first, so {5, 37} becomes "--from
    // 37,5" below.
    const Query queries[] = {{{5, 37}, {1, 22}}, {{38, 16}, {32, 1}}, {{13, 29}, {26, 39}}, {{17, 18}, {25, 37}}};
    for (const Query& q : queries) {
        // plan refuses ends on walls, so a query that no longer fits the map is stopped here,
        // before five planners fail for the same reason.
        ASSERT_FALSE(grid.IsWall(q.from.row, q.from.col));
        ASSERT_FALSE(grid.IsWall(q.to.row, q.to.col));
        const double optimum =
            test::DijkstraCosts(grid, q.from.row, q.from.col)[static_cast<size_t>(q.to.row * grid.GetColumns() + q.to.col)];
        ASSERT_TRUE(std::isfinite(optimum));
        // No route can be shorter than the straight line, which gives a lower limit for a planner
        // not bound to cell steps. For the first query it is sqrt(4 * 4 + 15 * 15), about 15.52.
        const double straight = std::hypot(q.to.row - q.from.row, q.to.col - q.from.col);
        const std::string where = " --from " + std::to_string(q.from.col) + "," + std::to_string(q.from.row) +
                                  " --to " + std::to_string(q.to.col) + "," + std::to_string(q.to.row);
        for (const std::string planner : kPlanners) {
            const std::string what = planner + where;
            const Json json = PlanJson("--map-file " + map + " --planner " + planner + where);
            ASSERT_TRUE(json["found"].boolean) << what;
            const double cost = json["cost"].number;
            // Three promises are checked. theta may cut below the cell optimum but not below the
            // straight line. best-first only promises a route, so its cost just can't beat the
            // optimum. The rest must match it.
            if (planner == "theta") {
                EXPECT_GE(cost, straight - 1e-4) << what;
                EXPECT_LE(cost, optimum + 1e-4) << what;
            } else if (planner == "best-first") {
                EXPECT_GE(cost, optimum - 1e-4) << what;
            } else {
                EXPECT_NEAR(cost, optimum, 1e-4) << what;
            }
            // cells: start to goal; jps and theta list the corners, the others every cell.
            const std::vector<GridCoord> cells = FileCells(json["cells"]);
            ASSERT_FALSE(cells.empty()) << what;
            EXPECT_EQ(cells.front(), q.from) << what;
            EXPECT_EQ(cells.back(), q.to) << what;
            for (size_t i = 1; i < cells.size(); ++i) {
                if (planner == "jps") {
                    // A jps corner may lie many cells from the previous one, so IsValidMove, which
                    // is about single steps, doesn't fit; what must hold is that each stretch runs
                    // straight or exactly diagonally.
                    EXPECT_TRUE(OnOneLineOrDiagonal(cells[i - 1], cells[i])) << what << " corner " << i;
                } else if (planner != "theta") {
                    EXPECT_TRUE(IsValidMove(grid, cells[i - 1], cells[i])) << what << " step " << i;
                }
            }
            if (planner == "jps" || planner == "theta") {
                double length = 0.0;
                for (size_t i = 1; i < cells.size(); ++i)
                    length += std::hypot(cells[i].row - cells[i - 1].row, cells[i].col - cells[i - 1].col);
                if (planner == "theta") {
                    // theta's cost has to be the sum of the straight stretches between its
                    // corners. This ties the reported number to the route actually listed.
                    EXPECT_NEAR(length, cost, 1e-4) << what;
                }
                // Each listed corner gives one waypoint, with no cells filled in between.
                EXPECT_EQ(json["waypoints"].size(), cells.size()) << what;
            }
            // expanded: every expansion in order, the start first and the goal last.
            const std::vector<GridCoord> expanded = FileCells(json["expanded"]);
            // The list and the count must agree, so a cell that was left out or listed twice would
            // show up here.
            ASSERT_EQ(static_cast<double>(expanded.size()), json["expansions"].number) << what;
            EXPECT_EQ(expanded.front(), q.from) << what;
            EXPECT_EQ(expanded.back(), q.to) << what;
        }
    }
}

TEST(LabPlanPlanner, ExpandedCellsOfTheHeroOnABuiltInMap) {
    // Rows and columns of the grid, the start first, as many as the count.
    for (const char* options : {"", " --heuristic octile", " --weight 3"}) {
        // On a built-in map the pairs are row first, so they are read directly and not through
        // FileCells, which would swap them.
        const Json json = PlanJson(std::string("--map 0 --from 2,2 --to 17,15") + options);
        ASSERT_TRUE(json["found"].boolean);
        const Json& expanded = json["expanded"];
        ASSERT_EQ(static_cast<double>(expanded.size()), json["expansions"].number) << options;
        EXPECT_EQ(expanded[0][0].number, 2.0);
        EXPECT_EQ(expanded[0][1].number, 2.0);
        EXPECT_EQ(expanded[expanded.size() - 1][0].number, 17.0) << options;
        EXPECT_EQ(expanded[expanded.size() - 1][1].number, 15.0) << options;
    }
    // The table answers without a search, so the list of expanded cells is present but empty.
    EXPECT_EQ(PlanJson("--map 0 --from 2,2 --to 17,15 --floyd-warshall")["expanded"].size(), 0u);
}

TEST(LabPlanPlanner, JpsAndThetaOnDearerGroundSayAndPlanWithAStar) {
    const std::string base = test::LabTempBase();
    // A digit makes a cell dearer. The direct way along the middle row crosses three cells of 5,
    // while the rows above and below are plain ground.
    test::WriteFile(base + ".map", "type octile\nheight 3\nwidth 5\nmap\n.....\n.555.\n.....\n");
    const std::string where = "--map-file " + base + ".map --from 0,1 --to 4,1";
    const LabResult astar = RunLab("plan " + where);
    ASSERT_EQ(astar.exitCode, 0) << astar.err;
    for (const char* planner : {"jps", "theta"}) {
        const LabResult result = RunLab("plan " + where + " --planner " + planner);
        EXPECT_EQ(result.exitCode, 0) << planner;
        // The fallback still counts as success: the JSON is exactly that of A*, and only the error
        // stream names the planner that was asked for.
        EXPECT_EQ(result.out, astar.out) << planner;
        EXPECT_EQ(result.err, std::string("astar-lab plan: ") + planner +
                                  " needs uniform costs: the map has dearer cells; planned with astar\n");
    }
    // Dijkstra and best-first plan on dearer ground themselves: Dijkstra around the dear cells.
    EXPECT_NEAR(PlanJson(where + " --planner dijkstra")["cost"].number, 2 * 1.41421356 + 2, 1e-5);
}

TEST(LabPlanPlanner, EveryPlannerChargesTheCellEnteredNotTheCellLeft) {
    // Maps on which charging the cell left gives other costs or routes.
    struct Case {
        // The rows are the map's body, each ending in a newline, from which the header is worked
        // out. from and to are x,y as on the command line.
        const char* rows;
        const char* from;
        const char* to;
        double cost;
    };
    // In the last map the route enters 1,1 for 9, takes diagonals to 2,0 and 3,1 for sqrt 2 each,
    // and enters 4,1 for 1: 9 + 2.828 + 1 = 12.828.
    const Case cases[] = {
        // One row: rightwards the route enters 1, 1 and 9 (charging the cells
        // left would give 3 + 1 + 1 = 5), leftwards 1, 1 and 3 (not 11).
        {"3..9\n", "0,0", "3,0", 11.0},
        {"3..9\n", "3,0", "0,0", 5.0},
        // The wall of 9s is crossed straight into its middle column's top
        // (9 + 9 + sqrt 2 + ... = 12.83); charging the cells left, the
        // cheapest crossing leaves a 9 diagonally and costs 16.14 as entered.
        {".9...\n.99..\n.9...\n", "0,1", "4,1", 12.828427124746192},
    };
    const std::string base = test::LabTempBase();
    for (const Case& c : cases) {
        const std::string rows = c.rows;
        // The first newline's position is the width and the number of newlines is the height:
        // "3..9" with its newline gives 4 and 1. A last row without a newline would not be
        // counted.
        const size_t width = rows.find('\n'), height = static_cast<size_t>(std::count(rows.begin(), rows.end(), '\n'));
        test::WriteFile(base + ".map", "type octile\nheight " + std::to_string(height) + "\nwidth " +
                                           std::to_string(width) + "\nmap\n" + rows);
        const std::string where = "--map-file " + base + ".map --from " + c.from + " --to " + c.to;
        for (const char* planner : kPlanners) {
            // In a single row there is only one sensible way to go, so even best-first has to
            // return the listed cost; with more rows it is skipped.
            if (height > 1 && std::string(planner) == "best-first") continue;  // no promise on cost
            EXPECT_NEAR(PlanJson(where + " --planner " + planner)["cost"].number, c.cost, 1e-5)
                << planner << " " << where << " on\n" << rows;
        }
    }
}

TEST(LabPlanPlanner, RejectsUnknownPlannersAndTheHerosOptionsElsewhere) {
    const std::string names = "astar, jps, theta, dijkstra, best-first";
    const std::string scen = DataFile("small8.map") + " " + DataFile("small8.map.scen");
    // The ways to get the name wrong: none given, the wrong case, a list where scen takes a single
    // planner, an unknown name within a list, and an empty entry in a list.
    for (const std::string& arguments : std::vector<std::string>{
             "plan --map 0 --from 0,0 --to 5,5 --planner", "plan --map 0 --from 0,0 --to 5,5 --planner AStar",
          "scen " + scen + " --planner jps,theta", "compare " + scen + " --planner astar,dfs",
          "compare " + scen + " --planner ,astar"}) {
        const LabResult result = RunLab(arguments);
        ExpectBadInput(result, arguments);
        if (arguments.back() != 'r') {
            EXPECT_NE(result.err.find(names), std::string::npos) << result.err;
        }
    }
    // Post-processing, weights, heuristics and the table belong to astar and are refused next to
    // another planner; compare refuses a weight too. A thread count has to be a number of at least
    // 1. The plan cases use open cells of map 0, so the ends are not the reason for the refusal.
    for (const std::string& arguments : std::vector<std::string>{
             "plan --map 0 --from 0,0 --to 5,5 --planner jps --rubberband",
          "plan --map 0 --from 0,0 --to 5,5 --planner theta --weight 2",
          "plan --map 0 --from 0,0 --to 5,5 --planner dijkstra --floyd-warshall",
          "scen " + scen + " --planner best-first --heuristic octile", "compare " + scen + " --weight 2",
          "scen " + scen + " --threads 0", "scen " + scen + " --threads x", "compare " + scen + " --threads -1"})
        ExpectBadInput(RunLab(arguments), arguments);
}

// --- scen: promises and precision --------------------------------------------

TEST(LabScenPromise, EachQueryIsCheckedToTheWrittenPrecision) {
    // An open 3 x 2 map: (0,0) to (1,1) is one diagonal, 1.41421356; (0,0)
    // to (2,1) costs 2.41421356 by cells, sqrt(5) = 2.23606798 in a line.
    struct Case {
        // The optimum is kept as text because the number of decimals written decides how closely a
        // cost has to match; as a double, 1.4 and 1.40 would be the same.
        const char* options;
        int goalX, goalY;
        const char* optimum;
        bool passes;
    };
    // The allowed error is half a unit of the last decimal written, but never below 1e-4. So 1.4
    // allows 0.05 and passes against 1.41421356, while 1.40 allows 0.005 and is 0.014 off. With
    // weight 2, 0.71 allows 1.42 but 0.70 only 1.40. For theta, 2.23 lies 0.006 below the straight
    // line, which is more than 0.005.
    const Case cases[] = {
        {"", 1, 1, "1.41421356", true},
        {"", 1, 1, "1.41", true},     // two decimals: within 0.005 (failed at a fixed 0.001)
        {"", 1, 1, "1.414", true},    // three decimals: within 0.0005
        {"", 1, 1, "1.4", true},      // one decimal: within 0.05
        {"", 1, 1, "1.40", false},    // a wrong optimum at two decimals
        {"", 1, 1, "1.415", false},   // off by 0.0008 at three decimals
        {"", 1, 1, "1.4144", false},   // four decimals: 1e-4, and 1.4144 is 1.9e-4 off
        {"", 1, 1, "1.41430", true},   // five decimals still get 1e-4: 8.6e-5 off
        {"", 1, 1, "1.41432", false},  // 1.06e-4 off
        {"", 1, 1, "14.1e-1", true},  // the exponent counts: a unit of 10^(-1-1), within 0.005
        {"", 1, 1, "142e-2", false},  // within 0.005, and 1.42 is 0.0058 off (0.5 if the exponent were ignored)
        {" --planner dijkstra", 2, 1, "2.41421356", true},
        {" --planner dijkstra", 2, 1, "2.4", true},
        {" --planner jps", 2, 1, "2.42", false},
        {" --planner jps", 2, 1, "2.41", true},
        // weighted A*: no more than the weight times the optimum
        {" --weight 2", 1, 1, "0.71", true},
        {" --weight 2", 1, 1, "0.70", false},
        {" --weight 1", 1, 1, "0.71", false},
        // theta: between the straight line and the optimum
        {" --planner theta", 2, 1, "2.41421356", true},
        {" --planner theta", 2, 1, "2.24", true},
        {" --planner theta", 2, 1, "2.23", false},
        // best-first: a route wherever the optimum has one
        {" --planner best-first", 2, 1, "0.50", true},
    };
    const std::string base = test::LabTempBase();
    test::WriteFile(base + ".map", "type octile\nheight 2\nwidth 3\nmap\n...\n...\n");
    for (const Case& c : cases) {
        // A single query from 0,0 is written for each case, so the summary can only be one passed
        // or one failed.
        test::WriteFile(base + ".scen", "version 1\n0\tm.map\t3\t2\t0\t0\t" + std::to_string(c.goalX) + "\t" +
                                            std::to_string(c.goalY) + "\t" + c.optimum + "\n");
        const std::string what = std::string(c.options) + " optimum " + c.optimum;
        const LabResult result = RunLab("scen " + base + ".map " + base + ".scen" + c.options);
        // A broken promise gives exit code 1, and the summary is checked as well, so an error that
        // ended the run early can't be mistaken for a failed query.
        EXPECT_EQ(result.exitCode, c.passes ? 0 : 1) << what << ": " << result.err;
        EXPECT_EQ(test::LastLine(result.out), c.passes ? "1 passed, 0 failed" : "0 passed, 1 failed") << what;
    }
}

TEST(LabScenPromise, EveryPlannerPassesTheDataFiles) {
    for (const char* map : {"small8.map", "random24x32.map", "rooms40.map"}) {
        // Every line but the version line is a query, and the count comes from the file itself, so
        // a query that scen skipped would show in the summary.
        const size_t queries = Lines(test::ReadFile(DataFile(std::string(map) + ".scen"))).size() - 1;
        for (const std::string planner : kPlanners) {
            const LabResult result =
                RunLab("scen " + DataFile(map) + " " + DataFile(std::string(map) + ".scen") + " --planner " + planner);
            EXPECT_EQ(result.exitCode, 0) << map << " " << planner << ": " << result.err;
            EXPECT_EQ(test::LastLine(result.out), std::to_string(queries) + " passed, 0 failed") << map << " " << planner;
        }
    }
}

TEST(LabScenThreads, OutputIsTheSameWhateverTheThreads) {
    for (const char* map : {"random24x32.map", "rooms40.map"}) {
        const std::string files = DataFile(map) + " " + DataFile(std::string(map) + ".scen");
        for (const std::string planner : kPlanners) {
            // The run with one thread sets the expected output.
            const LabResult one = RunLab("scen " + files + " --planner " + planner + " --threads 1");
            ASSERT_EQ(one.exitCode, 0) << one.err;
            // Results have to come out in the file's order, not in the order threads finish, and
            // expansions are part of each line, so no search may be affected by another running
            // beside it. 13 threads also tries a count that is not a power of two.
            for (const char* threads : {"4", "13"}) {
                const LabResult many = RunLab("scen " + files + " --planner " + planner + " --threads " + threads);
                EXPECT_EQ(many.exitCode, 0);
                EXPECT_EQ(many.out, one.out) << map << " " << planner << " with " << threads << " threads";
            }
        }
    }
}

// --- compare -------------------------------------------------------------------

TEST(LabCompare, TableCsvAndPlotOnASmallMap) {
    const std::string map = DataFile("rooms40.map"), scen = DataFile("rooms40.map.scen");
    const size_t queries = Lines(test::ReadFile(scen)).size() - 1;
    const std::string base = test::LabTempBase();
    // The planners are deliberately given out of their usual order, so that the checks below can
    // tell whether the table and the CSV follow the order asked for.
    const LabResult result =
        RunLab("compare " + map + " " + scen + " --planner jps,astar,theta --threads 3 --csv " + base + ".csv --plot " +
               base + ".png");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> table = Lines(result.out);
    // One heading and one row for each planner.
    ASSERT_EQ(table.size(), 4u) << result.out;
    EXPECT_EQ(table[0].substr(0, 7), "planner");
    const char* const order[] = {"jps", "astar", "theta"};
    for (size_t row = 0; row < 3; ++row) {
        std::istringstream fields(table[row + 1]);
        std::string name;
        // failed starts at 1 and the measures at -1, so a row that ends too early fails checks
        // such as failed being 0 or the mean being positive, rather than passing on harmless
        // defaults.
        size_t count = 0, failed = 1;
        double mean = -1, median = -1, largest = -1, expansions = -1, ratio = -1;
        fields >> name >> count >> failed >> mean >> median >> largest >> expansions >> ratio;
        EXPECT_EQ(name, order[row]);
        EXPECT_EQ(count, queries) << name;
        EXPECT_EQ(failed, 0u) << name;
        EXPECT_GT(mean, 0.0);
        // Times change from run to run, so only relations that hold for any set of times are
        // checked: neither the median nor the mean can exceed the largest.
        EXPECT_LE(median, largest);
        EXPECT_LE(mean, largest);
        EXPECT_GT(expansions, 0.0);
        // The ratio compares cost with the optimum. theta's straight lines cut corners off the
        // cell routes and bring it below 1, while jps and astar have to stay at 1.
        if (name == "theta")
            EXPECT_LT(ratio, 1.0);
        else
            EXPECT_NEAR(ratio, 1.0, 1e-6) << name;
    }

    // One CSV row per query and planner; its expansions are scen's for that planner.
    const std::vector<std::string> csv = Lines(test::ReadFile(base + ".csv"));
    // The heading, then the queries of the first planner, then those of the second and the third.
    ASSERT_EQ(csv.size(), 1 + 3 * queries);
    EXPECT_EQ(csv[0],
              "planner,planned_by,line,bucket,start_x,start_y,goal_x,goal_y,optimum,found,cost,passed,expansions,"
              "microseconds");
    const std::vector<std::string> scenLines = Lines(RunLab("scen " + map + " " + scen + " --planner jps").out);
    for (size_t i = 0; i < queries; ++i) {
        std::vector<std::string> fields;
        // Row 1 + i is query i of jps, because jps was named first.
        std::istringstream row(csv[1 + i]);
        for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
        ASSERT_EQ(fields.size(), 14u) << csv[1 + i];
        EXPECT_EQ(fields[0], "jps");
        EXPECT_EQ(fields[2], std::to_string(i + 2));  // the file's line: the first query is line 2
        EXPECT_EQ(fields[11], "true");
        // scen puts the expansions last on its line, so the text after the final tab is the number
        // to compare. Both commands must do the same search for the same query.
        const std::string expansions = scenLines[i].substr(scenLines[i].rfind('\t') + 1);
        EXPECT_EQ(fields[12], expansions) << "query " << i;
    }
    // The table's mean expansions are the CSV's, to the table's one decimal.
    for (size_t row = 0; row < 3; ++row) {
        double sum = 0.0;
        for (size_t i = 0; i < queries; ++i) {
            const std::string& line = csv[1 + row * queries + i];
            ASSERT_EQ(line.substr(0, line.find(',')), order[row]) << line;
            // Expansions are the last field but one, between the final comma and the one before
            // it. The second search starts at end - 1, since starting at end would find the same
            // comma again.
            const size_t end = line.rfind(','), begin = line.rfind(',', end - 1) + 1;
            sum += std::stod(line.substr(begin, end - begin));
        }
        char mean[32];
        // The mean is formatted to one decimal and compared as text, so it has to round the way
        // the table does.
        std::snprintf(mean, sizeof mean, "%.1f", sum / static_cast<double>(queries));
        std::istringstream fields(table[row + 1]);
        std::string field;
        // Each read overwrites field, which leaves the seventh column in it.
        for (int i = 0; i < 7; ++i) fields >> field;  // planner, queries, failed, three times, expansions
        EXPECT_EQ(field, mean) << table[row + 1];
    }

    // The plot: a PNG of 960 x 640.
    const std::string png = test::ReadFile(base + ".png");
    // A PNG starts with an 8-byte signature, then the header chunk's length and type at 4 bytes
    // each, so width and height fill bytes 16 to 23. The file must be long enough before they are
    // read.
    ASSERT_GT(png.size(), 24u);
    // The signature's first byte is not a letter; the name follows it.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    const auto be32 = [&](size_t at) {
        // PNG stores numbers with the highest byte first. The casts matter because char may be
        // signed: 960 is 3 * 256 + 192, and 192 read as a signed char is -64, which would set all
        // the upper bits of the result.
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 960);
    EXPECT_EQ(be32(20), 640);
}

TEST(LabCompare, FailedQueriesAndUnwritableOutputs) {
    const std::string base = test::LabTempBase();
    test::WriteFile(base + ".map", "type octile\nheight 2\nwidth 3\nmap\n...\n...\n");
    // The first query is a diagonal of 1.41421356 but claims 1.40, too far off at two decimals.
    // The second is two straight steps and correct.
    test::WriteFile(base + ".scen", "version 1\n0\tm.map\t3\t2\t0\t0\t1\t1\t1.40\n0\tm.map\t3\t2\t0\t0\t2\t0\t2\n");
    const LabResult result = RunLab("compare " + base + ".map " + base + ".scen --planner astar,best-first");
    // One failed query of one planner is enough for exit code 1, even though best-first passes
    // both.
    EXPECT_EQ(result.exitCode, 1);
    const std::vector<std::string> table = Lines(result.out);
    ASSERT_EQ(table.size(), 3u);
    // Rows follow the --planner list, astar first. best-first fails nothing because it only has to
    // find a route, whatever the optimum says.
    std::istringstream astar(table[1]), bestFirst(table[2]);
    std::string name;
    int count = 0, failed = 0;
    astar >> name >> count >> failed;
    EXPECT_EQ(failed, 1) << table[1];
    bestFirst >> name >> count >> failed;
    EXPECT_EQ(failed, 0) << table[2];
    for (const char* option : {" --csv ", " --plot "}) {
        // The output path lies in a folder this test does not create, so the file can't be opened
        // for writing.
        const LabResult unwritable =
            RunLab("compare " + base + ".map " + base + ".scen" + option + base + "-missing/out.png");
        EXPECT_EQ(unwritable.exitCode, 1) << option;
        // A failed query also gives exit code 1, so the message is what shows that the output was
        // the trouble.
        EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
    }
    // Both a map and a scenario file are required, and a scenario file that doesn't exist counts
    // as bad input, not as a failed query.
    ExpectBadInput(RunLab("compare " + base + ".map"), "one file");
    ExpectBadInput(RunLab("compare " + base + ".map " + base + "-none.scen"), "missing scenario");
}

}  // namespace
}  // namespace astar
