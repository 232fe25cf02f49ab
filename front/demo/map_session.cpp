/*
 * Keeps the map cycle, the workbench's canvas and the screen messages in step. The --map files, N,
 * a drop and a generated map each change the cycle first and then go through AfterMapChange, which
 * gives the workbench the canvas under the new map's key. Messages are stamped with the injected
 * clock when shown and read against the same clock in MessagesNow.
 */
#include "demo/map_session.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "core/debug_output.h"
#include "path/generated_maps.h"
#include "platform/web_page.h"
#include "screenshot_name.h"
#include "terrain/moving_ai_map.h"
#include "terrain/terrain.h"
#include "world/database.h"
#include "world/game_object.h"
#include "world/world_commands.h"

namespace astar::front {
namespace {

// The flush gets the line out at once even when standard output is a pipe or a file, which would
// otherwise be buffered in blocks.
void PrintLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    DebugOutput(line + "\n");
}

}  // namespace

MapSession::MapSession(Workbench& workbench, std::function<double()> now)
    : m_workbench(workbench), m_now(std::move(now)) {}

void MapSession::OpenGivenMaps(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        std::string error;
        // A file that cannot be added is reported and skipped. The steps after the loop run even
        // when the list is empty or every file failed.
        if (!m_maps.Add(file, error)) ShowMessage(error, file);
    }
    m_maps.ShowFirstFile();
    AfterMapChange();
}

void MapSession::AfterMapChange() {
    // The key is read from m_maps, so the cycle must have moved on before this call. The canvas
    // object stays the same for every map; only the key tells them apart.
    m_workbench.SetCanvas(&m_canvas, m_maps.MapKey());
    // Its line is on the debug log already.
    if (!m_maps.HeroPlacement().empty()) m_messages.Show(m_maps.HeroPlacement(), m_now());
    const Terrain& terrain = Terrain::GetSingleton();
    if (!terrain.IsBuiltInMap())
        PrintLine("map: " + terrain.GetMapName() + " (" + std::to_string(terrain.GetColumns()) + " x " +
                  std::to_string(terrain.GetRows()) + ")");
}

void MapSession::Generate(const GenerateRequest& request) {
    if (!Terrain::HasSingleton()) return;
    // A size of 5 becomes 8 and one of 5000 becomes 1024. The clamped size also goes into the
    // map's name.
    const int size = std::clamp(request.size, 8, 1024);
    WallGrid grid;
    std::string style;
    switch (request.style) {
        case MapStyle::kMaze:
            grid = MakeMazeMap(size, 1, request.seed);
            style = "maze";
            break;
        case MapStyle::kRooms:
            // Size 128 gives 128 / 16 - 1 = 7, while size 32 gives 1, which is raised to 3.
            grid = MakeRoomsMap(size, std::max(3, size / 16 - 1), request.seed);
            style = "rooms";
            break;
        case MapStyle::kRandom:
            grid = MakeRandomMap(size, size, std::clamp(request.density, 0, 100), request.seed);
            style = "random" + std::to_string(std::clamp(request.density, 0, 100));
            break;
        case MapStyle::kGameLike:
            grid = MakeGameLikeMap(size, std::max(1, size / 128), request.seed);
            style = "gamelike";
            break;
    }
    // Random style, density 30, size 64 and seed 7 are named "random30-64-seed7".
    m_maps.AddGenerated(style + "-" + std::to_string(size) + "-seed" + std::to_string(request.seed), std::move(grid));
    AfterMapChange();
}

void MapSession::NextMap() {
    if (!Terrain::HasSingleton() || !Database::HasSingleton()) return;
    m_maps.Next();
    AfterMapChange();
}

void MapSession::OnDrop(const std::string& file) {
    std::string error;
    // A refused file returns before AfterMapChange, so the workbench keeps its canvas key and edit
    // history.
    if (!m_maps.Open(file, error)) {
        ShowMessage(error, file);
        return;
    }
    AfterMapChange();
}

void MapSession::ShowMessage(const std::string& text, const std::string& file) {
    // The screen names the file without its folders, which would crowd
    // the message off the window.
    std::string shown = text;
    // Searching backwards from position 0 can match only there, so this tests for a prefix.
    // Standard error and the debug log below still get the whole path.
    if (!file.empty() && text.rfind(file, 0) == 0) shown = MapFileName(file) + text.substr(file.size());
    m_messages.Show(shown, m_now());
    std::fprintf(stderr, "%s\n", text.c_str());
    DebugOutput(text + "\n");
}

void MapSession::Notify(const std::string& text) {
    m_messages.Show(text, m_now());
    DebugOutput(text + "\n");
}

void MapSession::ObservePlanning() {
    if (!Terrain::HasSingleton()) return;
    const GameObject* hero = FindHero();
    // Observe is called even without a hero or its movement, and gets a null pointer then.
    for (const std::string& line :
         m_notices.Observe(hero && hero->HasMovement() ? hero->GetMovement() : nullptr, Terrain::GetSingleton()))
        Notify(line);
}

std::vector<std::string> MapSession::MessagesNow() const { return m_messages.Lines(m_now()); }

void MapSession::SaveMap() {
    const std::string file = NextDatedPath("", std::time(nullptr), ".map");
    std::string error;
    if (!WriteMovingAiMap(file, Terrain::GetSingleton().ToWallGrid(), error)) {
        // No file is passed, so the error appears on the screen unshortened.
        ShowMessage(error);
        return;
    }
    PrintLine("map saved: " + file);
    OfferDownload(file);
}

}  // namespace astar::front
