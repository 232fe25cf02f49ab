#pragma once
// Writing a text file whole, so that a reader never sees half of it: the
// text goes to NAME.part first, which then replaces NAME.

#include <string>
#include <string_view>

namespace astar {

// False with "PATH: cannot be written: REASON" in `error` when it fails;
// the file of that name is then as it was, and no .part file is left.
bool WriteTextFile(const std::string& path, std::string_view text, std::string& error);

}  // namespace astar
