/*
 * Builds the file under a temporary name and renames it into place only once writing and closing
 * have both succeeded.
 */
#include "core/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace astar {

bool WriteTextFile(const std::string& path, std::string_view text, std::string& error) {
    const std::string temporary = path + ".part";
    auto fail = [&](int code) {
        error = path + ": cannot be written: " + std::strerror(code);
        std::remove(temporary.c_str());
        return false;
    };
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return fail(errno);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Saved at once, since fclose may change errno.
    const int writeError = errno;
    // Buffered bytes may be flushed only here, so a full disk can first show up as a failed close.
    if (std::fclose(file) != 0) return fail(errno);
    if (!written) return fail(writeError);
    if (std::rename(temporary.c_str(), path.c_str()) != 0) return fail(errno);
    return true;
}

}  // namespace astar
