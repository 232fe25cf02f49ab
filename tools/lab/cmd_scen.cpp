#include <cstdio>

#include "commands.h"

namespace astar::lab {

int ScenCommand(int, char**) {
    std::fprintf(stderr, "astar-lab: 'scen' is not available in this build\n");
    return 2;
}

}  // namespace astar::lab
