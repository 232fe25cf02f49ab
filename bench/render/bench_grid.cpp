// The grid of a big map on the GL renderer (a 640 x 480 offscreen target,
// the start view), tiles (the drawing of the built-in 20 x 20 maps) against the
// grid picture (grid_renderer.h):
//   EditFrame     one frame of an edit stroke: one cell edited, the world's
//                 frame (which records the drawing lists), the frame damage
//                 of what changed, the lists drawn (upload and draw calls);
//                 main-thread CPU, the goal is under 2 ms on 512 x 512
//   SearchFrame   the same with a single-step search painting instead
//   OpenMap       reading a 1024 x 1024 map file and showing it: the world
//                 takes the map, one frame is recorded, uploaded and drawn to
//                 the end (glFinish); wall time, the goal is under 0.5 s
//   WholeFrame    a frame as the demo draws it when everything changed:
//                 clear, the lists (grid and route) and the floor, to the end
//                 (glFinish), against ClearOnly, the baseline window's frame
//                 (clear and finish); their ratio estimates the share of the
//                 baseline's frame rate (the goal is at least 30 %)
// Arguments: the map's side in cells, 0 for tiles or 1 for the grid picture,
// and for WholeFrame 1 with a route planned across the map.
//
//   astar-grid-bench [benchmark options]      (starts its own Xvfb when DISPLAY is unset)

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <string>

#include "core/debug_output.h"
#include "debug_list_renderer.h"
#include "draw/debug_drawing.h"
#include "effect.h"
#include "floor_mesh.h"
#include "frame_pass.h"
#include "fsm/msg_names.h"
#include "gl_test_context.h"
#include "shell/first_person_camera.h"
#include "shell/frame_damage.h"
#include "shell/lh_math.h"
#include "shell/shell.h"
#include "terrain/moving_ai_map.h"
#include "terrain/terrain.h"
#include "texture.h"
#include "world/database.h"
#include "world/frame_driver.h"
#include "world/world_commands.h"

namespace astar::render {
namespace {

constexpr int kWidth = 640, kHeight = 480;

// side x side cells, a fifth walls and a tenth dearer ground, from a fixed seed.
WallGrid RandomMap(int side) {
    std::mt19937 rng(static_cast<unsigned>(side));
    WallGrid grid(side, side);
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            const unsigned roll = rng() % 10;
            if (roll < 2)
                grid.SetWall(r, c, true);
            else if (roll == 2)
                grid.SetCost(r, c, 2 + static_cast<int>(rng() % 8));
        }
    return grid;
}

// The demo's frame around a headless world: camera, floor, drawing lists,
// frame damage.
class Scene {
public:
    explicit Scene(bool gridPicture) : m_target(kWidth, kHeight) {
        DebugDrawing::GetSingleton().SetTileLimit(gridPicture ? 0 : 1L << 40);
        std::string error;
        m_effect = Effect::Load(test::MediaDir() + "/Troupe.fx", {}, &error);
        if (m_effect) m_effect->SetTechnique("RenderScene");
        m_floorTexture = Texture::Load(test::MediaDir() + "/floor.jpg", &error);
        m_floor = std::make_unique<FloorMesh>();
        m_ok = m_effect && m_floorTexture;
        if (!m_ok) std::fprintf(stderr, "%s\n", error.c_str());
        front::FirstPersonCamera camera;
        camera.SetViewParams(front::StartView());
        camera.SetProjParams(std::numbers::pi_v<float> / 3.0f, static_cast<float>(kWidth) / kHeight, 0.001f, 100.0f);
        m_viewProjection = front::MatrixMultiply(camera.GetViewMatrix(), camera.GetProjMatrix());
        m_light = -camera.GetWorldAhead();
        m_target.Bind();
    }
    ~Scene() { m_lists.ReleaseDeviceObjects(); }

    bool Ok() const { return m_ok; }
    const DebugListStats& ListStats() const { return m_lists.GetLastFrameStats(); }
    HeadlessWorld& World() { return m_world; }

    // The world's frame, the damage of what changed, and the lists drawn
    // (without clearing or the floor: what an edit costs beyond them).
    front::ScreenRect RecordAndDrawLists() {
        m_world.RunFrame();
        const DebugDrawing& lists = DebugDrawing::GetSingleton();
        front::FrameContent content;
        content.viewProjection = m_viewProjection;
        content.light = m_light;
        content.width = kWidth;
        content.height = kHeight;
        content.tiles = lists.GetTiles();
        content.lines = lists.GetLines();
        content.grid = front::FrameGrid::Of(lists.GetGrid());
        const front::ScreenRect damage = m_damage.Update(std::move(content));
        m_lists.Draw(lists, m_viewProjection);
        return damage;
    }

    // Everything: clear, lists, floor.
    void DrawWhole() {
        ClearFrame(kWidth, kHeight);
        m_lists.Draw(DebugDrawing::GetSingleton(), m_viewProjection);
        SetFrameParameters(*m_effect, m_viewProjection, m_light);
        DrawFloor(*m_effect, *m_floor, *m_floorTexture, front::FloorWorldMatrix());
    }

    void ShowMap(const WallGrid& grid) {
        GoToLoadedMap(grid, "bench.map");
        m_world.RunFrame();
        m_lists.Draw(DebugDrawing::GetSingleton(), m_viewProjection);
    }

    // A route across the map, planned to its end at once.
    void PlanRoute() {
        Terrain& terrain = Terrain::GetSingleton();
        Database& database = Database::GetSingleton();
        database.SendMsgToAllObjects(MSG_SetSingleStep, MSG_Data(false));
        int row = terrain.GetRows() * 9 / 10, column = terrain.GetColumns() * 9 / 10;
        while (terrain.IsWall(row, column)) --column;
        database.SendMsgToAllObjects(MSG_SetGoal, MSG_Data(terrain.GetCoordinates(row, column)));
        m_world.RunFrame();
    }

private:
    HeadlessWorld m_world{true};
    test::OffscreenTarget m_target;
    std::unique_ptr<Effect> m_effect;
    std::unique_ptr<Texture> m_floorTexture;
    std::unique_ptr<FloorMesh> m_floor;
    DebugListRenderer m_lists;
    front::FrameDamage m_damage;
    Matrix4 m_viewProjection{1.0f};
    Vector3 m_light{0.0f};
    bool m_ok = false;
};

void BM_EditFrame(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Scene scene(state.range(1) != 0);
    if (!scene.Ok()) return state.SkipWithError("no media");
    scene.ShowMap(RandomMap(side));
    scene.RecordAndDrawLists();
    Terrain& terrain = Terrain::GetSingleton();
    long damaged = 0;
    int column = 0;
    for (auto _ : state) {
        // A stroke along the middle row: each frame flips the next cell.
        const int row = side / 2;
        terrain.SetWall(row, column, !terrain.IsWall(row, column));
        column = (column + 1) % side;
        damaged += scene.RecordAndDrawLists().Area();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["damage_px"] = benchmark::Counter(static_cast<double>(damaged), benchmark::Counter::kAvgIterations);
}

void BM_SearchFrame(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Scene scene(state.range(1) != 0);
    if (!scene.Ok()) return state.SkipWithError("no media");
    scene.ShowMap(RandomMap(side));
    Terrain& terrain = Terrain::GetSingleton();
    Database& database = Database::GetSingleton();
    const auto startSearch = [&] {
        database.SendMsgToAllObjects(MSG_SetGoal, MSG_Data(terrain.GetCoordinates(side / 4, side / 4)));
    };
    startSearch();
    long frames = 0;
    for (auto _ : state) {
        // A long single-step search: a new one before the old ends.
        if (++frames % 2000 == 0) startSearch();
        scene.RecordAndDrawLists();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
}

void BM_OpenMap(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::string path = "/tmp/astar_grid_bench_" + std::to_string(::getpid()) + ".map";
    std::string error;
    if (!WriteMovingAiMap(path, RandomMap(side), error)) return state.SkipWithError(error.c_str());
    {
        Scene scene(state.range(1) != 0);
        if (!scene.Ok()) return state.SkipWithError("no media");
        for (auto _ : state) {
            WallGrid grid;
            if (!ReadMovingAiMap(path, grid, error, kTerrainMapLimits)) {
                state.SkipWithError(error.c_str());
                break;
            }
            scene.ShowMap(grid);
            glFinish();
            // The next round loads the same map again: a map of the same
            // size differs in every cell as far as the picture knows.
            state.PauseTiming();
            GoToLoadedMap(WallGrid(2, 2), "small.map");
            scene.ShowMap(WallGrid(2, 2));
            glFinish();
            state.ResumeTiming();
        }
    }
    std::remove(path.c_str());
}

void BM_WholeFrame(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Scene scene(state.range(1) != 0);
    if (!scene.Ok()) return state.SkipWithError("no media");
    scene.ShowMap(RandomMap(side));
    if (state.range(2) != 0) scene.PlanRoute();
    for (auto _ : state) {
        scene.DrawWhole();
        glFinish();
    }
    state.counters["segments"] = scene.ListStats().lineSegments;
    state.counters["blocks"] = scene.ListStats().gridBlocks + scene.ListStats().blocks;
}

void BM_ClearOnly(benchmark::State& state) {
    test::OffscreenTarget target(kWidth, kHeight);
    target.Bind();
    for (auto _ : state) {
        ClearFrame(kWidth, kHeight);
        glFinish();
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"side", "grid"});
    for (const int side : {20, 64, 512}) b->Args({side, 0})->Args({side, 1});
    b->Args({1024, 1});
}

BENCHMARK(BM_EditFrame)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchFrame)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenMap)->Args({1024, 1})->Args({512, 1})->ArgNames({"side", "grid"})->Unit(benchmark::kMillisecond);
void FrameSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"side", "grid", "route"});
    b->Args({20, 0, 1});
    for (const int side : {64, 512}) b->Args({side, 0, 1})->Args({side, 1, 0})->Args({side, 1, 1});
    b->Args({1024, 1, 1});
}

BENCHMARK(BM_WholeFrame)->Apply(FrameSizes)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace astar::render

int main(int argc, char** argv) {
    // The hero's and the world's messages are not what is measured.
    astar::SetDebugOutputSink([](std::string_view) {});
    astar::render::test::XvfbServer xvfb;
    std::string error;
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !xvfb.Start(&error)) {
        std::fprintf(stderr, "astar-grid-bench: %s\n", error.c_str());
        return 1;
    }
    {
        astar::render::test::GlTestContext context;
        if (!context.Create(&error)) {
            std::fprintf(stderr, "astar-grid-bench: %s\n", error.c_str());
            return 1;
        }
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return 0;
}
