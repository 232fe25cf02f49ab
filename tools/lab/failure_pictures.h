#pragma once
// `scen --png-dir DIR`: one picture per failed query, named after the
// scenario file and the query's line, e.g. DIR/rooms40.map-line17.png.

#include <string>

#include "moving_ai.h"
#include "path/planner_result.h"
#include "path/wall_grid.h"

namespace astar::lab {

class FailurePictures {
public:
    // Makes the directory (and its parents) if needed; false with a reason.
    bool Open(const std::string& directory, const std::string& scenarioPath, std::string& error);
    bool IsOpen() const { return !m_directory.empty(); }
    // Searches the query again and writes its picture.
    bool Write(const WallGrid& grid, const Scenario& scenario, float weight, int heuristicCalc, std::string& error,
               PlannerKind planner = PlannerKind::kAStar);

    // The file a query's picture goes to.
    std::string PathFor(const Scenario& scenario) const;

private:
    std::string m_directory;
    std::string m_stem;  // the scenario file's name without ".scen"
};

}  // namespace astar::lab
