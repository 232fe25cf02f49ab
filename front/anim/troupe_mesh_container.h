#pragma once
// The mesh container that CTroupeAllocateHierarchy makes: the loaded mesh and
// skin, and the skinned form that is drawn with a matrix palette.

#include <cstdint>
#include <memory>
#include <vector>

#include "anim/frame.h"
#include "anim/skin_bounds.h"
#include "anim/skin_info.h"
#include "anim/skinning_backend.h"

namespace astar::front::anim {

struct TroupeMeshContainer : MeshContainer {
    std::vector<std::shared_ptr<SkinTexture>> m_textures;  // one per material; null: none
    std::shared_ptr<SkinnedMesh> m_skinnedMesh;            // indexed blended form, uploaded
    std::vector<Matrix4> m_boneOffsets;                    // one per bone of the skin
    std::vector<Matrix4*> m_boneMatrices;                  // the matrix of the frame that drives each bone
    std::uint32_t m_paletteEntries = 0;                    // palette matrices per draw
    std::uint32_t m_maxFaceInfluences = 0;                 // most bones on one face
    std::uint32_t m_attributeGroups = 0;                   // number of bone combinations
    std::vector<BoneCombination> m_boneCombinations;
    std::vector<Box3> m_boneBoxes;                         // one per bone of the skin (skin_bounds.h)
};

}  // namespace astar::front::anim
