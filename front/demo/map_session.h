#pragma once
// The map session: the maps N goes through (the --map files, the drops, the
// built-in maps), the map in force as the workbench's canvas, its saving
// (Ctrl+S), and the messages on the screen for a few seconds: its own, and
// what the hero's planning has to say (route_notices.h).

#include <functional>
#include <string>
#include <vector>

#include "shell/edit_tools.h"
#include "shell/map_cycle.h"
#include "shell/route_notices.h"
#include "shell/screen_messages.h"
#include "shell/terrain_canvas.h"
#include "shell/workbench_state.h"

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
    // A notice of the workbench (a wall clicked, no route, a planner that
    // left the search to A*): on the screen and the debug log.
    void Notify(const std::string& text);
    // Once a frame, after the move step: the notices of the hero's planning.
    void ObservePlanning();
    // The goal of the last plan when it found no route; kNoCell otherwise.
    GridCoord UnreachableGoal() const { return m_notices.UnreachableGoal(); }
    // The messages to show now, oldest first.
    std::vector<std::string> MessagesNow() const;

    const TerrainCanvas& Canvas() const { return m_canvas; }
    // The maps N goes through.
    int MapCount() const { return m_maps.Count(); }
    // A map from the simulation's generators (the lab's generate makes the
    // same), shown at once and added to the cycle as "STYLE-SIZE-seedN".
    void Generate(const GenerateRequest& request);
    // The last plan's no-route line; empty when it found a route.
    const std::string& NoRoute() const { return m_notices.NoRoute(); }

private:
    // The workbench edits the map in force from now on, with its history.
    void AfterMapChange();

    Workbench& m_workbench;
    std::function<double()> m_now;
    TerrainCanvas m_canvas;  // the terrain in force, as the workbench's canvas
    MapCycle m_maps;         // what N goes through
    ScreenMessages m_messages;  // the strip at the bottom of the window
    RouteNotices m_notices;     // what the hero's planning has to say
};

}  // namespace astar::front
