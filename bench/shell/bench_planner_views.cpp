// The subgoal view on the 512 x 512 benchmark maps (ASTAR_MOVINGAI_DIR):
// what one frame costs to record sg's subgoals and edges in the drawing
// lists, with the whole map in sight (the demo's start view) and zoomed in
// on a corner. "lines" is what the frame recorded.
//
//   astar-bench --benchmark_filter='SubgoalView/'

#include <benchmark/benchmark.h>

#include <string>

#include "core/debug_output.h"
#include "draw/debug_drawing.h"
#include "moving_ai_files.h"
#include "path/subgoal_graph.h"
#include "path/terrain_grid.h"
#include "shell/lh_math.h"
#include "shell/planner_views.h"
#include "shell/shell.h"
#include "terrain/terrain.h"
#include "world/frame_driver.h"
#include "world/world_commands.h"

namespace astar::bench {
namespace {

void SubgoalView(benchmark::State& state, const std::string& name, bool zoomed) {
    test::MovingAiCase map;
    std::string error;
    if (!test::ReadMovingAiCase(ASTAR_MOVINGAI_DIR, name, map, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const DebugOutputSink previous = SetDebugOutputSink([](std::string_view) {});
    {
        HeadlessWorld world(true);
        GoToLoadedMap(map.grid, name + ".map");
        const Terrain& terrain = Terrain::GetSingleton();
        SubgoalGraph graph;
        graph.Preprocess(TerrainGrid(terrain));
        front::Shell shell;
        Matrix4 viewProjection = shell.ViewProjection();
        if (zoomed) {
            // Looking down on the map's first sixteenth from close by.
            const Matrix4 view = front::MatrixLookAtLH(Vector3(0.125f, 0.2f, 0.125f), Vector3(0.125f, 0.0f, 0.125f),
                                                Vector3(0.0f, 0.0f, 1.0f));
            viewProjection = front::MatrixMultiply(view, shell.ProjectionMatrix());
        }
        DebugDrawing& drawing = DebugDrawing::GetSingleton();
        size_t lines = 0;
        for (auto _ : state) {
            drawing.Clear();
            front::DrawSubgoalView(drawing, terrain, graph, viewProjection);
            lines = drawing.GetLines().size();
            benchmark::DoNotOptimize(lines);
        }
        state.counters["lines"] = static_cast<double>(lines);
        state.counters["edges"] = static_cast<double>(graph.GetEdges().size());
        state.counters["subgoals"] = static_cast<double>(graph.GetSubgoals().size());
    }
    SetDebugOutputSink(previous);
}

void RegisterAll() {
    for (const char* name : {"random512-20-0", "AR0011SR"})
        for (const bool zoomed : {false, true})
            benchmark::RegisterBenchmark(
                (std::string("SubgoalView/") + name + (zoomed ? "/zoomed" : "/whole")).c_str(),
                [name = std::string(name), zoomed](benchmark::State& state) { SubgoalView(state, name, zoomed); })
                ->Unit(benchmark::kMillisecond);
}

const bool kRegistered = (RegisterAll(), true);

}  // namespace
}  // namespace astar::bench
