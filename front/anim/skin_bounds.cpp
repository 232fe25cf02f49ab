/*
 * Estimates the box around a skinned mesh without skinning its vertices. SkinBoneBoxes gathers,
 * per bone, the untransformed positions that bone influences; SkinnedBounds then moves those boxes
 * by the current matrices and joins them, so the first result can be reused for each pose.
 */
#include "anim/skin_bounds.h"

#include <algorithm>

namespace astar::front::anim {

void Box3::Add(const Vec3& p) {
    if (empty) {
        low = high = p;
        empty = false;
        return;
    }
    low = glm::min(low, p);
    high = glm::max(high, p);
}

void Box3::Add(const Box3& b) {
    // An empty box has no meaningful corners, so adding them would stretch this one wrongly.
    if (b.empty) return;
    Add(b.low);
    Add(b.high);
}

std::vector<Box3> SkinBoneBoxes(const SkinnedMesh& mesh, const std::vector<BoneCombination>& combinations,
                                std::uint32_t boneCount) {
    std::vector<Box3> boxes(boneCount);
    for (const BoneCombination& group : combinations) {
        // Widening before the addition keeps a large start plus count from wrapping at 32 bits.
        const std::size_t end = std::min<std::size_t>(std::size_t{group.vertexStart} + group.vertexCount,
                                                      mesh.vertices.size());
        for (std::size_t v = group.vertexStart; v < end; ++v) {
            const SkinnedVertex& vertex = mesh.vertices[v];
            const Vec3 p(vertex.position[0], vertex.position[1], vertex.position[2]);
            for (std::uint32_t k = 0; k < kMaxVertexInfluences; ++k) {
                // Written as a negation so that a NaN weight is skipped too.
                if (!(vertex.weights[k] > 0.0f)) continue;
                const std::uint32_t slot = vertex.boneIndices[k];
                if (slot >= group.boneIds.size()) continue;
                // Vertex bone indices are slots in the group's palette, not bone numbers, hence
                // this lookup.
                const std::uint32_t bone = group.boneIds[slot];
                if (bone == kEmptyPaletteSlot || bone >= boneCount) continue;
                boxes[bone].Add(p);
            }
        }
    }
    return boxes;
}

Box3 SkinnedBounds(const std::vector<Box3>& boneBoxes, const std::vector<Matrix4>& offsets,
                   const std::vector<Matrix4*>& matrices) {
    Box3 bounds;
    const std::size_t bones = std::min({boneBoxes.size(), offsets.size(), matrices.size()});
    for (std::size_t b = 0; b < bones; ++b) {
        const Box3& box = boneBoxes[b];
        if (box.empty || matrices[b] == nullptr) continue;
        const Matrix4 palette = Multiply(offsets[b], *matrices[b]);
        // Each bit of `corner` picks low or high on one axis: 5 (binary 101) gives high x, low y,
        // high z. All eight are needed because a rotation can make any of them the extreme.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p((corner & 1) ? box.high.x : box.low.x, (corner & 2) ? box.high.y : box.low.y,
                         (corner & 4) ? box.high.z : box.low.z);
            bounds.Add(TransformCoord(p, palette));
        }
    }
    return bounds;
}

}  // namespace astar::front::anim
