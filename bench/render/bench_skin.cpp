// CPU cost of the made character per frame, on the GL skinning backend:
//   Advance    CTiny::AdvanceTime: sampling the sets on the enabled tracks,
//              blending them, writing and combining the frames
//   Palette    CTiny::Draw with a renderer that does nothing: building the
//              palette of every bone group (bone offset x bone frame)
//   DrawGL     CTiny::Draw on the GL backend: the palette, its upload
//              (glUniformMatrix4fv of the group's entries), the texture and
//              one glDrawElements per group and pass (on a software GL the
//              vertex stage runs on the CPU inside the draw call)
// each while walking (one track) and during a cross-fade (two tracks).
//
//   astar-skin-bench [benchmark options]      (starts its own Xvfb when DISPLAY is unset)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "anim/tiny.h"
#include "core/debug_output.h"
#include "anim/troupe.h"
#include "anim/troupe_allocate_hierarchy.h"
#include "../null_skinning_backend.h"
#include "gl_test_context.h"
#include "render/skin_backend.h"
#include "render/frame_pass.h"
#include "shell/first_person_camera.h"
#include "shell/lh_math.h"
#include "shell/shell.h"
#include "world/body.h"
#include "world/game_object.h"

namespace astar::render {
namespace {

namespace anim = front::anim;

using anim::bench::NullBackend;

bool FindInMedia(const std::string& name, std::string* path) {
    const std::string inMedia = test::MediaDir() + "/" + name;
    if (!std::filesystem::is_regular_file(inMedia)) return false;
    *path = inMedia;
    return true;
}

// One walking character on the given backend; `crossFade` keeps two tracks
// blending for the whole run.
struct Character {
    explicit Character(anim::SkinningBackend* backend, bool crossFade) : troupe(&FindInMedia) {
        allocator.Bind(&troupe);
        ok = !anim::Failed(troupe.Setup(backend, "tiny_4anim.x", "Troupe.fx", &allocator));
        if (!ok) return;
        troupe.SetSkinningTechnique("Skinning20");
        hero = std::make_unique<GameObject>(2, 8, "Hero1");
        hero->CreateBody(100, Vector3(0.5f, 0.0f, 0.5f));
        tiny = std::make_unique<anim::CTiny>(hero.get());
        ok = !anim::Failed(tiny->Setup(&troupe, &characters, &sounds, 0.0));
        if (!ok) return;
        tiny->BlendToIdle(true);
        for (int i = 0; i < 30; ++i) tiny->AdvanceTime(1.0 / 60.0, nullptr);
        hero->GetBody()->SetSpeed(1.0f / 5.7f);
        tiny->BlendToMove();
        for (int i = 0; i < 30; ++i) tiny->AdvanceTime(1.0 / 60.0, nullptr);
        if (crossFade) {
            // Both tracks at half weight for as long as the run lasts.
            auto controller = tiny->GetController();
            for (std::uint32_t t = 0; t < 2; ++t) {
                controller->UnkeyAllTrackEvents(t);
                controller->SetTrackEnable(t, true);
                controller->SetTrackWeight(t, 0.5f);
                controller->SetTrackSpeed(t, 1.0f);
            }
        }
        tiny->UpdateWorldFromBody();
    }
    ~Character() {
        tiny.reset();
        troupe.Cleanup(&allocator);
    }

    bool ok = false;
    anim::CTroupe troupe;
    anim::CTroupeAllocateHierarchy allocator;
    std::vector<anim::CTiny*> characters;
    anim::SoundManager sounds;
    std::unique_ptr<GameObject> hero;
    std::unique_ptr<anim::CTiny> tiny;
};

void BM_Advance(benchmark::State& state) {
    NullBackend backend;
    Character c(&backend, state.range(0) == 2);
    if (!c.ok) return state.SkipWithError("cannot set the character up");
    for (auto _ : state) c.tiny->AdvanceTime(1.0 / 60.0, nullptr);
}

void BM_Palette(benchmark::State& state) {
    NullBackend backend;
    Character c(&backend, state.range(0) == 2);
    if (!c.ok) return state.SkipWithError("cannot set the character up");
    c.tiny->AdvanceTime(1.0 / 60.0, nullptr);
    for (auto _ : state) c.tiny->Draw();
}

// view 0: the full mesh (no view given, so no level of detail);
// view 1: the demo's start view at 640 x 480, which takes a coarser level.
void BM_DrawGL(benchmark::State& state) {
    GlSkinningBackend backend;
    Character c(&backend, false);
    if (!c.ok) return state.SkipWithError("cannot set the character up");
    test::OffscreenTarget target(640, 480);
    target.Bind();
    ClearFrame(640, 480);
    front::FirstPersonCamera camera;
    camera.SetViewParams(front::StartView());
    camera.SetProjParams(front::Shell::kFieldOfView, 640.0f / 480.0f, front::Shell::kNearPlane,
                         front::Shell::kFarPlane);
    const Matrix4 viewProjection = front::MatrixMultiply(camera.GetViewMatrix(), camera.GetProjMatrix());
    SetSkinFrameParameters(*c.troupe.GetEffect(), viewProjection, Vector3(0.0f, 1.0f, 0.0f));
    c.troupe.SetView(viewProjection, state.range(0) == 1 ? 480.0f : 0.0f);
    c.tiny->AdvanceTime(1.0 / 60.0, nullptr);
    int frames = 0;
    for (auto _ : state) {
        c.tiny->Draw();
        // Keep the software renderer's queue short without timing its work.
        if (++frames % 64 == 0) {
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        }
    }
    glFinish();
}

BENCHMARK(BM_Advance)->Arg(1)->Arg(2)->ArgName("tracks")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Palette)->Arg(1)->Arg(2)->ArgName("tracks")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawGL)->Arg(0)->Arg(1)->ArgName("view")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace astar::render

int main(int argc, char** argv) {
    // The missing footstep sounds' messages are not what is measured.
    astar::SetDebugOutputSink([](std::string_view) {});
    astar::render::test::XvfbServer xvfb;
    std::string error;
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !xvfb.Start(&error)) {
        std::fprintf(stderr, "astar-skin-bench: %s\n", error.c_str());
        return 1;
    }
    int result = 0;
    {
        astar::render::test::GlTestContext context;
        if (!context.Create(&error)) {
            std::fprintf(stderr, "astar-skin-bench: %s\n", error.c_str());
            return 1;
        }
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return result;
}
