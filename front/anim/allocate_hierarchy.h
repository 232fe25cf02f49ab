#pragma once
// The callbacks a hierarchy loader makes while it reads a file: one per frame
// and one per mesh, and the two that take them apart again. The loader owns
// nothing it gets from here; FrameDestroy hands everything back.

#include <cstdint>
#include <memory>

#include "anim/frame.h"
#include "anim/mesh_data.h"
#include "anim/result_code.h"
#include "anim/skin_info.h"

namespace astar::front::anim {

class AllocateHierarchy {
public:
    virtual ~AllocateHierarchy() = default;
    // `name` may be null.
    virtual ResultCode CreateFrame(const char* name, Frame** newFrame) = 0;
    // `adjacency` has three entries per face of the mesh; `skinInfo` may be null.
    // On failure *newMeshContainer is null.
    virtual ResultCode CreateMeshContainer(const char* name, const MeshData& meshData, const Material* materials,
                                           const EffectInstance* effectInstances, std::uint32_t numMaterials,
                                           const std::uint32_t* adjacency, std::shared_ptr<const SkinInfo> skinInfo,
                                           MeshContainer** newMeshContainer) = 0;
    virtual ResultCode DestroyFrame(Frame* frame) = 0;
    virtual ResultCode DestroyMeshContainer(MeshContainer* meshContainer) = 0;
};

}  // namespace astar::front::anim
