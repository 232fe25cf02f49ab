#pragma once
// Writing an output file whole, safely: the text goes to "PATH.part" first
// and is renamed over PATH once it is all written, so that nothing is ever
// left half-written under the name (a full disk, a crash).

#include <string>
#include <string_view>

namespace astar {

// False with "PATH: cannot be written: REASON" in `error` when that fails;
// the temporary file is removed then.
bool WriteOutputFile(const std::string& path, std::string_view text, std::string& error);

}  // namespace astar
