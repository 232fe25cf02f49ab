#pragma once
// The media search: a media file is looked up by name in the --media folder
// (when given), then in the "media" folder next to the executable (the build
// tree and an installed tree both put it there), then in the working
// directory. The first folder that holds the file wins.

#include <string>
#include <vector>

#include "platform/result.h"

namespace astar::front {

class MediaSearch {
public:
    // mediaOption: the --media folder, empty when not given; executableDir:
    // the folder of the running program, empty to leave it out.
    MediaSearch(std::string mediaOption, std::string executableDir);

    // The folders in search order, as searched.
    const std::vector<std::string>& Folders() const { return m_folders; }

    // Full path of name in the first folder that has it; kResultNotFound
    // (path untouched) when none has it.
    Result Find(const std::string& name, std::string& path) const;

    // The folders for a message: "a/media/, the working directory".
    std::string FolderList() const;

private:
    std::vector<std::string> m_folders;
};

// The folder of the running executable, with a trailing '/', or empty.
std::string ExecutableDirectory();

}  // namespace astar::front
