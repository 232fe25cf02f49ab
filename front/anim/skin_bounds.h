#pragma once
// Where a skinned mesh can be on screen this frame, without skinning it: each
// bone's box (the bind-pose box of the vertices it moves) carried by the
// bone's matrix. A skinned vertex is a weighted mean of its bones' images of
// it, so it lies inside the box around every carried bone box. The frame's
// redraw region (shell/frame_damage.h) is built from these boxes.

#include <cstdint>
#include <vector>

#include "anim/anim_math.h"
#include "anim/skin_info.h"

namespace astar::front::anim {

struct Box3 {
    Vec3 low{0.0f}, high{0.0f};
    bool empty = true;

    void Add(const Vec3& p);
    void Add(const Box3& b);
};

// One box per bone of the skin (mesh units, bind pose), built from the
// vertices whose weight for the bone is above 0. `combinations` maps each
// group's palette slots to bones; vertices outside every group, slots that
// name no bone and bones >= boneCount are left out. Bones that move no vertex
// keep an empty box.
std::vector<Box3> SkinBoneBoxes(const SkinnedMesh& mesh, const std::vector<BoneCombination>& combinations,
                                std::uint32_t boneCount);

// The box around every bone box carried by offsets[b] x *matrices[b] (the
// palette matrix the shader uses). Null matrices and empty boxes are skipped.
Box3 SkinnedBounds(const std::vector<Box3>& boneBoxes, const std::vector<Matrix4>& offsets,
                   const std::vector<Matrix4*>& matrices);

}  // namespace astar::front::anim
