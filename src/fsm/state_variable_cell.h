#pragma once
// Internal detail of the state machine runtime (state_machine.h includes it;
// programs use the proxies of state_variables.h instead).
// One state variable cell: a single value that lives as long as its state
// or substate. Vector kinds hold a pointer to a caller-owned vector.

#include <cstdint>

#include "core/vector.h"
#include "world/object_id.h"

namespace astar {

// The type a declaration gave its cell; kept, with the declared name, so
// that displays can show the value (the cell itself is a bare union).
enum StateVariableKind : uint8_t {
    STATE_VARIABLE_UNKNOWN = 0,  // created without a declaration
    STATE_VARIABLE_INT,
    STATE_VARIABLE_FLOAT,
    STATE_VARIABLE_BOOL,
    STATE_VARIABLE_OBJECTID,
    STATE_VARIABLE_POINTER,
    STATE_VARIABLE_VECTOR2,
    STATE_VARIABLE_VECTOR3,
};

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

    // For displays only; never read by the runtime.
    const char* name = nullptr;  // the declared identifier (a string literal), or null
    StateVariableKind kind = STATE_VARIABLE_UNKNOWN;
};

}  // namespace astar
