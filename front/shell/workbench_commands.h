#pragma once
// The workbench window's controls done with the command table's actions,
// as their keys and buttons do them (the weight is W pressed until it shows
// the value asked, the planner G, the pace '[' and ']', ...), so that the
// window, the panel and the keys share one state; and the window's state
// read from the same places the panel reads. What no key does (the
// heuristics H does not reach, the brush of a plain drag, pausing the
// search, a step of it, a map generated or opened by path) is done here on
// the same objects.

#include <functional>
#include <string>
#include <vector>

#include "shell/command_table.h"
#include "shell/workbench_state.h"

namespace astar::front {

class Shell;
class Workbench;

struct WorkbenchCommandHooks {
    std::function<int()> mapCount;                          // the maps N goes through
    std::function<void(const std::string& path)> openMap;   // as a drop
    std::function<void(const GenerateRequest&)> generate;   // a generated map, shown and added to the cycle
    std::function<std::string()> noRoute;                   // the last plan's no-route line; empty: none
    std::function<bool()> measuredTimes;                    // false under a fixed step
    std::function<std::vector<std::string>()> sampleMaps;   // the page's sample maps; unset: none
    std::function<void(const std::string& name)> openSample;  // fetched, then opened as a drop
    std::function<void()> upload;                           // the page's file input; unset: no upload
};

class WorkbenchCommands : public WorkbenchControls {
public:
    WorkbenchCommands(const CommandActions& actions, Shell& shell, Workbench& workbench, WorkbenchCommandHooks hooks)
        : m_actions(actions), m_shell(shell), m_workbench(workbench), m_hooks(std::move(hooks)) {}

    // The state for the window now.
    WorkbenchState State() const;

    void SetPlanner(PlannerKind planner) override;
    void SetFloydWarshall(bool on) override;
    void SetWeight(float weight) override;
    void SetHeuristic(int heuristic) override;
    void SetBrush(PlainBrush brush) override;
    void SetCost(int cost) override;
    void RunOrPause() override;
    void OneStep() override;
    void SetPace(int pace) override;
    void SetSingleStep(bool on) override;
    void PreviousMap() override;
    void NextMap() override;
    void OpenMap(const std::string& path) override;
    void OpenSampleMap(const std::string& name) override;
    void UploadMap() override;
    void SaveMap() override;
    void ClearMap() override;
    void Undo() override;
    void Redo() override;
    void Generate(const GenerateRequest& request) override;

    // Whether the hero's search or walk is paused: it has a route to search
    // or walk and stands still (also while its goal is dragged).
    static bool IsPaused();

private:
    const CommandActions& m_actions;
    Shell& m_shell;
    Workbench& m_workbench;
    WorkbenchCommandHooks m_hooks;
};

// The .map files of a folder, by name, sorted; none when it cannot be read.
std::vector<std::string> MapFilesIn(const std::string& folder);

}  // namespace astar::front
