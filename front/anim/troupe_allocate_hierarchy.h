#pragma once
// The allocator the loader calls while it reads the character's mesh file. It
// fills the CTroupe it is bound to: mesh containers read the palette size of
// the troupe's effect, grow the troupe's shared palette, and upload their
// skinned meshes and textures through the troupe's backend.

#include "anim/allocate_hierarchy.h"

namespace astar::front::anim {

class CTroupe;

class CTroupeAllocateHierarchy : public AllocateHierarchy {
public:
    ResultCode CreateFrame(const char* name, Frame** newFrame) override;
    ResultCode CreateMeshContainer(const char* name, const MeshData& meshData, const Material* materials,
                                   const EffectInstance* effectInstances, std::uint32_t numMaterials,
                                   const std::uint32_t* adjacency, std::shared_ptr<const SkinInfo> skinInfo,
                                   MeshContainer** newMeshContainer) override;
    ResultCode DestroyFrame(Frame* frame) override;
    ResultCode DestroyMeshContainer(MeshContainer* meshContainer) override;

    void Bind(CTroupe* troupe) { m_troupe = troupe; }

private:
    ResultCode FillMeshContainer(const char* name, const MeshData& meshData, const Material* materials,
                                 std::uint32_t numMaterials, const std::uint32_t* adjacency,
                                 std::shared_ptr<const SkinInfo> skinInfo, struct TroupeMeshContainer* container);

    CTroupe* m_troupe = nullptr;  // not owned; every callback needs it
};

}  // namespace astar::front::anim
