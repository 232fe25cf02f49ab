// What the open inspector costs per frame: the snapshots it takes of a
// running world (the hero walking, the debug log full, timers pending).

#include <benchmark/benchmark.h>

#include "core/debug_output.h"
#include "snapshot/world_snapshot.h"
#include "terrain/terrain.h"
#include "world/database.h"
#include "world/frame_driver.h"

namespace astar::bench {
namespace {

// Keeps the debug log's lines out of the benchmark's output while alive.
class QuietOutput {
public:
    QuietOutput() : m_previous(SetDebugOutputSink([](std::string_view) {})) {}
    ~QuietOutput() { SetDebugOutputSink(std::move(m_previous)); }

private:
    DebugOutputSink m_previous;
};

// A world whose hero has walked long enough to fill the debug log.
class WalkingWorld {
public:
    WalkingWorld() {
        Database::GetSingleton().SendMsgToAllObjects(MSG_SetGoal,
                                                     MSG_Data(Terrain::GetSingleton().GetCoordinates(17, 17)));
        m_world.RunFrames(240);
    }

private:
    QuietOutput m_quiet;  // first: quiet while the world is made
    HeadlessWorld m_world{true};
};

void BM_InspectorSnapshot(benchmark::State& state, inspect::SnapshotParts parts) {
    WalkingWorld world;
    for (auto _ : state) {
        inspect::WorldSnapshot snapshot = inspect::TakeWorldSnapshot(parts);
        benchmark::DoNotOptimize(snapshot);
    }
}

BENCHMARK_CAPTURE(BM_InspectorSnapshot, every_window, inspect::SnapshotParts{true, true, true, true});
BENCHMARK_CAPTURE(BM_InspectorSnapshot, machines, inspect::SnapshotParts{true, false, false, false});
BENCHMARK_CAPTURE(BM_InspectorSnapshot, messages, inspect::SnapshotParts{false, true, false, false});
BENCHMARK_CAPTURE(BM_InspectorSnapshot, debug_log, inspect::SnapshotParts{false, false, true, false});
BENCHMARK_CAPTURE(BM_InspectorSnapshot, search, inspect::SnapshotParts{false, false, false, true});

}  // namespace
}  // namespace astar::bench
