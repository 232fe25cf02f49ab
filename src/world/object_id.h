#pragma once
#include <cstdint>

namespace astar {

// Object id: 0 is no object, 1 the system (sender of shell and database
// messages); game objects get 2, 3, ... and ids are never reused.
using objectID = uint32_t;
constexpr objectID INVALID_OBJECT_ID = 0;
constexpr objectID SYSTEM_OBJECT_ID = 1;

}  // namespace astar
