/*
 * Resolves media names by trying each one behind a list of folder prefixes, in order. The
 * constructor makes every prefix end in '/' or be empty, so Find only has to join prefix and name
 * and test the result on disk. ExecutableDirectory gives its folder in the same slash-ended form.
 */
#include "platform/media_search.h"

#include <SDL.h>
#include <sys/stat.h>

namespace astar::front {
namespace {

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

MediaSearch::MediaSearch(std::string mediaOption, std::string executableDir) {
    if (!mediaOption.empty()) m_folders.push_back(WithSlash(std::move(mediaOption)));
    if (!executableDir.empty()) m_folders.push_back(WithSlash(std::move(executableDir)) + "media/");
    m_folders.push_back("");  // the working directory
}

Result MediaSearch::Find(const std::string& name, std::string& path) const {
    if (name.empty()) return kResultNotFound;
    for (const std::string& folder : m_folders) {
        std::string candidate = folder + name;
        // A directory that bears the wanted name does not count as a hit; the search goes on to
        // the next folder.
        if (IsRegularFile(candidate)) {
            path = std::move(candidate);
            return kResultOk;
        }
    }
    return kResultNotFound;
}

std::string MediaSearch::FolderList() const {
    std::string list;
    for (const std::string& folder : m_folders) {
        if (!list.empty()) list += ", ";
        list += folder.empty() ? std::string("the working directory") : folder;
    }
    return list;
}

std::string ExecutableDirectory() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string dir(base);
    // SDL hands the string over to the caller, so it is copied first and then freed.
    SDL_free(base);
    return WithSlash(dir);
}

}  // namespace astar::front
