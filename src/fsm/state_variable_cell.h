#pragma once
// One state variable cell: a single value that lives as long as its state
// or substate. Vector kinds hold a pointer to a caller-owned vector.

#include "core/vector.h"
#include "world/object_id.h"

namespace astar {

struct StateMachinePersistentData {
    union {
        int intValue;
        float floatValue;
        bool boolValue;
        objectID idValue;
        void* pointerValue;
        Vector2* vector2Value;
        Vector3* vector3Value;
    };
    StateMachinePersistentData() : pointerValue(nullptr) {}  // a new cell holds 0
};

}  // namespace astar
