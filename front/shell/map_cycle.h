#pragma once
// The maps the demo's N goes through, and opening map files.
//
// The cycle is the map files given (--map, in order) and dropped on the
// window (each new one joins at the end), then the fourteen built-in maps
// in the terrain's own order, and round again. Without a file N only steps
// through the built-in maps, exactly as it always did.
//
// Every map keeps what was drawn on it while another is shown: leaving a
// map keeps its cells, and coming back by N shows them again (the edit
// history, keyed by MapKey, stays with them). A file is read once, when it
// first joins the cycle; dropping it again shows it as it was left.
//
// A file that cannot be read, is malformed or holds a map larger than
// 1024 x 1024 (kTerrainMapLimits) is refused: the message names the file (and
// the line, where the reader knows it), the map in force stays and the
// cycle does not change. Maps change through the world's commands
// (GoToNextMap, GoToLoadedMap): every object hears MSG_MapChange, and a hero
// whose cell is a wall or off the grid of a loaded map goes to the nearest
// cell of its largest region of floor (HeroPlacement says so). A hero walking a route of the map before stops when a file's
// map comes in force (on a built-in map it walks on, as it always did).

#include <map>
#include <string>
#include <vector>

#include "path/wall_grid.h"

namespace astar::front {

// Reads a map file for the demo: false with the message in `error` when it
// cannot be read, is malformed or is too large to show.
bool ReadShownMap(const std::string& path, WallGrid& grid, std::string& error);

// The name a loaded map goes by on the panel and in reports: the file's name
// without its folders.
std::string MapFileName(const std::string& path);

class MapCycle {
public:
    MapCycle() = default;

    // Reads a file (from --map) and adds it to the end of the cycle without
    // showing it; false with `error` set when it is refused.
    bool Add(const std::string& path, std::string& error);
    // Shows the cycle's first file, if there is one.
    void ShowFirstFile();
    // Opens a file (a drop): shows it at once and, when it is
    // new, adds it to the end of the cycle. A file already in the cycle is
    // shown as it was left. False with `error` set when it is refused.
    bool Open(const std::string& path, std::string& error);
    // N: the next map of the cycle.
    void Next();
    // A map made here (the workbench's generators): shown at once and added
    // to the end of the cycle under `name` (a map of that name already in it
    // is replaced). Its key is "generated/NAME".
    void AddGenerated(const std::string& name, WallGrid grid);
    // The maps N goes through: the files and the fourteen built-in maps.
    int Count() const;

    // The identity of the map in force, the key of its edit history: the
    // file's absolute path, or "built-in N" (Terrain::GetMapName).
    std::string MapKey() const;
    const std::vector<std::string>& Files() const { return m_files; }
    // What the last map change did with the hero, for the screen: the line
    // GoToLoadedMap returned; empty when the hero stayed (or on a built-in map).
    const std::string& HeroPlacement() const { return m_placement; }

private:
    // The index of a file (an absolute path) in the cycle; -1 when it is not in it.
    long FindFile(const std::string& key) const;
    // Keeps the map in force's cells under its key.
    void KeepCurrent();
    void ShowFile(size_t index);
    void ShowBuiltIn();

    std::vector<std::string> m_files;   // absolute paths, in cycle order
    std::map<std::string, WallGrid> m_kept;  // cells of the maps left, file orientation, by key
    long m_current = -1;                // index of the file in force; -1: a built-in map
    int m_builtInRun = 0;               // built-in maps shown since the last file
    std::string m_placement;            // HeroPlacement
};

}  // namespace astar::front
