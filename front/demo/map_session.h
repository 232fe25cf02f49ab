#pragma once
// The map session: the maps N goes through (the --map files, the drops, the
// built-in maps), the map in force as the workbench's canvas, its saving
// (Ctrl+S), and the messages it leaves on the screen for a few seconds.

#include <functional>
#include <string>
#include <vector>

#include "shell/edit_tools.h"
#include "shell/map_cycle.h"
#include "shell/terrain_canvas.h"

namespace astar::front {

class MapSession {
public:
    // `now` is the framework's clock (seconds), which times the messages.
    MapSession(Workbench& workbench, std::function<double()> now);

    // The maps of --map, read and the first shown, once the hero exists.
    void OpenGivenMaps(const std::vector<std::string>& files);
    // N: the next map of the cycle.
    void NextMap();
    // A map file dropped on the window (or by a script): shown at once and
    // added to the cycle, or refused with a message.
    void OnDrop(const std::string& file);
    // Ctrl+S: the map in force as a .map file named by date and time.
    void SaveMap();
    // A message on the screen for a few seconds, on standard error and on
    // the debug log; on the screen a leading `file` is named without its folders.
    void ShowMessage(const std::string& text, const std::string& file = {});
    // The message to show now; empty when none (or its time is over).
    std::string MessageNow() const;

    const TerrainCanvas& Canvas() const { return m_canvas; }

private:
    // The workbench edits the map in force from now on, with its history.
    void AfterMapChange();

    Workbench& m_workbench;
    std::function<double()> m_now;
    TerrainCanvas m_canvas;  // the terrain in force, as the workbench's canvas
    MapCycle m_maps;         // what N goes through
    std::string m_message;   // shown at the bottom of the window until m_messageUntil
    double m_messageUntil = 0.0;
};

}  // namespace astar::front
