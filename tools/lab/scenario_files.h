#pragma once
// The scenario files scen and compare solve: a map and its scenario file
// named on the command line, or every scenario file of a folder with its
// map beside it. Either file may be gzip-compressed (NAME.gz), as the
// benchmark's files come; it is read whole and unpacked in memory, never
// to more than the readers' limit of 64 MiB.
//
//   std::vector<ScenarioFile> files;
//   if (!FindScenarioFiles(arguments, files, error)) ...   // exit 2
//   for (const ScenarioFile& file : files) ReadScenarioFile(file, grid, queries, error);

#include <string>
#include <vector>

#include "moving_ai.h"

namespace astar::lab {

struct ScenarioFile {
    std::string mapPath;   // NAME.map or NAME.map.gz
    std::string scenPath;  // NAME.map.scen or NAME.map.scen.gz
};

// From the command's file arguments: MAPFILE SCENFILE, or one FOLDER, in
// which every NAME.map.scen[.gz] is taken (in the order of their names)
// with NAME.map[.gz] beside it. False with the error text for anything
// else: another count of arguments, a folder without scenario files, a
// scenario file without its map.
bool FindScenarioFiles(const std::vector<std::string>& arguments, std::vector<ScenarioFile>& files,
                       std::string& error);

// Reads a map and its scenarios (each unpacked first when its name ends in
// ".gz"); false with the reader's message ("FILE:LINE: ...").
bool ReadScenarioFile(const ScenarioFile& file, WallGrid& grid, std::vector<Scenario>& scenarios,
                      std::string& error);

// A file's text, unpacked when its name ends in ".gz"; errors name the file.
bool ReadMaybeCompressed(const std::string& path, std::string& text, std::string& error);

}  // namespace astar::lab
