// A crowd of 1,000 heroes (agent/crowd.h) on real 512 x 512 benchmark maps
// (ASTAR_MOVINGAI_DIR), with the pool and budget defaults, at the fixed step
// without a window: one iteration is one frame, after a second of frames to
// settle in. The goal is a median frame of at most 4 ms on one core.
//
// Counters: median_ms and p99_ms of the frames, expansions a frame (never
// above the budget), and the routes planned a second of game time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "agent/crowd.h"
#include "core/debug_output.h"
#include "fsm/debug_log.h"
#include "moving_ai_files.h"
#include "terrain/terrain.h"
#include "world/frame_driver.h"

namespace astar::bench {
namespace {

void CrowdFrames(benchmark::State& state, std::string name) {
    std::string text, error;
    WallGrid grid;
    const std::string path = std::string(ASTAR_MOVINGAI_DIR) + "/" + name + ".map.gz";
    if (!test::ReadMaybeGzipped(path, text) || !ParseMovingAiMap(text, path, grid, error, kTerrainMapLimits)) {
        state.SkipWithError(("cannot read " + path + " " + error).c_str());
        return;
    }
    const DebugOutputSink previous = SetDebugOutputSink([](std::string_view) {});
    {
        HeadlessWorld world(false);
        Terrain::GetSingleton().LoadMap(grid, name);
        Crowd crowd(CrowdRules{.heroes = static_cast<int>(state.range(0))});
        DebugLogFilter filter;
        filter.object = crowd.GetHeroID(0);
        DebugLog::GetSingleton().SetFilter(filter);
        const auto frame = [&] {
            crowd.BeginFrame();
            world.RunFrame();
            crowd.EndFrame();
        };
        for (int i = 0; i < 60; ++i) frame();
        const long routesBefore = crowd.GetRoutesPlanned();
        std::vector<double> milliseconds;
        long expansions = 0;
        for (auto _ : state) {
            const auto begin = std::chrono::steady_clock::now();
            frame();
            milliseconds.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
            expansions += crowd.GetLastFrame().expansions;
        }
        std::sort(milliseconds.begin(), milliseconds.end());
        const double frames = static_cast<double>(milliseconds.size());
        state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
        state.counters["p99_ms"] = milliseconds[std::min(milliseconds.size() - 1, milliseconds.size() * 99 / 100)];
        state.counters["expansions_a_frame"] = static_cast<double>(expansions) / frames;
        state.counters["routes_a_second"] =
            static_cast<double>(crowd.GetRoutesPlanned() - routesBefore) / (frames * world.GetStep());
    }
    SetDebugOutputSink(previous);
}

BENCHMARK_CAPTURE(CrowdFrames, AR0011SR, std::string("AR0011SR"))
    ->Arg(1000)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CrowdFrames, 32room_000, std::string("32room_000"))
    ->Arg(1000)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace astar::bench
