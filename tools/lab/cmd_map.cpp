#include <cstdio>

#include "commands.h"

namespace astar::lab {

int MapCommand(int, char**) {
    std::fprintf(stderr, "astar-lab: 'map' is not available in this build\n");
    return 2;
}

}  // namespace astar::lab
