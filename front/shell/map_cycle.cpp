/*
 * Steps the terrain through map files, generated maps and built-in maps without losing what was
 * drawn on them. m_files holds the order and m_kept the cells by key; a key in m_files has its
 * grid in m_kept before ShowFile looks it up. A change of map first calls KeepCurrent, while the
 * terrain and m_current still describe the old map, and then ShowFile or ShowBuiltIn, which
 * replace both.
 */
#include "shell/map_cycle.h"

#include <filesystem>

#include "terrain/moving_ai_map.h"
#include "terrain/terrain.h"
#include "world/body.h"
#include "world/game_object.h"
#include "world/world_commands.h"

namespace astar::front {
namespace {

// Makes one key of different spellings: "maps/./a.map" and "maps/a.map" come out the same. The
// path is tidied as text only, so two links to one file stay two keys. If the system cannot make
// it absolute, the path is used as given.
std::string AbsolutePath(const std::string& path) {
    std::error_code code;
    const std::filesystem::path absolute = std::filesystem::absolute(path, code);
    return code ? path : absolute.lexically_normal().string();
}

}  // namespace

bool ReadShownMap(const std::string& path, WallGrid& grid, std::string& error) {
    // The reader refuses a header beyond the limits before anything is
    // allocated for the map, naming the file and the line.
    return ReadMovingAiMap(path, grid, error, kTerrainMapLimits);
}

std::string MapFileName(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    return name.empty() ? path : name;
}

long MapCycle::FindFile(const std::string& key) const {
    for (size_t i = 0; i < m_files.size(); ++i)
        if (m_files[i] == key) return static_cast<long>(i);
    return -1;
}

bool MapCycle::Add(const std::string& path, std::string& error) {
    const std::string key = AbsolutePath(path);
    // A known file is not read again, which would replace the cells kept with its edits.
    if (FindFile(key) >= 0) return true;
    WallGrid grid;
    if (!ReadShownMap(path, grid, error)) return false;
    m_files.push_back(key);
    m_kept[key] = std::move(grid);
    return true;
}

void MapCycle::ShowFirstFile() {
    if (m_files.empty()) return;
    KeepCurrent();
    ShowFile(0);
}

bool MapCycle::Open(const std::string& path, std::string& error) {
    if (!Add(path, error)) return false;
    KeepCurrent();
    // Add has succeeded, so the key is in m_files and FindFile cannot return -1 here.
    ShowFile(static_cast<size_t>(FindFile(AbsolutePath(path))));
    return true;
}

void MapCycle::Next() {
    // With two files, N on index 1 finds no file 2 and turns to the built-in maps; once kMapCount
    // of them have been shown in a row, it returns to file 0.
    const bool fileNext = !m_files.empty() && ((m_current >= 0 && static_cast<size_t>(m_current) + 1 < m_files.size()) ||
                                               (m_current < 0 && m_builtInRun >= Terrain::kMapCount));
    KeepCurrent();
    if (fileNext)
        ShowFile(m_current >= 0 ? static_cast<size_t>(m_current) + 1 : 0);
    else
        ShowBuiltIn();
}

int MapCycle::Count() const { return static_cast<int>(m_files.size()) + Terrain::kMapCount; }

void MapCycle::AddGenerated(const std::string& name, WallGrid grid) {
    const std::string key = "generated/" + name;
    // This comes before the new grid is stored: if the map of this name is the one in force,
    // keeping it later would overwrite the new cells with the old.
    KeepCurrent();
    long index = FindFile(key);
    if (index < 0) {
        m_files.push_back(key);
        index = static_cast<long>(m_files.size()) - 1;
    }
    m_kept[key] = std::move(grid);
    ShowFile(static_cast<size_t>(index));
}

std::string MapCycle::MapKey() const {
    if (m_current >= 0) return m_files[static_cast<size_t>(m_current)];
    return Terrain::GetSingleton().GetMapName();
}

void MapCycle::KeepCurrent() {
    const Terrain& terrain = Terrain::GetSingleton();
    // A built-in map that was not drawn on is built again from its seed.
    if (m_current < 0 && terrain.GetRevision() == terrain.GetMapRevision()) return;
    m_kept[MapKey()] = terrain.ToWallGrid();
}

void MapCycle::ShowFile(size_t index) {
    m_current = static_cast<long>(index);
    m_builtInRun = 0;
    m_placement = GoToLoadedMap(m_kept.at(m_files[index]), MapFileName(m_files[index]));
    // A route walked on the map before would lead through this one's walls:
    // a walking hero stops on the cell where it stands (floor by now).
    GameObject* hero = FindHero();
    if (!hero || !hero->GetBody() || hero->GetBody()->GetSpeed() == 0.0f) return;
    const Terrain& terrain = Terrain::GetSingleton();
    GridCoord cell = kNoCell;
    if (terrain.GetRowColumn(hero->GetBody()->GetPos(), &cell.row, &cell.col)) TeleportHero(cell.row, cell.col);
}

void MapCycle::ShowBuiltIn() {
    m_placement.clear();
    GoToNextMap();
    m_current = -1;
    ++m_builtInRun;
    // What was drawn on this map before comes back.
    Terrain& terrain = Terrain::GetSingleton();
    const auto kept = m_kept.find(terrain.GetMapName());
    if (kept == m_kept.end()) return;
    const WallGrid& grid = kept->second;
    for (int row = 0; row < terrain.GetRows(); ++row) {
        for (int column = 0; column < terrain.GetColumns(); ++column) {
            // Kept grids count rows from the opposite edge: with 20 rows, terrain row 0 reads grid
            // row 19.
            const GridCoord file{terrain.GetRows() - 1 - row, column};
            if (grid.IsWall(file.row, file.col))
                terrain.SetWall(row, column, true);
            else
                terrain.SetCost(row, column, grid.GetCost(file.row, file.col));
        }
    }
}

}  // namespace astar::front
