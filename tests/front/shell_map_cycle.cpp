// The demo's maps: the cycle of given files and built-in maps, what each map
// keeps while another is shown, refused files, the hero put on floor, the
// terrain as the tools' canvas, and the workbench's report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/command_bindings.h"
#include "shell/command_table.h"
#include "shell/edit_tools.h"
#include "shell/map_cycle.h"
#include "shell/terrain_canvas.h"
#include "shell_test_support.h"
#include "snapshot/workbench_report.h"
#include "strict_json.h"
#include "terrain/moving_ai_map.h"
#include "world/body.h"

namespace astar::front {
namespace {

namespace fs = std::filesystem;
using astar::test::JsonValue;
using astar::test::StrictJson;

std::string MapText(const std::vector<std::string>& lines) {
    std::string text = "type octile\nheight " + std::to_string(lines.size()) + "\nwidth " +
                       std::to_string(lines.empty() ? 0 : lines[0].size()) + "\nmap\n";
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class MapCycleTest : public test::ShellWorld {
protected:
    MapCycleTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() / ("astar-map-cycle-" + std::string(info->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    ~MapCycleTest() override { fs::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::vector<std::string> Lines() const { return GetTerrain().GetMapLines(); }
    std::string Name() const { return GetTerrain().GetMapName(); }
    JsonValue Report() const {
        JsonValue value;
        std::string error;
        const std::string text = inspect::WorkbenchReportJson();
        EXPECT_TRUE(StrictJson::Parse(text, value, error)) << error << "\n" << text;
        return value;
    }

    fs::path m_dir;
    MapCycle m_cycle;
};

const std::vector<std::string> kSmall = {"....", ".@..", "..2."};  // 4 x 3, a wall and dear ground
const std::vector<std::string> kOther = {"@@....", "......"};      // 6 x 2

TEST_F(MapCycleTest, NGoesThroughTheFilesThenTheFourteenBuiltInMapsAndRoundAgain) {
    std::string error;
    ASSERT_TRUE(m_cycle.Add(Write("a.map", MapText(kSmall)), error)) << error;
    ASSERT_TRUE(m_cycle.Add(Write("b.map", MapText(kOther)), error)) << error;
    m_cycle.ShowFirstFile();
    std::vector<std::string> shown = {Name()};
    for (int i = 0; i < 2 * 16; ++i) {
        m_cycle.Next();
        shown.push_back(Name());
    }
    std::vector<std::string> expected;
    for (int round = 0; round < 2; ++round) {
        expected.push_back("a.map");
        expected.push_back("b.map");
        for (int n = 1; n <= 14; ++n) expected.push_back("built-in " + std::to_string(n));
    }
    expected.push_back("a.map");
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(m_cycle.MapKey(), (m_dir / "a.map").string());
}

TEST_F(MapCycleTest, WithoutFilesNIsTheBuiltInCycleAsAlways) {
    for (int i = 0; i < 20; ++i) {
        const int before = GetTerrain().GetMapIndex();
        m_cycle.Next();
        EXPECT_EQ(GetTerrain().GetMapIndex(), before % 14 + 1);
        EXPECT_TRUE(GetTerrain().IsBuiltInMap());
        bool walls[GRID_SIZE * GRID_SIZE];
        Terrain::BuildMap(GetTerrain().GetMapIndex() - 1, walls);
        int differ = 0;
        for (int r = 0; r < GRID_SIZE; ++r)
            for (int c = 0; c < GRID_SIZE; ++c) differ += walls[r * GRID_SIZE + c] != GetTerrain().IsWall(r, c);
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(GetTerrain().GetRevision(), GetTerrain().GetMapRevision());
    }
}

// A file reads as it is: its first line is the grid's last row (the top of
// the start view), and a drop joins the cycle once.
TEST_F(MapCycleTest, AnOpenedFileIsShownAsItReadsAndJoinsTheCycleOnce) {
    const std::string a = Write("a.map", MapText(kSmall));
    std::string error;
    ASSERT_TRUE(m_cycle.Open(a, error)) << error;
    EXPECT_EQ(Lines(), kSmall);
    EXPECT_TRUE(GetTerrain().IsWall(1, 1));               // line 1, column 1
    EXPECT_EQ(GetTerrain().GetCost(0, 2), 2);             // line 2, column 2
    ASSERT_TRUE(m_cycle.Open(a, error)) << error;
    EXPECT_EQ(m_cycle.Files(), std::vector<std::string>{a});
}

// A file dropped again is shown as it was left, not read again: its edits
// are there whether the file on disk changed or has gone since it joined.
TEST_F(MapCycleTest, AFileDroppedAgainShowsItsEditsWhateverBecameOfTheFile) {
    const std::string a = Write("a.map", MapText(kSmall));
    const std::string b = Write("b.map", MapText(kOther));
    std::string error;
    ASSERT_TRUE(m_cycle.Open(a, error)) << error;
    GetTerrain().SetWall(2, 3, true);  // line 0, column 3
    GetTerrain().SetCost(0, 0, 9);     // line 2, column 0
    const std::vector<std::string> edited = {"...@", ".@..", "9.2."};
    ASSERT_EQ(Lines(), edited);
    ASSERT_TRUE(m_cycle.Open(a, error)) << error;
    EXPECT_EQ(Lines(), edited) << "dropped again while shown";
    ASSERT_TRUE(m_cycle.Open(b, error)) << error;
    Write("a.map", MapText({"@@@@", "@@@@", "@@@@"}));
    ASSERT_TRUE(m_cycle.Open(a, error)) << error;
    EXPECT_EQ(Lines(), edited) << "dropped again after the file changed";
    ASSERT_TRUE(m_cycle.Open(b, error)) << error;
    fs::remove(a);
    ASSERT_TRUE(m_cycle.Open(a, error)) << error;
    EXPECT_EQ(Name(), "a.map");
    EXPECT_EQ(Lines(), edited) << "dropped again after the file vanished";
    m_cycle.Next();
    EXPECT_EQ(Name(), "b.map");
    EXPECT_EQ(m_cycle.Files(), (std::vector<std::string>{a, b}));
}

TEST_F(MapCycleTest, EveryMapKeepsWhatWasDrawnOnItWhileAnotherIsShown) {
    std::string error;
    ASSERT_TRUE(m_cycle.Add(Write("a.map", MapText(kSmall)), error)) << error;
    m_cycle.ShowFirstFile();
    GetTerrain().SetWall(2, 3, true);  // line 0, column 3
    const std::vector<std::string> drawnOnFile = Lines();
    m_cycle.Next();  // built-in 1
    GetTerrain().SetCost(5, 5, 7);
    GetTerrain().SetWall(0, 0, !GetTerrain().IsWall(0, 0));
    const std::vector<std::string> drawnOnBuiltIn = Lines();
    for (int i = 0; i < 14; ++i) m_cycle.Next();
    EXPECT_EQ(Name(), "a.map");
    EXPECT_EQ(Lines(), drawnOnFile);
    m_cycle.Next();
    EXPECT_EQ(Name(), "built-in 1");
    EXPECT_EQ(Lines(), drawnOnBuiltIn);
    m_cycle.Next();  // built-in 2, never drawn on: as its seed builds it
    bool walls[GRID_SIZE * GRID_SIZE];
    Terrain::BuildMap(1, walls);
    EXPECT_EQ(GetTerrain().IsWall(0, 0), walls[0]);
    EXPECT_EQ(GetTerrain().GetRevision(), GetTerrain().GetMapRevision());
}

TEST_F(MapCycleTest, ARefusedFileNamesItselfAndChangesNothing) {
    std::string big = "type octile\nheight 1\nwidth 1025\nmap\n" + std::string(1025, '.') + "\n";
    struct Case {
        const char* what;
        std::string path;
        const char* message;  // after the path
    };
    const std::string binary("\x7f" "ELF\x02\x01\x01\0\0\0\x03\0>\0", 14);
    const Case cases[] = {
        {"missing", (m_dir / "gone.map").string(), ": cannot be read"},
        {"directory", m_dir.string(), ": is a directory"},
        {"empty", Write("empty.map", ""), ":"},
        {"binary", Write("binary.map", binary), ":1:"},
        {"too wide", Write("big.map", big), ":3: width expects a whole number from 1 to 1024, not '1025'"},
        {"too tall", Write("tall.map", MapText(std::vector<std::string>(1025, "..."))),
         ":2: height expects a whole number from 1 to 1024, not '1025'"},
        {"short row", Write("short.map", "type octile\nheight 2\nwidth 3\nmap\n...\n..\n"), ":6:"},
    };
    std::string error;
    ASSERT_TRUE(m_cycle.Open(Write("good.map", MapText(kSmall)), error)) << error;
    GetTerrain().SetWall(0, 0, true);
    const std::vector<std::string> lines = Lines();
    const uint64_t revision = GetTerrain().GetRevision();
    for (const Case& c : cases) {
        std::string message;
        EXPECT_FALSE(m_cycle.Open(c.path, message)) << c.what;
        EXPECT_EQ(message.rfind(c.path + c.message, 0), 0u) << c.what << ": " << message;
        EXPECT_EQ(Lines(), lines) << c.what;
        EXPECT_EQ(GetTerrain().GetRevision(), revision) << c.what;
        EXPECT_EQ(m_cycle.Files().size(), 1u) << c.what;
    }
    // A file that vanishes after it was named is read no more.
    const std::string vanishing = Write("vanishing.map", MapText(kOther));
    fs::remove(vanishing);
    EXPECT_FALSE(m_cycle.Open(vanishing, error));
    EXPECT_EQ(Lines(), lines);
}

// Opening a file goes through the world's command for loaded maps: a hero
// on a wall of the new map is put on floor.
TEST_F(MapCycleTest, AHeroOnAWallOfAnOpenedFileGoesToTheNearestFloorCell) {
    std::vector<std::string> lines(20, std::string(20, '@'));
    lines[14][5] = '.';  // row 20 - 1 - 14 = 5, column 5
    PlaceHero(3, 3);
    std::string error;
    ASSERT_TRUE(m_cycle.Open(Write("walls.map", MapText(lines)), error)) << error;
    int row = -1, col = -1;
    ASSERT_TRUE(GetTerrain().GetRowColumn(HeroBody().GetPos(), &row, &col));
    EXPECT_EQ(row, 5);
    EXPECT_EQ(col, 5);
    bool logged = false;
    for (const std::string& line : m_log.Lines()) logged |= line.find("moved to the nearest floor cell") != std::string::npos;
    EXPECT_TRUE(logged);
}

// The route of the map before leads through the walls of the file's: the
// hero stops where it stands and walks nowhere until the next goal.
TEST_F(MapCycleTest, AHeroWalkingWhenAFileIsOpenedStopsOnFloor) {
    PlaceHero(1, 1);
    ClickCell(18, 18);
    Send(MSG_SetSingleStep, MSG_Data(false));
    ASSERT_TRUE(m_world.RunUntil([&] { return HeroMovement().GetMode() == MOVE_FollowPath; }, 2000));
    m_world.RunFrames(60);
    // Walls everywhere but the hero's diagonal and the cells beside it.
    std::vector<std::string> lines(20, std::string(20, '@'));
    for (int i = 0; i < 20; ++i)
        for (int d = -1; d <= 1; ++d)
            if (i + d >= 0 && i + d < 20) lines[static_cast<size_t>(19 - i)][static_cast<size_t>(i + d)] = '.';
    lines[0][0] = '.';
    std::string error;
    ASSERT_TRUE(m_cycle.Open(Write("diagonal.map", MapText(lines)), error)) << error;
    const Vector3 stopped = HeroBody().GetPos();
    m_world.RunFrames(120);
    EXPECT_EQ(HeroBody().GetPos(), stopped);
    EXPECT_EQ(AgentState(), Agent::STATE_Idle);
    int row = -1, col = -1;
    ASSERT_TRUE(GetTerrain().GetRowColumn(stopped, &row, &col));
    EXPECT_FALSE(GetTerrain().IsWall(row, col));
}

TEST_F(MapCycleTest, TheTerrainCanvasProtectsTheHerosAndTheGoalsCells) {
    TerrainCanvas canvas;
    PlaceHero(2, 3);
    EXPECT_EQ(canvas.HeroCell(), (GridCell{2, 3}));
    EXPECT_FALSE(canvas.GoalCell());
    ClickCell(7, 9);
    EXPECT_EQ(canvas.GoalCell(), (GridCell{7, 9}));
    EXPECT_TRUE(canvas.IsProtected({7, 9}) && canvas.IsProtected({2, 3}) && !canvas.IsProtected({2, 4}));
    canvas.SetCost(4, 4, 6);
    EXPECT_EQ(GetTerrain().GetCost(4, 4), 6);
    EXPECT_EQ(CellCostLine(GetTerrain(), {4, 4}), "Cell 4, 15:   cost 6");
    canvas.SetWall(4, 4, true);
    EXPECT_TRUE(GetTerrain().IsWall(4, 4));
    EXPECT_EQ(CellCostLine(GetTerrain(), {4, 4}), "Cell 4, 15:   wall");
}

TEST_F(MapCycleTest, TheReportHoldsTheMapTheHeroTheGoalAndTheCellRouteInFileCoordinates) {
    std::string error;
    ASSERT_TRUE(m_cycle.Open(Write("r.map", MapText({".....", ".@@@.", "....3"})), error)) << error;
    // (x 0, y 2) is grid row 0; the goal (x 4, y 0) is grid row 2.
    PlaceHero(0, 0);
    JsonValue report = Report();
    EXPECT_EQ(report["map"]["name"].text, "r.map");
    EXPECT_EQ(report["map"]["columns"].number, 5);
    EXPECT_EQ(report["map"]["rows"].number, 3);
    ASSERT_EQ(report["map"]["lines"].items.size(), 3u);
    EXPECT_EQ(report["map"]["lines"].items[2].text, "....3");
    EXPECT_EQ(report["hero"]["x"].number, 0);
    EXPECT_EQ(report["hero"]["y"].number, 2);
    EXPECT_EQ(report["goal"].kind, JsonValue::kNull);
    EXPECT_EQ(report["route"].kind, JsonValue::kNull);

    ClickCell(2, 4);
    ASSERT_TRUE(RunUntilState(Agent::STATE_Idle));
    report = Report();
    EXPECT_EQ(report["hero"]["state"].text, "STATE_Idle");
    EXPECT_EQ(report["hero"]["x"].number, 4);
    EXPECT_EQ(report["hero"]["y"].number, 0);
    EXPECT_EQ(report["goal"]["x"].number, 4);
    EXPECT_EQ(report["goal"]["y"].number, 0);
    const JsonValue& route = report["route"];
    EXPECT_TRUE(route["found"].boolean);
    EXPECT_EQ(route["planner"].text, "astar");
    EXPECT_GT(route["expansions"].number, 0);
    // From the hero's cell to the goal, step by step, never on a wall, and
    // its cost by the step rule.
    std::vector<FileCell> cells;
    for (const JsonValue& cell : route["cells"].items)
        cells.push_back({static_cast<int>(cell.items[0].number), static_cast<int>(cell.items[1].number)});
    ASSERT_GE(cells.size(), 2u);
    EXPECT_EQ(cells.front(), (FileCell{0, 2}));
    EXPECT_EQ(cells.back(), (FileCell{4, 0}));
    double cost = 0.0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const GridCoord grid = GetTerrain().FileCellToGrid(cells[i]);
        EXPECT_FALSE(GetTerrain().IsWall(grid.row, grid.col)) << i;
        if (i == 0) continue;
        const int dx = std::abs(cells[i].x - cells[i - 1].x), dy = std::abs(cells[i].y - cells[i - 1].y);
        EXPECT_TRUE(dx <= 1 && dy <= 1 && dx + dy > 0) << i;
        cost += (dx + dy == 2 ? 1.41421356 : 1.0) * GetTerrain().GetCost(grid.row, grid.col);
    }
    EXPECT_NEAR(route["cost"].number, cost, 1e-4);

    // A teleport clears the route and the goal.
    ASSERT_TRUE(TeleportHero(1, 0));
    report = Report();
    EXPECT_EQ(report["route"].kind, JsonValue::kNull);
    EXPECT_EQ(report["goal"].kind, JsonValue::kNull);
    EXPECT_EQ(report["hero"]["x"].number, 0);
    EXPECT_EQ(report["hero"]["y"].number, 1);
}

// The workbench on the running world's terrain: an undo that puts walls back
// across the route being walked makes the hero plan again, and it never
// stands on a wall on its way to the goal.
TEST_F(MapCycleTest, AnUndoThatPutsWallsOnTheRouteMakesTheWalkingHeroPlanAgain) {
    TerrainCanvas canvas;
    WorkbenchHooks hooks;
    hooks.cellAt = [](int x, int y) { return std::optional<GridCell>(GridCell{y, x}); };  // pixel = cell
    hooks.pickGoal = [this](int x, int y) { ClickCell(y, x); };
    Workbench bench(std::move(hooks));
    bench.SetCanvas(&canvas, m_cycle.MapKey());
    auto pointer = [&](PointerPhase phase, int row, int col, Modifiers mods) {
        PointerEvent e;
        e.x = col;
        e.y = row;
        e.phase = phase;
        e.button = PointerButton::Left;
        e.mods = mods;
        bench.OnPointer(e);
    };
    CommandActions actions;
    BindWorkbenchCommands(actions, bench);
    CommandKeys keys(actions);
    auto key = [&](Key k, Modifiers mods) {
        KeyEvent e;
        e.key = k;
        e.mods = mods;
        keys.OnKey(e);
    };
    // A wall across the open map's row 10, columns 0..17, then cleared.
    pointer(PointerPhase::Press, 10, 0, kModShift);
    pointer(PointerPhase::Drag, 10, 17, kModShift);
    pointer(PointerPhase::Release, 10, 17, kModShift);
    ASSERT_TRUE(GetTerrain().IsWall(10, 9));
    key(Key::Delete, kModNone);
    ASSERT_FALSE(GetTerrain().IsWall(10, 9));
    // The hero walks straight up column 2 through row 10 ...
    PlaceHero(2, 2);
    pointer(PointerPhase::Press, 18, 2, kModNone);
    pointer(PointerPhase::Release, 18, 2, kModNone);
    ASSERT_TRUE(m_world.RunUntil([&] { return HeroMovement().GetMode() == MOVE_FollowPath; }, 2000));
    m_world.RunFrames(30);
    // ... and the undo of the clear puts the wall back in its way.
    key(Key::Z, kModCtrl);
    ASSERT_TRUE(GetTerrain().IsWall(10, 2));
    bool onWall = false;
    ASSERT_TRUE(m_world.RunUntil(
        [&] {
            int row = -1, col = -1;
            GetTerrain().GetRowColumn(HeroBody().GetPos(), &row, &col);
            onWall |= GetTerrain().IsWall(row, col);
            return AgentState() == Agent::STATE_Idle;
        },
        20000));
    EXPECT_FALSE(onWall);
    int row = -1, col = -1;
    GetTerrain().GetRowColumn(HeroBody().GetPos(), &row, &col);
    EXPECT_EQ(row, 18);
    EXPECT_EQ(col, 2);
    for (const GridCoord cell : HeroMovement().GetRouteCells()) EXPECT_FALSE(GetTerrain().IsWall(cell.row, cell.col));
    EXPECT_TRUE(std::any_of(HeroMovement().GetRouteCells().begin(), HeroMovement().GetRouteCells().end(),
                            [](GridCoord cell) { return cell.row == 10 && cell.col >= 18; }));
}

}  // namespace
}  // namespace astar::front
