#include <cstdio>

#include "commands.h"

namespace astar::lab {

int SelftestCommand(int, char**) {
    std::fprintf(stderr, "astar-lab: 'selftest' is not available in this build\n");
    return 2;
}

}  // namespace astar::lab
