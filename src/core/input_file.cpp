#include "core/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace astar {
namespace {

// The kind of file `info` describes, as an error text; empty for a regular file.
std::string KindError(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return "is a directory";
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    return {};
}

std::string TooLarge(size_t maxBytes) { return "larger than " + std::to_string(maxBytes >> 20) + " MiB"; }

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

bool ReadInputFile(const std::string& path, std::string& text, std::string& error, size_t maxBytes) {
    text.clear();
    auto fail = [&](const std::string& what) {
        text.clear();
        error = path + ": " + what;
        return false;
    };
    auto failErrno = [&] { return fail(std::string("cannot be read: ") + std::strerror(errno)); };

    // Look before opening: opening some devices has effects of its own.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return failErrno();
    if (const std::string kind = KindError(info); !kind.empty()) return fail(kind);
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) return fail(TooLarge(maxBytes));

    // Non-blocking, so that a FIFO put in the file's place since does not wait
    // for a writer; what was opened is checked again.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) return failErrno();
    if (::fstat(file.Get(), &info) != 0) return failErrno();
    if (const std::string kind = KindError(info); !kind.empty()) return fail(kind);

    // The size may have changed since: read at most one byte past the limit.
    text.resize(std::min(static_cast<size_t>(info.st_size), maxBytes) + 1);
    size_t length = 0;
    for (;;) {
        if (length == text.size()) {
            if (length > maxBytes) return fail(TooLarge(maxBytes));
            text.resize(std::min(text.size() * 2, maxBytes + 1));
        }
        const ssize_t got = ::read(file.Get(), text.data() + length, text.size() - length);
        if (got < 0) {
            if (errno == EINTR) continue;
            return failErrno();
        }
        if (got == 0) break;
        length += static_cast<size_t>(got);
    }
    if (length > maxBytes) return fail(TooLarge(maxBytes));
    text.resize(length);
    return true;
}

}  // namespace astar
