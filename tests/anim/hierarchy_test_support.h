#pragma once
// A plain allocator that keeps what the loader hands it, counting what is
// alive, and a writer of .x files for a chain of many bones.

#include <iomanip>
#include <sstream>
#include <string>

#include "anim/allocate_hierarchy.h"

namespace astar::front::anim::testing {

class KeepingAllocator : public AllocateHierarchy {
public:
    ResultCode CreateFrame(const char* name, Frame** newFrame) override {
        *newFrame = new Frame();
        (*newFrame)->name = name ? name : "<no_name>";
        ++alive;
        return RESULT_OK;
    }
    ResultCode CreateMeshContainer(const char* name, const MeshData& meshData, const Material* materials,
                                   const EffectInstance*, std::uint32_t numMaterials, const std::uint32_t* adjacency,
                                   std::shared_ptr<const SkinInfo> skinInfo, MeshContainer** newMeshContainer) override {
        *newMeshContainer = nullptr;
        if (failMeshes) return RESULT_FAIL;
        auto* container = new MeshContainer();
        container->name = name ? name : "";
        container->meshData = meshData;
        if (materials) container->materials.assign(materials, materials + numMaterials);
        container->numMaterials = numMaterials;
        if (adjacency && meshData.mesh)
            container->adjacency.assign(adjacency, adjacency + meshData.mesh->FaceCount() * 3);
        container->skinInfo = std::move(skinInfo);
        *newMeshContainer = container;
        ++alive;
        return RESULT_OK;
    }
    ResultCode DestroyFrame(Frame* frame) override {
        delete frame;
        --alive;
        return RESULT_OK;
    }
    ResultCode DestroyMeshContainer(MeshContainer* container) override {
        delete container;
        --alive;
        return RESULT_OK;
    }

    int alive = 0;
    bool failMeshes = false;
};

// A strip of `bones` segments along x; segment i is skinned to bone i, its
// right edge shared half and half with bone i + 1. Bone i's frame sits at
// x = i (each one a child of the last). One animation set, "Loiter", that
// raises bone 0.
inline std::string BoneStripX(int bones) {
    std::ostringstream x;
    x << std::fixed << std::setprecision(1) << "xof 0303txt 0032\n\n";
    auto matrix = [&](float tx) {
        x << "FrameTransformMatrix {\n1.0,0.0,0.0,0.0,\n0.0,1.0,0.0,0.0,\n0.0,0.0,1.0,0.0,\n" << tx
          << ",0.0,0.0,1.0;;\n}\n";
    };
    x << "Frame Root {\n";
    matrix(0.0f);
    for (int b = 0; b < bones; ++b) {
        x << "Frame Bone" << b << " {\n";
        matrix(b == 0 ? 0.0f : 1.0f);
    }
    for (int b = 0; b < bones; ++b) x << "}\n";
    // Vertices: bottom and top of each of bones + 1 columns.
    x << "Mesh Strip {\n" << 2 * (bones + 1) << ";\n";
    for (int c = 0; c <= bones; ++c)
        x << c << ".0;0.0;0.0;,\n" << c << ".0;1.0;0.0;" << (c == bones ? ";" : ",") << "\n";
    x << 2 * bones << ";\n";
    for (int s = 0; s < bones; ++s) {
        const int a = 2 * s, b = 2 * s + 1, c = 2 * s + 3, d = 2 * s + 2;
        x << "3;" << a << "," << b << "," << c << ";,\n3;" << a << "," << c << "," << d << ";"
          << (s == bones - 1 ? ";" : ",") << "\n";
    }
    x << "MeshMaterialList {\n1;\n" << 2 * bones << ";\n";
    for (int f = 0; f < 2 * bones; ++f) x << "0" << (f == 2 * bones - 1 ? ";" : ",") << "\n";
    x << "Material Grey {\n0.5;0.5;0.5;1.0;;\n1.0;\n0.0;0.0;0.0;;\n0.0;0.0;0.0;;\n}\n}\n";
    for (int b = 0; b < bones; ++b) {
        // Left column fully, right column half (the last bone has it fully).
        const int l0 = 2 * b, l1 = 2 * b + 1, r0 = 2 * b + 2, r1 = 2 * b + 3;
        const bool last = b == bones - 1;
        x << "SkinWeights {\n\"Bone" << b << "\";\n";
        if (b == 0) {
            x << "4;\n" << l0 << "," << l1 << "," << r0 << "," << r1 << ";\n1.0,1.0," << (last ? "1.0,1.0" : "0.5,0.5")
              << ";\n";
        } else {
            x << "4;\n" << l0 << "," << l1 << "," << r0 << "," << r1 << ";\n0.5,0.5," << (last ? "1.0,1.0" : "0.5,0.5")
              << ";\n";
        }
        x << "1.0,0.0,0.0,0.0,\n0.0,1.0,0.0,0.0,\n0.0,0.0,1.0,0.0,\n" << -b << ".0,0.0,0.0,1.0;;\n}\n";
    }
    x << "}\n}\n";
    x << "AnimTicksPerSecond {\n4800;\n}\n";
    x << "AnimationSet Loiter {\nAnimation {\n{ Bone0 }\nAnimationKey {\n2;\n2;\n0;3;0.0,0.0,0.0;;,\n4800;3;0.0,0.0,1.0;;;\n}\n}\n}\n";
    return x.str();
}

}  // namespace astar::front::anim::testing
