#pragma once
// A skinned, animated mesh file as it stands in memory before the hierarchy is
// made: what a loader hands the allocator and the controller, in the file's
// own left-handed frame (row-vector matrices, clockwise front faces, v down
// the image, rotation keys as the turns they mean). Every reader fills one of
// these, and one builder (mesh_loader.h) makes frames, mesh containers and the
// controller from it, so every file format reaches the allocator the same way.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "anim/anim_math.h"
#include "anim/animation_set.h"
#include "anim/mesh_data.h"
#include "anim/skin_info.h"

namespace astar::front::anim {

inline constexpr std::uint32_t kNoParentFrame = 0xFFFFFFFFu;

// The mesh of one frame: the mesh, its materials (attribute i is materials[i])
// and its skin, when it has one.
struct MeshFileContainer {
    std::string name;  // empty: the mesh has no name
    Mesh mesh;
    std::vector<Material> materials;
    std::optional<SkinInfo> skin;
};

struct MeshFileFrame {
    std::string name;  // empty: the frame has no name
    Matrix4 transform{1.0f};
    std::uint32_t parent = kNoParentFrame;  // an earlier frame; kNoParentFrame for the root only
    std::optional<MeshFileContainer> container;
};

// One animation set, looping, as the controller gets it.
struct MeshFileAnimation {
    std::string name;
    double ticksPerSecond = 0.0;
    std::vector<BoneAnimation> bones;
};

// frames[0] is the root. Frames are listed depth first, a frame before its
// children and children in order: the order in which the frames (and their
// meshes) are made, and the order of the controller's outputs.
struct MeshFileData {
    std::vector<MeshFileFrame> frames;
    std::vector<MeshFileAnimation> animations;
};

}  // namespace astar::front::anim
