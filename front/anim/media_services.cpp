/*
 * Resolves a media name through the caller's search when one is set, and otherwise accepts the
 * name itself if it is a regular file.
 */
#include "anim/media_services.h"

#include <filesystem>

namespace astar::front::anim {

bool FindMediaAsGiven(const std::string& name, std::string* path) {
    std::error_code error;
    if (name.empty() || !std::filesystem::is_regular_file(name, error)) return false;
    if (path) *path = name;
    return true;
}

bool FindMedia(const MediaSearch& search, const std::string& name, std::string* path) {
    return search ? search(name, path) : FindMediaAsGiven(name, path);
}

}  // namespace astar::front::anim
