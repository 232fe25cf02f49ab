/*
 * Fills one snapshot from the separate snapshot functions, calling just those whose flag is set; a
 * part left out stays an empty list, and time is 0 without a clock.
 */
#include "snapshot/world_snapshot.h"

#include "world/time.h"

namespace astar::inspect {

WorldSnapshot TakeWorldSnapshot(const SnapshotParts& parts) {
    WorldSnapshot snapshot;
    snapshot.time = Time::HasSingleton() ? Time::GetSingleton().GetCurTime() : 0.0f;
    if (parts.objects) snapshot.objects = SnapshotObjects();
    if (parts.messages) snapshot.messages = SnapshotPendingMessages();
    if (parts.log) snapshot.log = SnapshotLog();
    if (parts.searches) snapshot.searches = SnapshotSearches();
    return snapshot;
}

}  // namespace astar::inspect
