// A stress run of the workbench: thousands of random scripted events
// (clicks and drags with every modifier, keys, drops of good and bad files,
// resizes, the inspector, map changes, teleports) with a report every few
// frames. The demo must end with exit 0 and nothing on standard error from a
// sanitizer; in every report an idle hero on a loaded map stands on floor,
// and a route planned after the last edit avoids every wall (past its start
// on a built-in map, where the hero may stand on a wall after N as always).
//
// ASTAR_STRESS_EVENTS (default 1000) and ASTAR_STRESS_SEED (default 1) make a
// longer or another run:
//   ASTAR_STRESS_EVENTS=20000 ASTAR_STRESS_SEED=7 build/sanitize/bin/astar-e2e-tests
//     --gtest_filter='WorkbenchStress.*'   (one command line)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../strict_json.h"
#include "demo_process.h"
#include "demo_session.h"

namespace astar::e2e {
namespace {

using astar::test::JsonValue;
using astar::test::StrictJson;

long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end && *end == '\0' && value > 0 ? value : fallback;
}

std::string MapText(const std::vector<std::string>& lines) {
    std::string text = "type octile\nheight " + std::to_string(lines.size()) + "\nwidth " +
                       std::to_string(lines.empty() ? 0 : lines[0].size()) + "\nmap\n";
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::vector<std::string> RandomLines(std::mt19937& random, int columns, int rows) {
    std::vector<std::string> lines(static_cast<size_t>(rows), std::string(static_cast<size_t>(columns), '.'));
    for (std::string& line : lines)
        for (char& cell : line) {
            const unsigned roll = random() % 10;
            cell = roll < 2 ? '@' : roll < 3 ? static_cast<char>('2' + random() % 8) : '.';
        }
    return lines;
}

// A report, and for one after a quiet stretch's goal click the report
// taken just before the click: a route that differs from that one's was
// planned after every edit.
struct Report {
    std::string file;
    std::string before;  // empty: not in a quiet stretch
};

class WorkbenchStress : public DemoSession {
protected:
    WorkbenchStress() : DemoSession("stress-") {}
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(WorkbenchStress, ThousandsOfRandomEventsEndCleanlyAndKeepTheRulesInEveryReport) {
    const long events = EnvNumber("ASTAR_STRESS_EVENTS", 1000);
    std::mt19937 random(static_cast<unsigned>(EnvNumber("ASTAR_STRESS_SEED", 1)));
    auto pick = [&](auto& list) -> const auto& { return list[random() % std::size(list)]; };

    // Good maps of several shapes, and bad files of every kind.
    const std::vector<std::string> drops = {
        Write("square.map", MapText(RandomLines(random, 20, 20))),
        Write("maze64.map", MapText(RandomLines(random, 64, 64))),
        Write("thin.map", MapText(RandomLines(random, 31, 7))),
        Write("tall.map", MapText(RandomLines(random, 9, 150))),
        Write("empty.map", ""),
        Write("binary.map", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16)),
        Write("huge.map", MapText(std::vector<std::string>(1025, "."))),
        Write("short.map", "type octile\nheight 3\nwidth 3\nmap\n...\n.\n"),
        (m_dir / "folder.map").string(),
        (m_dir / "missing.map").string(),
    };
    std::filesystem::create_directories(m_dir / "folder.map");
    const char* const mods[] = {"", " shift", " ctrl", " alt", " shift+ctrl", " ctrl+alt", " shift+alt", " shift+ctrl+alt"};
    const char* const keys[] = {"N", "T", "T", "1", "3", "5", "9", "]", "[", "ctrl+Z", "ctrl+Z", "ctrl+Y",
                                "ctrl+shift+Z", "Delete", "ctrl+S", "F1", "C", "W", "H", "S", "R", "A", "P",
                                "F", "F10", "Up", "Left", "shift+T", "alt+N", "ctrl+N"};
    int width = 640, height = 480;
    std::string script;
    std::vector<Report> reports;
    long frame = 1;
    bool held = false;  // a left button is down
    const auto point = [&] {
        return std::to_string(random() % static_cast<unsigned>(width)) + " " +
               std::to_string(random() % static_cast<unsigned>(height));
    };
    for (long i = 0; i < events; ++i) {
        if (random() % 3 == 0) ++frame;
        const std::string at = std::to_string(frame) + " ";
        const unsigned kind = random() % 100;
        if (held) {
            // A drag goes on for a while, then the button goes up.
            if (random() % 4 == 0) {
                script += at + "release " + point() + "\n";
                held = false;
            } else {
                script += at + "move " + point() + "\n";
            }
        } else if (kind < 3) {
            // A quiet stretch: a report, a goal clicked, then two reports
            // while the search and the walk go on undisturbed.
            const std::string before = "before" + std::to_string(reports.size()) + ".json";
            script += at + "report " + before + "\n" + at + "click " + point() + "\n";
            reports.push_back({before, ""});
            for (long wait : {40, 150}) {
                const std::string file = "report" + std::to_string(reports.size()) + ".json";
                script += std::to_string(frame + wait) + " report " + file + "\n";
                reports.push_back({file, before});
            }
            frame += 151;
        } else if (kind < 20) {
            script += at + "click " + point() + pick(mods) + "\n";
        } else if (kind < 35) {
            script += at + "press " + point() + " left" + pick(mods) + "\n";
            held = true;
        } else if (kind < 40) {
            // A right drag turns the camera.
            script += at + "press " + point() + " right\n" + at + "move " + point() + "\n" + at + "release " +
                      point() + " right\n";
        } else if (kind < 42) {
            script += at + "move " + point() + "\n";
        } else if (kind < 75) {
            script += at + "key " + pick(keys) + "\n";
        } else if (kind < 83) {
            script += at + "drop " + pick(drops) + "\n";
        } else if (kind < 86) {
            width = 420 + static_cast<int>(random() % 500);
            height = 320 + static_cast<int>(random() % 400);
            script += at + "resize " + std::to_string(width) + " " + std::to_string(height) + "\n";
        } else {
            const std::string file = "report" + std::to_string(reports.size()) + ".json";
            script += at + "report " + file + "\n";
            reports.push_back({file, ""});
        }
    }
    if (held) script += std::to_string(frame) + " release " + point() + "\n";
    script += std::to_string(frame + 1) + " report last.json\n" + std::to_string(frame + 2) + " quit\n";
    reports.push_back({"last.json", ""});

    // A long run takes its time: a fifth of a second an event at most (the
    // sanitizer build on a software renderer), two minutes at least.
    DemoProcess demo(ASTAR_DEMO_PATH, Environment());
    const DemoRun run = demo.Run({"--fixed-dt", "0.0166667", "--no-message-box", "--script", Write("stress.txt", script),
                                  "--log", "log.txt"},
                                 m_dir.string(), std::max(120.0, 0.2 * static_cast<double>(events)));
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 4000);
    for (const char* sanitizer : {"Sanitizer", "runtime error"})
        EXPECT_EQ(run.err.find(sanitizer), std::string::npos) << run.err.substr(0, 4000);

    const auto read = [&](const std::string& file) {
        JsonValue value;
        std::string error;
        EXPECT_TRUE(StrictJson::Parse(ReadFile((m_dir / file).string()), value, error)) << file << ": " << error;
        return value;
    };
    int checkedRoutes = 0, checkedHeroes = 0;
    for (const Report& report : reports) {
        const JsonValue value = read(report.file);
        const JsonValue& map = value["map"];
        const int columns = static_cast<int>(map["columns"].number), rows = static_cast<int>(map["rows"].number);
        ASSERT_EQ(map["lines"].items.size(), static_cast<size_t>(rows)) << report.file;
        auto wall = [&](int x, int y) {
            return x < 0 || y < 0 || x >= columns || y >= rows ||
                   map["lines"].items[static_cast<size_t>(y)].text[static_cast<size_t>(x)] == '@';
        };
        const JsonValue& hero = value["hero"];
        const std::string state = hero["state"].text;
        const bool builtIn = map["name"].text.rfind("built-in ", 0) == 0;
        if (!builtIn && (state == "STATE_Idle" || state == "STATE_Initialize")) {
            EXPECT_FALSE(wall(static_cast<int>(hero["x"].number), static_cast<int>(hero["y"].number)))
                << report.file << ": an idle hero on a wall of " << map["name"].text;
            ++checkedHeroes;
        }
        const JsonValue& route = value["route"];
        if (report.before.empty() || route.kind != JsonValue::kObject || !route["found"].boolean) continue;
        // Planned after the quiet stretch began: the route before the click
        // was finished (or there was none and no search) and this one differs.
        const JsonValue before = read(report.before);
        const JsonValue& earlier = before["route"];
        const bool searching = earlier.kind == JsonValue::kNull && before["hero"]["state"].text == "STATE_MoveToGoal";
        if (searching) continue;
        auto cellsOf = [](const JsonValue& r) {
            std::vector<std::pair<double, double>> cells;
            if (r.kind == JsonValue::kObject)
                for (const JsonValue& cell : r["cells"].items) cells.emplace_back(cell.items[0].number, cell.items[1].number);
            return cells;
        };
        if (cellsOf(earlier) == cellsOf(route) && before["map"]["name"].text == map["name"].text) continue;
        // On a built-in map the hero may stand on a wall after N, as it always
        // could, and its route then starts there.
        const std::vector<JsonValue>& cells = route["cells"].items;
        for (size_t i = builtIn ? 1 : 0; i < cells.size(); ++i)
            EXPECT_FALSE(wall(static_cast<int>(cells[i].items[0].number), static_cast<int>(cells[i].items[1].number)))
                << report.file << ": a route planned after the last edit crosses a wall at cell " << i;
        ++checkedRoutes;
    }
    std::printf("stress: %ld events over %ld frames, %zu reports, %d routes and %d idle heroes checked\n", events,
                frame, reports.size(), checkedRoutes, checkedHeroes);
}

}  // namespace
}  // namespace astar::e2e
