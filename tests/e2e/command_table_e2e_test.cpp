// The command table, walked: every command of the table is given from a
// script as its key (or its gesture) says, and its effect is seen in the
// demo's report, its panel, its picture or its files. A command added to
// the table without a row here fails the walk.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../strict_json.h"
#include "demo_process.h"
#include "demo_session.h"
#include "png_image.h"
#include "shell/command_table.h"
#include "shell/script.h"
#include "view_math.h"

namespace astar::e2e {
namespace {

using astar::test::JsonValue;
using astar::test::StrictJson;
using front::CommandId;

// Half-open pixel rectangle: x0 and y0 belong to it, x1 and y1 do not. The scene region, 500 to
// 636 by 300 to 476, therefore covers 136 x 176 = 23936 pixels.
struct Region {
    int x0, y0, x1, y1;
};
constexpr Region kPanel{0, 0, 300, 160};        // the settings and the lines after the states
constexpr Region kScene{500, 300, 636, 476};    // floor and grid at the bottom right, away from the hero
constexpr Region kLeft{20, 140, 300, 380};      // the grid at the left, above the hero (the workbench window)

// How a row is judged. Panel, Scene and Left compare two screenshots inside one region, Report
// asks the row's own predicate, and Skip runs nothing.
enum class Effect { Panel, Scene, Left, Report, Skip };

// What is known at one of the two moments of a run. Both moments come from a single process, so
// the exit code and output are stored only in the later State, while dir is the same folder in
// both.
struct State {
    JsonValue report;
    PngImage picture;
    DemoRun run;
    std::filesystem::path dir;
};

// One row of the walk. Frame 20 takes the "before" snapshot, frame 21 gives the command and frame
// 29 takes the "after" snapshot; the stage lines and the follow-up lines have to stay inside the
// gaps around these.
struct Walk {
    CommandId id;
    Effect effect;
    std::string before;  // script lines (frames 1 .. 19) that set the stage
    std::string after;   // lines (frames 22 .. 28) that show the command's effect
    // Report: the effect, from the reports before and after.
    std::function<bool(const State& before, const State& after)> seen;
    const char* why = "";  // Skip: why no script can show it
};

// The "x y" text of a cell for a script line. The position is computed for the start view, so it
// points at that cell only while the camera has not been moved or toggled.
std::string At(int row, int col) {
    const Pixel p = StartView().Cell(row, col);
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

// Adds up one character over all lines of the reported map, so a stroke shows as a changed total
// wherever it was painted.
int Count(const JsonValue& report, char c) {
    int n = 0;
    for (const JsonValue& line : report["map"]["lines"].items) n += static_cast<int>(std::count(line.text.begin(), line.text.end(), c));
    return n;
}

// Colours that Near accepts at a tolerance of 8 count as equal. A pixel outside either picture is
// skipped, not counted as a difference.
int DifferingPixels(const PngImage& a, const PngImage& b, Region r) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            if (a.Contains(x, y) && b.Contains(x, y) && !Near(a.At(x, y), b.At(x, y), 8)) ++n;
    return n;
}

// True if some entry's name starts with the prefix and ends with the suffix. The size check comes
// before the subtraction, which would wrap around for a name shorter than the suffix.
// "dropped.map" does not match "astar-" and ".map", so the input file cannot pass for a saved map.
bool FileLike(const std::filesystem::path& dir, const std::string& prefix, const std::string& suffix) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    }
    return false;
}

// A finished wall stroke well before frame 20, so that the undo and redo rows have something in
// the history to work on.
const std::string kWallStroke = "5 press " + At(10, 5) + " left shift\n6 move " + At(10, 9) + "\n7 release " +
                                At(10, 9) + "\n";

// A row judged by its pictures; the predicate stays empty because the picture branch does not call
// it.
Walk Pictured(CommandId id, Effect effect, std::string before = "") {
    return Walk{id, effect, std::move(before), "", {}, ""};
}
// A row judged by its predicate, which must be callable: the walk invokes it without testing for
// an empty function.
Walk Seen(CommandId id, std::string before, std::string after, std::function<bool(const State&, const State&)> seen) {
    return Walk{id, Effect::Report, std::move(before), std::move(after), std::move(seen), ""};
}
// Keeps a command present in the rows, so that the lookup finds it, without starting the demo for
// it.
Walk Skipped(CommandId id, const char* why) { return Walk{id, Effect::Skip, "", "", {}, why}; }

// The stage lines must make each change visible. Redo paints and undoes before frame 20, so its
// first report lacks the walls that the second must show. DragGoal puts the goal on cell 15,15,
// the very cell where CommandLine presses to pick it up; change one and the other has to follow.
std::vector<Walk> Walks() {
    using C = CommandId;
    const auto mapName = [](const State& b, const State& a) {
        return b.report["map"]["name"].text != a.report["map"]["name"].text;
    };
    const auto moreWalls = [](const State& b, const State& a) { return Count(a.report, '@') > Count(b.report, '@'); };
    // The comparison is strict, so the first report must already contain walls: from a count of
    // zero it can never hold. This is why such rows paint or switch maps first.
    const auto fewerWalls = [](const State& b, const State& a) { return Count(a.report, '@') < Count(b.report, '@'); };
    return {
        Seen(C::NextMap, "", "", mapName),
        Seen(C::SaveMap, "", "", [](const State&, const State& a) { return FileLike(a.dir, "astar-", ".map"); }),
        Seen(C::ClearMap, "1 key N\n", "", fewerWalls),
        Seen(C::DropMap, "", "", mapName),
        Pictured(C::ToggleWeight, Effect::Panel),
        Pictured(C::ToggleHeuristic, Effect::Panel),
        Pictured(C::ToggleSingleStep, Effect::Panel),
        Pictured(C::FloydWarshall, Effect::Panel),
        Pictured(C::NextPlanner, Effect::Panel),
        Pictured(C::PaceUp, Effect::Panel),
        Pictured(C::PaceDown, Effect::Panel, "1 key ]\n2 key ]\n"),
        // The hero walks too slowly to leave its cell in a walk's frames; the
        // workbench window's search button shows the pause ("pause" becomes
        // "run"), once its planner section is folded (its header at 60 154).
        Pictured(C::RunOrPause, Effect::Left, "1 click " + At(2, 15) + "\n2 key Tab\n4 click 60 154\n"),
        Seen(C::SetGoal, "", "",
         [](const State& b, const State& a) { return b.report["goal"].kind == JsonValue::kNull && a.report["goal"].kind != JsonValue::kNull; }),
        Seen(C::DragHero, "", "",
         [](const State& b, const State& a) { return b.report["hero"]["x"].number != a.report["hero"]["x"].number; }),
        Seen(C::DragGoal, "1 key P\n2 click " + At(15, 15) + "\n", "",
         [](const State& b, const State& a) { return b.report["goal"]["x"].number != a.report["goal"]["x"].number; }),
        Seen(C::PlaceHero, "1 move " + At(12, 14) + "\n", "",
         [](const State& b, const State& a) { return b.report["hero"]["x"].number != a.report["hero"]["x"].number; }),
        Seen(C::ResetHero, "1 key P\n2 click " + At(17, 17) + "\n", "",
         [](const State& b, const State& a) { return b.report["hero"]["state"].text != a.report["hero"]["state"].text; }),
        Pictured(C::ToggleSmoothing, Effect::Panel),
        Pictured(C::ToggleRubberbanding, Effect::Panel),
        Pictured(C::ToggleAgentSpeed, Effect::Panel),
        Seen(C::WallBrush, "", "", moreWalls),
        Seen(C::CostBrush, "", "", [](const State& b, const State& a) { return Count(a.report, '3') > Count(b.report, '3'); }),
        Seen(C::Brush, "", "22 press " + At(12, 5) + " left ctrl\n23 move " + At(12, 9) + "\n24 release " + At(12, 9) + "\n",
         [](const State&, const State& a) { return Count(a.report, '5') > 0; }),
        Seen(C::Undo, kWallStroke, "", fewerWalls),
        Seen(C::Redo, kWallStroke + "9 key ctrl+Z\n", "", moreWalls),
        Seen(C::RedoShift, kWallStroke + "9 key ctrl+Z\n", "", moreWalls),
        Pictured(C::ToggleCamera, Effect::Scene),
        Pictured(C::CameraForward, Effect::Scene),
        Pictured(C::CameraBack, Effect::Scene),
        Pictured(C::CameraLeft, Effect::Scene),
        Pictured(C::CameraRight, Effect::Scene),
        Pictured(C::CameraUp, Effect::Scene),
        Pictured(C::CameraDown, Effect::Scene),
        Pictured(C::CameraTurn, Effect::Scene),
        Skipped(C::CameraWheel, "a script has no wheel"),
        Pictured(C::Help, Effect::Scene),
        Pictured(C::WorkbenchWindow, Effect::Left),
        Pictured(C::Inspector, Effect::Scene),
        Seen(C::Screenshot, "", "", [](const State&, const State& a) { return FileLike(a.dir, "astar-", ".png"); }),
        Seen(C::ShareLink, "", "",
             [](const State&, const State& a) { return a.run.out.find("view link: #v1;m=b14;") != std::string::npos; }),
        Seen(C::Quit, "", "",
         [](const State&, const State& a) { return a.run.exitCode == 0 && !std::filesystem::exists(a.dir / "after.json"); }),
    };
}

// The script line of a command given as its table entry says, at frame 21.
std::string CommandLine(const front::Command& c, const std::string& dropFile) {
    using front::CommandInput;
    // Keyed commands take key and modifiers from the table entry itself, so a changed binding is
    // followed here without an edit.
    if (c.HasKey()) {
        front::ScriptEvent e;
        e.frame = 21;
        e.type = front::ScriptEventType::Key;
        // The Brush row then paints with ctrl at frames 22 to 24 and looks for '5' in the map; the
        // default brush would leave '3' instead.
        e.key = c.id == CommandId::Brush ? front::Key::Digit5 : c.key;  // a brush other than the default 3
        e.mods = c.mods;
        return front::FormatScriptEvent(e) + "\n";
    }
    // Commands without a key need a gesture of their own. One that has no case here gets an empty
    // line, nothing happens at frame 21, and its row fails for want of an effect.
    switch (c.id) {
        case CommandId::DropMap: return "21 drop " + dropFile + "\n";
        case CommandId::FloydWarshall: return "21 click 575 230\n";  // the last button
        case CommandId::SetGoal: return "21 click " + At(15, 15) + "\n";
        case CommandId::DragHero:
            // The drag is spread over frames 21 to 24 and so ends well before the snapshot at
            // frame 29. It starts on cell 2,2, where the hero stands at the start.
            return "21 press " + At(2, 2) + "\n22 move " + At(3, 4) + "\n23 move " + At(4, 6) + "\n24 release " + At(4, 6) + "\n";
        case CommandId::DragGoal:
            return "21 press " + At(15, 15) + "\n22 move " + At(15, 12) + "\n23 move " + At(15, 9) + "\n24 release " +
                   At(15, 9) + "\n";
        case CommandId::WallBrush: return "21 press " + At(10, 5) + " left shift\n21 move " + At(10, 9) + "\n21 release " + At(10, 9) + "\n";
        case CommandId::CostBrush: return "21 press " + At(12, 5) + " left ctrl\n21 move " + At(12, 9) + "\n21 release " + At(12, 9) + "\n";
        case CommandId::CameraTurn: return "21 press 320 240 right\n21 move 340 250\n21 release 340 250 right\n";
        default: return "";
    }
}

class CommandTableWalk : public DemoSession {
protected:
    CommandTableWalk() : DemoSession("commands-") {}

    // Returns the full path, ready for the command line or a drop event. Binary mode keeps the
    // line ends exactly as given.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A file that does not exist yields a default JsonValue rather than a failure. The Quit row
    // depends on this: its demo ends before after.json is due.
    JsonValue Report(const std::string& name) const {
        JsonValue value;
        std::string error;
        if (std::filesystem::exists(m_dir / name)) StrictJson::Parse(ReadFile((m_dir / name).string()), value, error);
        return value;
    }
};

TEST_F(CommandTableWalk, EveryCommandOfTheTableHasItsEffect) {
    const std::vector<Walk> walks = Walks();
    std::string map = "type octile\nheight 4\nwidth 4\nmap\n....\n.@@.\n....\n....\n";
    const std::string dropFile = Write("dropped.map", map);
    // Driven by the program's table and not by the rows, so a new command is noticed. Each command
    // gets a fresh process and therefore starts from the same state.
    for (const front::Command& command : front::Commands()) {
        SCOPED_TRACE(command.name);
        const auto walk = std::find_if(walks.begin(), walks.end(), [&](const Walk& w) { return w.id == command.id; });
        // A missing row ends the whole test here; the commands after it in the table are not
        // walked.
        ASSERT_NE(walk, walks.end()) << "no row for the command " << command.name;
        if (walk->effect == Effect::Skip) continue;
        // Files left by the previous command would spoil the file checks: an old after.json would
        // make Quit fail, and an old screenshot could stand in for a new one. The map to drop is
        // written once, before the loop, and has to survive.
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            if (entry.path().filename() != "dropped.map") std::filesystem::remove_all(entry.path());
        // For Undo this gives the stroke at frames 5 to 7, the first snapshot at 20 with the
        // walls, ctrl+Z at 21 and the second snapshot at 29 without them.
        const std::string script = walk->before + "20 report before.json\n20 screenshot before.png\n" +
                                   CommandLine(command, dropFile) + walk->after +
                                   "29 report after.json\n29 screenshot after.png\n30 quit\n";
        State before, after;
        after.run = RunDemo({"--script", Write("input.txt", script), "--log", "log.txt"});
        ASSERT_EQ(after.run.exitCode, 0) << script << after.run.err;
        before.dir = after.dir = m_dir;
        before.report = Report("before.json");
        after.report = Report("after.json");
        switch (walk->effect) {
            case Effect::Panel:
            case Effect::Scene:
            case Effect::Left: {
                // Pictures are loaded only in this branch, since a run that quits at frame 21
                // leaves no after.png to read.
                before.picture = Shot("before.png");
                after.picture = Shot("after.png");
                const Region region = walk->effect == Effect::Panel   ? kPanel
                                      : walk->effect == Effect::Scene ? kScene
                                                                      : kLeft;
                // At least 21 pixels must differ, so a few stray ones do not count as an effect.
                EXPECT_GT(DifferingPixels(before.picture, after.picture, region), 20) << script;
                break;
            }
            case Effect::Report:
                EXPECT_TRUE(walk->seen(before, after)) << script;
                break;
            // Such rows have already left the loop body above; the case keeps the switch complete
            // over Effect.
            case Effect::Skip:
                break;
        }
    }
}

// Without a command the two pictures agree where the walk looks, so that a
// difference there is the command's.
TEST_F(CommandTableWalk, WithoutACommandThePanelAndTheSceneStayAsTheyWere) {
    // Uses the same two frames as the walk, so whatever moves by itself between them would show up
    // here. The limit is zero, stricter than the walk's 20.
    const std::string script = "20 screenshot before.png\n29 screenshot after.png\n30 quit\n";
    ASSERT_EQ(RunDemo({"--script", Write("input.txt", script), "--log", "log.txt"}).exitCode, 0);
    const PngImage before = Shot("before.png"), after = Shot("after.png");
    EXPECT_EQ(DifferingPixels(before, after, kPanel), 0);
    EXPECT_EQ(DifferingPixels(before, after, kScene), 0);
    EXPECT_EQ(DifferingPixels(before, after, kLeft), 0);
}

}  // namespace
}  // namespace astar::e2e
