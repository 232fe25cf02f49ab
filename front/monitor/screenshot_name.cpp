/*
 * Builds dated file names and finds a path for one that is not taken yet. The name is first made
 * with .png, its ending is exchanged for the wanted extension, and numbers are then tried until
 * the existence check answers no.
 */
#include "screenshot_name.h"

#include <cstdio>
#include <filesystem>

namespace astar::front {

std::string ScreenshotFileName(const std::tm& t) {
    char name[64];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 4 become 2024 and 05.
    std::snprintf(name, sizeof name, "astar-%04d-%02d-%02d-%02d%02d%02d.png", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return name;
}

std::string NextScreenshotPath(const std::string& directory, std::time_t when,
                               const std::function<bool(const std::string&)>& exists) {
    return NextDatedPath(directory, when, ".png", exists);
}

std::string NextDatedPath(const std::string& directory, std::time_t when, const std::string& extension,
                          const std::function<bool(const std::string&)>& exists) {
    std::tm local{};
    localtime_r(&when, &local);
    std::string name = ScreenshotFileName(local);
    name.replace(name.size() - 4, 4, extension);
    const auto inDirectory = [&directory](const std::string& file) {
        return directory.empty() ? file : (std::filesystem::path(directory) / file).string();
    };
    const auto taken = [&exists](const std::string& path) {
        if (exists) return exists(path);
        std::error_code code;
        // With the error code passed in, a failed check reads as not taken and ends the search
        // instead of throwing.
        return std::filesystem::exists(path, code);
    };
    std::string path = inDirectory(name);
    const std::string stem = name.substr(0, name.size() - extension.size());
    // With astar-2024-05-01-134512.map and its -2 variant both taken, the path ends in
    // 134512-3.map.
    for (int n = 2; taken(path); ++n) path = inDirectory(stem + "-" + std::to_string(n) + extension);
    return path;
}

}  // namespace astar::front
