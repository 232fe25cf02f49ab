// Opening a large map in the demo: reading a 1024 x 1024 Moving AI map file
// (a fifth walls, a tenth dearer ground) and putting it in force in a
// running world with the hero, as dropping the file on the window does.
// The goal is well under half a second.

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "core/debug_output.h"
#include "terrain/moving_ai_map.h"
#include "terrain/terrain.h"
#include "world/frame_driver.h"
#include "world/world_commands.h"

namespace astar::bench {
namespace {

// Written afresh for every run of the benchmark, and removed after it.
std::string WriteLargeMapFile() {
    std::mt19937 rng(1024);
    WallGrid grid(1024, 1024);
    for (int r = 0; r < 1024; ++r)
        for (int c = 0; c < 1024; ++c) {
            const unsigned roll = rng() % 10;
            if (roll < 2)
                grid.SetWall(r, c, true);
            else if (roll == 2)
                grid.SetCost(r, c, 2 + static_cast<int>(rng() % 8));
        }
    const std::string file = "/tmp/astar_bench_terrain_" + std::to_string(::getpid()) + ".map";
    std::string error;
    if (!WriteMovingAiMap(file, grid, error)) std::fprintf(stderr, "%s\n", error.c_str());
    return file;
}

void TerrainOpenLargeMap(benchmark::State& state) {
    const std::string path = WriteLargeMapFile();
    const DebugOutputSink previous = SetDebugOutputSink([](std::string_view) {});
    {
        HeadlessWorld world(true);
        for (auto _ : state) {
            WallGrid grid;
            std::string error;
            if (!ReadMovingAiMap(path, grid, error, kTerrainMapLimits)) {
                state.SkipWithError(error.c_str());
                break;
            }
            GoToLoadedMap(grid, "large.map");
            benchmark::DoNotOptimize(Terrain::GetSingleton().GetRevision());
        }
    }
    SetDebugOutputSink(previous);
    std::remove(path.c_str());
}

BENCHMARK(TerrainOpenLargeMap)->Name("Terrain/open-1024x1024")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace astar::bench
