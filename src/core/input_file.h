#pragma once
// Reading an input file whole, safely: only regular files, and never more
// than a limit. A device or FIFO named as a file could block for ever or
// never end (/dev/urandom), and a huge file would be read into memory.
// The lab, the demo and the tests all read their map files through it.

#include <cstddef>
#include <string>

namespace astar {

// The most read of any one input file.
constexpr size_t kMaxInputBytes = size_t{64} << 20;  // 64 MiB

// Reads the file into `text`. Errors, with the path first:
//   "PATH: cannot be read: REASON"   (missing, no permission, ...)
//   "PATH: is a directory"
//   "PATH: not a regular file"       (devices, FIFOs, sockets)
//   "PATH: larger than N MiB"        (maxBytes, a whole number of MiB)
// A FIFO is recognised without waiting for a writer.
bool ReadInputFile(const std::string& path, std::string& text, std::string& error,
                   size_t maxBytes = kMaxInputBytes);

}  // namespace astar
