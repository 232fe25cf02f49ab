#pragma once
// Names of files by date and time, for the demo's F12 and Ctrl+S:
// "astar-2024-05-01-134512.png" (or ".map"), with "-2", "-3", ... added when
// a file of that name exists already (two shots in one second).

#include <ctime>
#include <functional>
#include <string>

namespace astar::front {

// The name for a local time, without a directory.
std::string ScreenshotFileName(const std::tm& localTime);

// A path in `directory` (empty: the working directory) for the given time
// that does not exist yet; `exists` decides (default: the file system).
std::string NextScreenshotPath(const std::string& directory, std::time_t when,
                               const std::function<bool(const std::string&)>& exists = {});
// The same with another extension (".map" for a saved map).
std::string NextDatedPath(const std::string& directory, std::time_t when, const std::string& extension,
                          const std::function<bool(const std::string&)>& exists = {});

}  // namespace astar::front
