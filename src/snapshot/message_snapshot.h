#pragma once
// Plain copies of the router's pending messages, in delivery order: name,
// sender, receiver, time left, scope, queue, and for timers their period.

#include <string>
#include <vector>

#include "fsm/msg.h"

namespace astar::inspect {

struct PendingMessageRow {
    std::string name;              // "MSG_GENERIC_TIMER" style
    objectID sender = INVALID_OBJECT_ID;
    objectID receiver = INVALID_OBJECT_ID;
    float deliveryTime = 0.0f;     // game time of delivery
    float timeLeft = 0.0f;         // game seconds until delivery; 0 or less: due this frame
    MSG_Scope scope = NO_SCOPE;
    std::string scopeText;         // "substate", "state" or "none"
    unsigned int scopeState = 0;   // the change count the scope was taken at
    bool expired = false;          // scoped to a state or substate that has ended: will be dropped
    int queue = 0;                 // 0..3, or STATE_MACHINE_QUEUE_ALL
    std::string queueText;         // "0".."3", "all"
    bool timer = false;            // a repeating timer, re-armed on delivery
    float period = 0.0f;           // a timer's period in seconds (its payload); 0 otherwise
    bool cc = false;               // a carbon copy
    std::string data;              // the payload as text ("int 7", "float 0.5", "none", ...)
};

// The router's pending list; empty without a router.
std::vector<PendingMessageRow> SnapshotPendingMessages();

// "int 7", "float 0.25", "bool true", "objectID 3", "pointer 0x...", "vector3 (x, y, z)", "none".
std::string PayloadText(const MSG_Data& data);

const char* ScopeText(MSG_Scope scope);
std::string QueueText(int queue);

}  // namespace astar::inspect
