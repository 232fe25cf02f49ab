#include <cstdio>

#include "commands.h"

namespace astar::lab {

int PlanCommand(int, char**) {
    std::fprintf(stderr, "astar-lab: 'plan' is not available in this build\n");
    return 2;
}

}  // namespace astar::lab
