#pragma once
// Everything the inspector shows, taken in one call from the live world:
// the objects and their machines, the pending messages, the debug log and
// the planner's figures. Each part is taken only when asked for, so a
// closed window costs nothing.
//
//   WorldSnapshot snapshot = TakeWorldSnapshot({.log = false});

#include <vector>

#include "snapshot/log_rows.h"
#include "snapshot/machine_snapshot.h"
#include "snapshot/message_snapshot.h"
#include "snapshot/search_snapshot.h"

namespace astar::inspect {

struct SnapshotParts {
    bool objects = true;
    bool messages = true;
    bool log = true;
    bool searches = true;
};

struct WorldSnapshot {
    float time = 0.0f;  // game time of the snapshot
    std::vector<ObjectSnapshot> objects;
    std::vector<PendingMessageRow> messages;
    std::vector<LogRow> log;
    std::vector<SearchSnapshot> searches;
};

WorldSnapshot TakeWorldSnapshot(const SnapshotParts& parts = {});

}  // namespace astar::inspect
