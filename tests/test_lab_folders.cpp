// scen and compare on a folder of maps and scenarios, plain and gzipped:
// each file reported and the whole; compare's figures by bucket, its
// preprocessing columns and its one thread by default; both as JSON that a
// strict reader takes, with the same figures as the text.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "strict_json.h"
#include "test_lab_support.h"

namespace astar::test {
namespace {

// small8 with its map gzipped, rooms40 with its scenarios gzipped.
std::string FolderOfTwo() {
    // The returned path is used as a bare prefix, with file names appended directly, so
    // TestFolder() has to end it with a slash. Each pair mixes one plain and one gzipped file, so
    // one run over the folder reads both a compressed map and compressed scenarios.
    const std::string folder = TestFolder();
    const std::string commands = "cp " + DataFile("small8.map.scen") + " " + DataFile("rooms40.map") + " " + folder +
                                 " && gzip -c " + DataFile("small8.map") + " >" + folder + "small8.map.gz" +
                                 " && gzip -c " + DataFile("rooms40.map.scen") + " >" + folder +
                                 "rooms40.map.scen.gz";
    // The copies and gzips are chained with &&, so the first one that fails makes the status
    // nonzero. This is EXPECT, not ASSERT, because ASSERT macros return without a value and cannot
    // stand in a function that returns a string.
    EXPECT_EQ(std::system(commands.c_str()), 0) << commands;
    return folder;
}

// A text that fails to parse marks the test as failed but still returns a value, so the caller
// carries on. The message shows at most the first 200 characters of the text.
JsonValue ParseStrict(const std::string& text) {
    JsonValue value;
    std::string error;
    EXPECT_TRUE(StrictJson::Parse(text, value, error)) << error << ": " << text.substr(0, 200);
    return value;
}

// Splits at runs of whitespace, so padded table columns come out as plain fields. An empty column
// would vanish and shift the later indices, and a blank line gives an empty vector, so callers
// must not index into the result of one.
std::vector<std::string> Fields(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

// Builds the expected folder report from separate runs on the plain files, then requires the
// folder run, which reads gzipped copies, to match it byte for byte. Compression and folder
// handling therefore may change nothing but the prefixes and the total line.
TEST(LabFolders, ScenReportsEachFileAsItsOwnRunAndTheWhole) {
    const std::string folder = FolderOfTwo();
    const LabResult result = RunLab("scen " + folder + " --planner jps");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // In the order of the scenario files' names, each as scen gives it alone (plain files).
    std::string expected;
    // The names are listed in sorted order, the order in which the folder run has to report them.
    for (const char* name : {"rooms40", "small8"}) {
        const std::string map = DataFile(std::string(name) + ".map");
        const LabResult alone = RunLab("scen " + map + " " + map + ".scen --planner jps");
        ASSERT_EQ(alone.exitCode, 0) << alone.err;
        const std::vector<std::string> lines = Lines(alone.out);
        // Stops one short of the end: the last line is the run's own count, which the folder
        // report prefixes with the scenario path, so it is added separately below.
        for (size_t i = 0; i + 1 < lines.size(); ++i) expected += lines[i] + "\n";
        const std::string scen = folder + name + (std::string(name) == "rooms40" ? ".map.scen.gz" : ".map.scen");
        expected += scen + ": " + lines.back() + "\n";
    }
    // The total sums both files: 40 queries of rooms40 and 12 of small8 make 52.
    EXPECT_EQ(result.out, expected + "52 passed, 0 failed\n");

    // The same as one JSON document.
    const LabResult json = RunLab("scen " + folder + " --planner jps --json");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const JsonValue document = ParseStrict(json.out);
    EXPECT_EQ(document["planner"].text, "jps");
    EXPECT_EQ(document["passed"].number, 52);
    EXPECT_EQ(document["failed"].number, 0);
    ASSERT_EQ(document["files"].items.size(), 2u);
    const std::vector<std::string> textLines = Lines(result.out);
    size_t line = 0;
    for (const JsonValue& file : document["files"].items) {
        for (const JsonValue& query : file["queries"].items) {
            // bucket, start x, y, goal x, y, optimum, cost, expansions
            std::vector<std::string> fields;
            std::istringstream in(textLines[line++]);
            // Splits at tabs, not with Fields(), so an empty column in the middle would keep its
            // place and the indices below stay right.
            for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
            ASSERT_EQ(fields.size(), 8u);
            EXPECT_EQ(query["bucket"].text, fields[0]);
            EXPECT_EQ(query["start"].items[0].number, std::stod(fields[1]));
            EXPECT_EQ(query["goal"].items[1].number, std::stod(fields[4]));
            // The cost gets a small tolerance because the two outputs may carry a different number
            // of digits; the other figures must agree exactly.
            EXPECT_NEAR(query["cost"].number, std::stod(fields[6]), 1e-7);
            EXPECT_EQ(query["expansions"].number, std::stod(fields[7]));
            EXPECT_TRUE(query["passed"].boolean);
        }
        ++line;  // the file's count
    }
    // The walk must end on the last line, the overall total. A query present in the text but
    // absent from the JSON would leave the index short of it.
    EXPECT_EQ(line, textLines.size() - 1);
}

// Each case is a path and a part of the message it must produce, tried with both scen and compare
// so that the two commands refuse the same folders in the same words.
TEST(LabFolders, BadFoldersAndCompressedFilesAreRefusedNamingTheFile) {
    const std::string folder = TestFolder();
    // Scenarios with no map next to them, neither plain nor gzipped.
    WriteFile(folder + "lonely.map.scen", "version 1\n");
    const std::string empty = folder + "empty/";
    std::system(("mkdir -p " + empty).c_str());
    const std::string cut = folder + "cut/";
    // Keeps the first 40 bytes of the gzipped map, so the file begins as proper gzip data but
    // stops before the stream ends. The scenario file beside it is whole, which leaves the map as
    // the one thing to complain about.
    const std::string make = "mkdir -p " + cut + " && cp " + DataFile("small8.map.scen") + " " + cut +
                             " && gzip -c " + DataFile("small8.map") + " | head -c 40 >" + cut + "small8.map.gz";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::pair<std::string, std::string> cases[] = {
        {folder, "lonely.map.scen: no map lonely.map or lonely.map.gz beside it"},
        {empty, "no scenario files"},
        {cut, "small8.map.gz: not a complete gzip file"},
        {folder + "missing", "expected MAPFILE SCENFILE, or a FOLDER"},
    };
    for (const auto& [where, message] : cases)
        for (const char* command : {"scen ", "compare "}) {
            const LabResult result = RunLab(command + where);
            ExpectBadInput(result, command + where);
            EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        }
}

// The rows of a compare table that follows a line starting with `title`: planner -> fields.
std::map<std::string, std::vector<std::string>> TableAfter(const std::vector<std::string>& lines,
                                                          const std::string& title) {
    // If no line starts with the title, the search runs off the end and the map comes back empty,
    // which callers see as a wrong size or as a throw from at(). A planner listed twice would keep
    // its last row.
    std::map<std::string, std::vector<std::string>> rows;
    size_t i = 0;
    while (i < lines.size() && lines[i].rfind(title, 0) != 0) ++i;
    // Steps over the title and the column headings below it. The table ends at a blank line, at
    // the heading of a bucket table or at the end of the output.
    for (i += 2; i < lines.size() && !lines[i].empty() && lines[i].rfind("bucket", 0) != 0; ++i)
        rows[Fields(lines[i])[0]] = Fields(lines[i]);
    return rows;
}

// Recomputes the figures of the text tables from the per-query CSV of the same run, so the means
// and counts are checked against the single results they summarise.
TEST(LabFolders, CompareTablesEachFileAndTheWholeAndByBucket) {
    const std::string folder = FolderOfTwo();
    const std::string base = LabTempBase();
    const LabResult result = RunLab("compare " + folder + " --planner astar,jps --buckets --csv " + base + ".csv");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    const auto rooms = TableAfter(lines, folder + "rooms40.map.scen.gz (40 queries)");
    const auto small = TableAfter(lines, folder + "small8.map.scen (12 queries)");
    const auto whole = TableAfter(lines, "all 2 files (52 queries)");
    ASSERT_EQ(rooms.size(), 2u) << result.out;
    ASSERT_EQ(small.size(), 2u) << result.out;
    ASSERT_EQ(whole.size(), 2u) << result.out;

    // The CSV: the file first, then the two-file form's columns.
    const std::vector<std::string> csv = Lines(ReadFile(base + ".csv"));
    // One heading line, then a row for each of the 52 queries under each of the two planners: 105
    // lines.
    ASSERT_EQ(csv.size(), 1u + 2 * 52);
    EXPECT_EQ(csv[0].substr(0, 13), "file,planner,");
    struct Sum {
        double expansions = 0, length = 0;
        int queries = 0;
    };
    std::map<std::string, Sum> byFile, byBucket;  // "planner file", "planner bucket"
    for (size_t i = 1; i < csv.size(); ++i) {
        std::vector<std::string> f;
        std::istringstream row(csv[i]);
        for (std::string field; std::getline(row, field, ',');) f.push_back(field);
        ASSERT_EQ(f.size(), 15u) << csv[i];
        // Each CSV row counts three times: for its own file, for the whole and for its bucket.
        // Bucket sums run across both files, so they match the buckets of the whole, not those of
        // a single file.
        for (Sum* sum : {&byFile[f[1] + " " + f[0]], &byFile[f[1] + " all"], &byBucket[f[1] + " " + f[4]]}) {
            sum->expansions += std::stod(f[13]);
            sum->length += std::stod(f[9]);
            ++sum->queries;
        }
    }
    // Formats the mean as the table prints it, with one decimal, so that the comparison is between
    // strings. A total of 125 over 40 queries is 3.125 and gives "3.1".
    const auto mean = [](const Sum& sum, double total) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", total / sum.queries);
        return std::string(text);
    };
    for (const char* planner : {"astar", "jps"}) {
        // Pairs each parsed table with the file name its sums are keyed by. The tables are held by
        // pointer, which avoids copying them into the list.
        for (const auto& [table, file] : {std::pair{&rooms, folder + "rooms40.map.scen.gz"},
                                          std::pair{&small, folder + "small8.map.scen"},
                                          std::pair{&whole, std::string("all")}}) {
            const std::vector<std::string>& row = table->at(planner);
            ASSERT_EQ(row.size(), 10u) << planner << " " << file;
            // A key the CSV never produced would create an empty sum here with 0 queries, and the
            // count check below would then fail.
            const Sum& sum = byFile[std::string(planner) + " " + file];
            EXPECT_EQ(row[1], std::to_string(sum.queries)) << planner << " " << file;
            EXPECT_EQ(row[6], mean(sum, sum.expansions)) << planner << " " << file;
            // Neither planner preprocesses the map: both columns read 0.
            EXPECT_EQ(row[8], "0.0000");
            EXPECT_EQ(row[9], "0.000");
        }
    }
    // The whole's buckets: a row per bucket and planner, the bucket's queries.
    size_t at = 0;
    while (at < lines.size() && lines[at].rfind("all 2 files", 0) != 0) ++at;
    while (at < lines.size() && lines[at].rfind("bucket", 0) != 0) ++at;
    // The two searches run in sequence: first the title of the whole, then the next bucket heading
    // after it, which skips the bucket tables of the single files. Reaching the end means one of
    // them was not found.
    ASSERT_LT(at, lines.size()) << result.out;
    int rows = 0;
    // Starts below bucket 0 so that the first row passes. Equal neighbours are allowed, since a
    // bucket has one row for each planner.
    std::string previous = "-1";
    // Reads to the end of the output, so the buckets of the whole have to be the last thing
    // printed.
    for (++at; at < lines.size(); ++at, ++rows) {
        const std::vector<std::string> row = Fields(lines[at]);  // bucket planner queries length ms expansions
        ASSERT_EQ(row.size(), 6u) << lines[at];
        EXPECT_LE(std::stod(previous), std::stod(row[0])) << "buckets in the order of their numbers";
        previous = row[0];
        // Uses at() so that a printed bucket with no CSV rows throws and fails the test.
        const Sum& sum = byBucket.at(row[1] + " " + row[0]);
        EXPECT_EQ(row[2], std::to_string(sum.queries)) << lines[at];
        char length[32];
        std::snprintf(length, sizeof length, "%.4f", sum.length / sum.queries);
        EXPECT_EQ(row[3], length) << lines[at];
        EXPECT_EQ(row[5], mean(sum, sum.expansions)) << lines[at];
    }
    // Each planner and bucket pair in the CSV needs its row; a dropped one makes the count fall
    // short.
    EXPECT_EQ(static_cast<size_t>(rows), byBucket.size());
}

TEST(LabFolders, PreprocessingColumnsAreThoseOfThePlannersThatPreprocess) {
    const LabResult json = RunLab("compare " + DataFile("rooms40.map") + " " + DataFile("rooms40.map.scen") +
                                  " --planner jps,jps+,sg --json");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const JsonValue document = ParseStrict(json.out);
    for (const JsonValue& row : document["all"]["planners"].items) {
        // Compares truth values, so the check works both ways: jps must report no preprocessing
        // time or bytes, while jps+ and sg must report some of each.
        const bool preprocesses = row["planner"].text != "jps";
        EXPECT_EQ(row["preprocess_seconds"].number > 0, preprocesses) << row["planner"].text;
        EXPECT_EQ(row["preprocess_bytes"].number > 0, preprocesses) << row["planner"].text;
    }
    // Without this count, an empty planner list would pass, as the loop above would check nothing.
    EXPECT_EQ(document["all"]["planners"].items.size(), 3u);
}

// The text and the JSON come from two separate runs, so the test compares query counts and
// expansions, which repeat from run to run, and leaves the search times alone.
TEST(LabFolders, CompareAsJsonHasTheTablesFiguresAndOneThreadByDefault) {
    const std::string folder = FolderOfTwo();
    const std::string planners = " --planner jps,dijkstra";
    const LabResult text = RunLab("compare " + folder + planners);
    const LabResult json = RunLab("compare " + folder + planners + " --buckets --json");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const JsonValue document = ParseStrict(json.out);
    EXPECT_EQ(document["threads"].number, 1);
    ASSERT_EQ(document["files"].items.size(), 2u);
    const std::vector<std::string> lines = Lines(text.out);
    const auto table = TableAfter(lines, "all 2 files");
    const JsonValue& all = document["all"];
    EXPECT_EQ(all["queries"].number, 52);
    ASSERT_EQ(all["planners"].items.size(), 2u);
    for (const JsonValue& row : all["planners"].items) {
        const std::vector<std::string>& fields = table.at(row["planner"].text);
        EXPECT_EQ(row["queries"].number, std::stod(fields[1]));
        EXPECT_EQ(row["failed"].number, 0);
        char expansions[32];
        // The JSON mean is rounded to the table's one decimal before comparing, since the text
        // holds no more digits.
        std::snprintf(expansions, sizeof expansions, "%.1f", row["mean_expansions"].number);
        EXPECT_EQ(fields[6], expansions);
        EXPECT_EQ(row["preprocess_seconds"].number, 0);
        EXPECT_EQ(row["preprocess_bytes"].number, 0);
    }
    double bucketQueries = 0;
    for (const JsonValue& bucket : all["buckets"].items) bucketQueries += bucket["queries"].number;
    // Bucket entries are kept per planner, so each of the 52 queries is counted twice, 104 in all.
    EXPECT_EQ(bucketQueries, 2 * 52);
    EXPECT_EQ(document["files"].items[0]["scenarios"].text, folder + "rooms40.map.scen.gz");
    // An explicit thread count must show up in the document in place of the default 1.
    EXPECT_EQ(ParseStrict(RunLab("compare " + folder + planners + " --json --threads 3").out)["threads"].number, 3);
}

}  // namespace
}  // namespace astar::test
