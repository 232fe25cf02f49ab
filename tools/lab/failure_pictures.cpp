/*
 * Names and draws the pictures of failed queries. Open must succeed first: it stores the directory
 * and file stem that PathFor joins with a query's line number, and Write searches the query again
 * to draw it there.
 */
#include "failure_pictures.h"

#include <filesystem>
#include <system_error>

#include "search_png.h"

namespace astar::lab {

bool FailurePictures::Open(const std::string& directory, const std::string& scenarioPath, std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(directory, code);
    if (code || !std::filesystem::is_directory(directory)) {
        error = "cannot make the picture directory '" + directory + "'" + (code ? ": " + code.message() : "");
        return false;
    }
    m_directory = directory;
    std::filesystem::path name = std::filesystem::path(scenarioPath).filename();
    // The order matters: rooms.map.scen.gz loses .gz first, which exposes .scen, and ends as
    // rooms.map.
    if (name.extension() == ".gz") name.replace_extension();
    if (name.extension() == ".scen") name.replace_extension();
    m_stem = name.string();
    return true;
}

std::string FailurePictures::PathFor(const Scenario& scenario) const {
    return (std::filesystem::path(m_directory) / (m_stem + "-line" + std::to_string(scenario.line) + ".png")).string();
}

bool FailurePictures::Write(const WallGrid& grid, const Scenario& scenario, float weight, int heuristicCalc,
                            std::string& error, PlannerKind planner) {
    // The coordinate takes y before x: startX 3 and startY 7 give {7, 3}.
    const GridCoord start{scenario.startY, scenario.startX};
    const GridCoord goal{scenario.goalY, scenario.goalX};
    return WriteSearchPng(PathFor(scenario), PictureOfGridQuery(grid, start, goal, weight, heuristicCalc, planner), error);
}

}  // namespace astar::lab
