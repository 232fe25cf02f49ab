#include "shell/shell_options.h"

namespace astar::front {

float NextHeuristicWeight(float weight) {
    if (weight == 0.0f) return 1.0f;
    if (weight == 1.0f) return 1.01f;
    if (weight == 1.01f) return 1.2f;
    if (weight == 1.2f) return 1.5f;
    if (weight == 1.5f) return 2.0f;
    return 0.0f;  // 2, and anything off the cycle
}

}  // namespace astar::front
