#pragma once
// What a planner that works on a map once before its queries (jps+, sg)
// reports of that work, apart from the time of its queries.

#include <cstddef>

namespace astar {

struct PreprocessFigures {
    double seconds = 0.0;  // wall time of the last preprocessing
    size_t bytes = 0;      // memory its results hold
};

}  // namespace astar
