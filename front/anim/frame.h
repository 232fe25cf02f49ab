#pragma once
// The frame hierarchy and its mesh containers. A frame has a name, a
// transformation matrix, at most one chain of mesh containers, a next sibling
// and a first child. The animation controller writes each frame's local
// transform into its matrix; an instance's frame update then overwrites it in
// place with the frame's combined world transform.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "anim/anim_math.h"
#include "anim/bounding_sphere.h"
#include "anim/mesh_data.h"
#include "anim/result_code.h"
#include "anim/skin_info.h"

namespace astar::front::anim {

class AllocateHierarchy;
class SkinTexture;

struct MeshContainer {
    virtual ~MeshContainer() = default;

    std::string name;
    MeshData meshData;                      // the mesh as loaded
    std::vector<Material> materials;        // at least one
    std::vector<EffectInstance> effects;    // always empty here
    std::uint32_t numMaterials = 0;
    std::vector<std::uint32_t> adjacency;   // three entries per face
    std::shared_ptr<const SkinInfo> skinInfo;  // null: not skinned
    MeshContainer* nextMeshContainer = nullptr;
};

struct Frame {
    std::string name;
    Matrix4 transformationMatrix{1.0f};
    MeshContainer* meshContainer = nullptr;
    Frame* frameSibling = nullptr;
    Frame* frameFirstChild = nullptr;
};

// Depth first, siblings before children; null when no frame has the name.
Frame* FrameFind(Frame* root, const std::string& name);

// Destroys every mesh container and frame below and including `root` (and its
// siblings) through the allocator that made them.
ResultCode FrameDestroy(Frame* root, AllocateHierarchy* allocator);

// The bounding sphere of every mesh vertex, each transformed by the combined
// matrices of its frame and the frame's parents as they stand now.
BoundingSphere FrameCalculateBoundingSphere(const Frame* root);

}  // namespace astar::front::anim
