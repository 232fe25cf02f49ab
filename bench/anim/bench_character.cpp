// CPU cost of one frame of the character: sampling the sets on both tracks,
// blending them, writing and combining the frames, and building the palette
// of every group. The renderer is a stand-in that does nothing.
//
//   astar-anim-bench [--mesh FILE.x] [benchmark options]
//
// Without --mesh it times a generated skeleton of 24 bones (about a humanoid's)
// whose two sets key every bone; with --mesh, that file's first two sets.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>

#include "anim/anim_instance.h"
#include "anim/troupe.h"
#include "anim/troupe_allocate_hierarchy.h"
#include "../null_skinning_backend.h"

namespace astar::front::anim {
namespace {

using bench::NullBackend;

// A chain of bones with a ring of four vertices around each, and two sets
// ("Walk", "Jog") that turn every bone with nine rotation keys and move the
// first one with nine translation keys.
std::string SkeletonX(int bones) {
    std::ostringstream x;
    x << std::fixed << std::setprecision(4) << "xof 0303txt 0032\n\nFrame Root {\nFrameTransformMatrix {\n"
      << "1.0,0.0,0.0,0.0,\n0.0,1.0,0.0,0.0,\n0.0,0.0,1.0,0.0,\n0.0,0.0,0.0,1.0;;\n}\n";
    for (int b = 0; b < bones; ++b)
        x << "Frame Bone" << b << " {\nFrameTransformMatrix {\n1.0,0.0,0.0,0.0,\n0.0,1.0,0.0,0.0,\n0.0,0.0,1.0,0.0,\n"
          << "0.0,0.0," << (b == 0 ? 0.0 : 0.1) << ",1.0;;\n}\n";
    for (int b = 0; b < bones; ++b) x << "}\n";
    const int vertices = 4 * (bones + 1);
    x << "Mesh Body {\n" << vertices << ";\n";
    for (int r = 0; r <= bones; ++r)
        for (int k = 0; k < 4; ++k)
            x << std::cos(k * 1.5708) * 0.1 << ";" << std::sin(k * 1.5708) * 0.1 << ";" << r * 0.1 << ";"
              << (r == bones && k == 3 ? ";" : ",") << "\n";
    x << 8 * bones << ";\n";
    for (int r = 0; r < bones; ++r)
        for (int k = 0; k < 4; ++k) {
            const int a = 4 * r + k, b = 4 * r + (k + 1) % 4, c = a + 4, d = b + 4;
            x << "3;" << a << "," << b << "," << d << ";,\n3;" << a << "," << d << "," << c << ";"
              << (r == bones - 1 && k == 3 ? ";" : ",") << "\n";
        }
    x << "MeshMaterialList {\n1;\n" << 8 * bones << ";\n";
    for (int f = 0; f < 8 * bones; ++f) x << "0" << (f == 8 * bones - 1 ? ";" : ",") << "\n";
    x << "Material M {\n0.5;0.5;0.5;1.0;;\n1.0;\n0.0;0.0;0.0;;\n0.0;0.0;0.0;;\n}\n}\n";
    for (int b = 0; b < bones; ++b) {
        // Ring b fully, ring b + 1 half (the top ring fully to the last bone).
        x << "SkinWeights {\n\"Bone" << b << "\";\n8;\n";
        for (int k = 0; k < 8; ++k) x << 4 * b + k << (k == 7 ? ";" : ",");
        x << "\n";
        for (int k = 0; k < 8; ++k) {
            const double w = k < 4 ? (b == 0 ? 1.0 : 0.5) : (b == bones - 1 ? 1.0 : 0.5);
            x << w << (k == 7 ? ";" : ",");
        }
        x << "\n1.0,0.0,0.0,0.0,\n0.0,1.0,0.0,0.0,\n0.0,0.0,1.0,0.0,\n0.0,0.0," << -0.1 * b << ",1.0;;\n}\n";
    }
    x << "}\n}\nAnimTicksPerSecond {\n4800;\n}\n";
    for (const char* set : {"Walk", "Jog"}) {
        x << "AnimationSet " << set << " {\n";
        for (int b = 0; b < bones; ++b) {
            x << "Animation {\n{ Bone" << b << " }\nAnimationKey {\n0;\n9;\n";
            for (int k = 0; k < 9; ++k) {
                const double angle = 0.3 * std::sin(k * 0.785 + b);
                x << k * 600 << ";4;" << std::cos(angle / 2) << "," << std::sin(angle / 2) << ",0.0,0.0;;"
                  << (k == 8 ? ";" : ",") << "\n";
            }
            x << "}\n";
            if (b == 0) {
                x << "AnimationKey {\n2;\n9;\n";
                for (int k = 0; k < 9; ++k)
                    x << k * 600 << ";3;0.0,0.0," << 0.02 * std::sin(k * 0.785) << ";;" << (k == 8 ? ";" : ",") << "\n";
                x << "}\n";
            }
            x << "}\n";
        }
        x << "}\n";
    }
    return x.str();
}

std::string g_meshPath;

void BM_CharacterFrame(benchmark::State& state) {
    NullBackend backend;
    CTroupe troupe;
    CTroupeAllocateHierarchy allocator;
    if (Failed(troupe.Setup(&backend, g_meshPath, "Troupe.fx", &allocator))) {
        state.SkipWithError(troupe.GetLastError().c_str());
        return;
    }
    troupe.SetSkinningTechnique("Skinning20");
    std::uint32_t index = 0;
    troupe.CreateInstance(&index);
    CAnimInstance* instance = troupe.GetInstance(index);
    std::shared_ptr<AnimationController> controller;
    instance->GetController(&controller);
    const std::uint32_t tracks = static_cast<std::uint32_t>(state.range(0));
    for (std::uint32_t t = 0; t < tracks; ++t) {
        controller->SetTrackAnimationSet(t, t % controller->GetNumAnimationSets());
        controller->SetTrackEnable(t, true);
        controller->SetTrackWeight(t, 1.0f / tracks);
    }
    for (auto _ : state) {
        instance->AdvanceTime(1.0 / 60.0, nullptr);
        instance->Draw();
    }
    state.counters["outputs"] = controller->GetNumAnimationOutputs();
}
BENCHMARK(BM_CharacterFrame)->Arg(1)->Arg(2)->ArgName("tracks")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace astar::front::anim

int main(int argc, char** argv) {
    std::string generated;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mesh") == 0 && i + 1 < argc) {
            astar::front::anim::g_meshPath = argv[i + 1];
            for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    }
    if (astar::front::anim::g_meshPath.empty()) {
        generated = (std::filesystem::temp_directory_path() / "astar-anim-bench-skeleton.x").string();
        std::ofstream(generated) << astar::front::anim::SkeletonX(24);
        astar::front::anim::g_meshPath = generated;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!generated.empty()) std::filesystem::remove(generated);
    return 0;
}
