/*
 * Turns a mesh plus per-bone vertex weights into groups of faces that can each be drawn with one
 * bounded matrix palette. Weights stored by bone are first regrouped by vertex and cut to the
 * strongest few; each face then needs the union of its corners' bones. Faces, taken by material,
 * are packed into groups whose bone sets stay within the palette size. Last, every group writes
 * its own run of vertices and indices, with bone numbers replaced by palette slots. The sorted
 * bone lists link these steps: the packing merges them, and a bone's place in its group's list is
 * its slot.
 */
#include "anim/skin_info.h"

#include <algorithm>
#include <array>

namespace astar::front::anim {
namespace {

// Here bone is an index into the skin's bone list; it becomes a palette slot only when the final
// vertices are written.
struct Influence {
    std::uint32_t bone = 0;
    float weight = 0.0f;
};

struct VertexInfluences {
    std::array<Influence, kMaxVertexInfluences> entries{};
    std::uint32_t count = 0;
};

// The four largest weights of every vertex, renormalised to sum 1.
std::vector<VertexInfluences> GatherInfluences(const Mesh& mesh, const SkinInfo& skin) {
    std::vector<std::vector<Influence>> all(mesh.positions.size());
    for (std::uint32_t b = 0; b < skin.GetNumBones(); ++b) {
        const Bone& bone = skin.bones[b];
        // Lists of unequal length are read only as far as both reach.
        const size_t n = std::min(bone.vertices.size(), bone.weights.size());
        for (size_t i = 0; i < n; ++i) {
            const std::uint32_t v = bone.vertices[i];
            // Weights that are zero, negative or NaN are dropped here, so the sum divided by
            // further down is above 0.
            if (v < all.size() && bone.weights[i] > 0.0f) all[v].push_back({b, bone.weights[i]});
        }
    }
    std::vector<VertexInfluences> out(mesh.positions.size());
    for (size_t v = 0; v < all.size(); ++v) {
        auto& list = all[v];
        // Bones were visited in ascending order and the sort is stable, so of equal weights the
        // lower bone comes first and survives the cut.
        std::stable_sort(list.begin(), list.end(),
                         [](const Influence& a, const Influence& b) { return a.weight > b.weight; });
        VertexInfluences& slot = out[v];
        if (list.empty()) {
            slot.entries[0] = {0, 1.0f};
            slot.count = 1;
            continue;
        }
        slot.count = static_cast<std::uint32_t>(std::min<size_t>(list.size(), kMaxVertexInfluences));
        float sum = 0.0f;
        for (std::uint32_t k = 0; k < slot.count; ++k) sum += list[k].weight;
        // Weights 0.4, 0.3, 0.2, 0.06 and 0.04 lose the last; the rest sum to 0.96, so the first
        // becomes about 0.417.
        for (std::uint32_t k = 0; k < slot.count; ++k) slot.entries[k] = {list[k].bone, list[k].weight / sum};
    }
    return out;
}

struct Group {
    std::uint32_t attribute = 0;
    std::vector<std::uint32_t> bones;  // sorted bone ids
    std::vector<std::uint32_t> faces;
};

// Bones of one face, sorted and distinct.
std::vector<std::uint32_t> FaceBones(const Mesh& mesh, const std::vector<VertexInfluences>& influences,
                                     std::uint32_t face) {
    std::vector<std::uint32_t> bones;
    for (std::uint32_t k = 0; k < 3; ++k) {
        const VertexInfluences& vi = influences[mesh.indices[face * 3 + k]];
        for (std::uint32_t i = 0; i < vi.count; ++i) bones.push_back(vi.entries[i].bone);
    }
    std::sort(bones.begin(), bones.end());
    bones.erase(std::unique(bones.begin(), bones.end()), bones.end());
    return bones;
}

// Counts the merged list without building it, so trying a group allocates nothing. Both lists must
// be sorted and distinct: {1,3,5} and {3,4} step through 1, 3, 4, 5 and give 4.
size_t UnionSize(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    size_t i = 0, j = 0, n = 0;
    while (i < a.size() || j < b.size()) {
        if (j == b.size() || (i < a.size() && a[i] < b[j])) ++i;
        else if (i == a.size() || b[j] < a[i]) ++j;
        else ++i, ++j;
        ++n;
    }
    return n;
}

// The result stays sorted and distinct, which UnionSize and the later slot search rely on. It is
// built apart because set_union may not write over its inputs.
void MergeInto(std::vector<std::uint32_t>& into, const std::vector<std::uint32_t>& add) {
    std::vector<std::uint32_t> merged;
    merged.reserve(into.size() + add.size());
    std::set_union(into.begin(), into.end(), add.begin(), add.end(), std::back_inserter(merged));
    into.swap(merged);
}

}  // namespace

ResultCode ConvertToIndexedBlendedMesh(const Mesh& mesh, const SkinInfo& skin, std::uint32_t paletteSize,
                                       const std::uint32_t* /*adjacency*/, IndexedBlendedMesh* out,
                                       std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return RESULT_INVALID_CALL;
    };
    if (out == nullptr) return fail("no output for the skinned mesh");
    if (mesh.indices.size() % 3 != 0) return fail("the mesh's index count is not a multiple of three");
    // Later steps index positions, influences and remap by these values without checking again.
    for (std::uint32_t index : mesh.indices)
        if (index >= mesh.positions.size()) return fail("a face refers to a vertex that does not exist");
    if (skin.GetNumBones() == 0) return fail("the skin has no bones");
    if (paletteSize == 0) return fail("the matrix palette holds no matrices");
    if (paletteSize > 256) paletteSize = 256;  // a vertex's bone index is one byte

    const std::vector<VertexInfluences> influences = GatherInfluences(mesh, skin);
    const std::uint32_t faceCount = mesh.FaceCount();

    // Materials in ascending order; within one, faces in file order, first fit.
    std::vector<std::uint32_t> order(faceCount);
    for (std::uint32_t f = 0; f < faceCount; ++f) order[f] = f;
    // Faces beyond the end of the attribute list count as material 0.
    auto attributeOf = [&mesh](std::uint32_t f) { return f < mesh.attributes.size() ? mesh.attributes[f] : 0u; };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return attributeOf(a) < attributeOf(b); });

    std::vector<Group> groups;
    size_t firstOpen = 0;  // groups before this one belong to earlier materials
    std::uint32_t maxFaceInfluences = 0;
    for (std::uint32_t face : order) {
        const std::uint32_t attribute = attributeOf(face);
        // Since faces arrive sorted by material, a change closes all groups so far and no group
        // mixes materials.
        if (!groups.empty() && groups.back().attribute != attribute) firstOpen = groups.size();
        const std::vector<std::uint32_t> bones = FaceBones(mesh, influences, face);
        // A face that passes fits an empty group, so opening a new one is always enough and no
        // group outgrows the palette.
        if (bones.size() > paletteSize)
            return fail("face " + std::to_string(face) + " needs " + std::to_string(bones.size()) +
                        " bones, more than the palette of " + std::to_string(paletteSize) + " holds");
        maxFaceInfluences = std::max<std::uint32_t>(maxFaceInfluences, static_cast<std::uint32_t>(bones.size()));
        Group* target = nullptr;
        for (size_t g = firstOpen; g < groups.size(); ++g) {
            // With a palette of 4, a group holding {0,1,2} takes a face needing {2,3}, but {3,4,5}
            // would make 6 and goes on to the next group.
            if (UnionSize(groups[g].bones, bones) <= paletteSize) {
                target = &groups[g];
                break;
            }
        }
        if (target == nullptr) {
            groups.push_back(Group{attribute, {}, {}});
            // Taken after the push, which may move the groups in memory.
            target = &groups.back();
        }
        MergeInto(target->bones, bones);
        target->faces.push_back(face);
    }

    auto skinned = std::make_shared<SkinnedMesh>();
    skinned->normalsComputed = mesh.normals.size() != mesh.positions.size();
    const std::vector<Vec3> normals = skinned->normalsComputed ? ComputeNormals(mesh) : mesh.normals;
    const bool hasTexcoords = mesh.texcoords.size() == mesh.positions.size();

    IndexedBlendedMesh result;
    // Three corners of four bones can reach 12 distinct bones; the reported figure stops at 4.
    result.maxFaceInfluences = std::min(maxFaceInfluences, kMaxVertexInfluences);
    std::vector<std::uint32_t> remap(mesh.positions.size());
    for (const Group& group : groups) {
        BoneCombination combination;
        combination.attribId = group.attribute;
        combination.faceStart = static_cast<std::uint32_t>(skinned->indices.size() / 3);
        combination.faceCount = static_cast<std::uint32_t>(group.faces.size());
        combination.vertexStart = static_cast<std::uint32_t>(skinned->vertices.size());
        combination.boneIds.assign(paletteSize, kEmptyPaletteSlot);
        std::copy(group.bones.begin(), group.bones.end(), combination.boneIds.begin());
        // Forgotten for each group because slots differ between groups: bone 7 is slot 1 in {2,7}
        // but slot 0 in {7,9}. A source vertex used by two groups is therefore written twice.
        std::fill(remap.begin(), remap.end(), kEmptyPaletteSlot);
        for (std::uint32_t face : group.faces) {
            for (std::uint32_t k = 0; k < 3; ++k) {
                const std::uint32_t v = mesh.indices[face * 3 + k];
                if (remap[v] == kEmptyPaletteSlot) {
                    remap[v] = static_cast<std::uint32_t>(skinned->vertices.size());
                    // Zeroed, so unused weights and slots, and texture coordinates the source
                    // lacks, stay 0.
                    SkinnedVertex vertex{};
                    vertex.position[0] = mesh.positions[v].x;
                    vertex.position[1] = mesh.positions[v].y;
                    vertex.position[2] = mesh.positions[v].z;
                    const VertexInfluences& vi = influences[v];
                    for (std::uint32_t i = 0; i < vi.count; ++i) {
                        vertex.weights[i] = vi.entries[i].weight;
                        // The search always finds the bone, as the bones of each face were merged
                        // into its group. The position matches the order copied into boneIds.
                        const auto slot = std::lower_bound(group.bones.begin(), group.bones.end(), vi.entries[i].bone);
                        vertex.boneIndices[i] = static_cast<std::uint8_t>(slot - group.bones.begin());
                    }
                    vertex.normal[0] = normals[v].x;
                    vertex.normal[1] = normals[v].y;
                    vertex.normal[2] = normals[v].z;
                    if (hasTexcoords) {
                        vertex.texcoord[0] = mesh.texcoords[v].u;
                        vertex.texcoord[1] = mesh.texcoords[v].v;
                    }
                    skinned->vertices.push_back(vertex);
                }
                // Indices count from the start of the whole vertex list, not from the group's
                // vertexStart.
                skinned->indices.push_back(remap[v]);
            }
        }
        combination.vertexCount = static_cast<std::uint32_t>(skinned->vertices.size()) - combination.vertexStart;
        skinned->subsets.push_back({combination.faceStart, combination.faceCount, combination.vertexStart,
                                    combination.vertexCount});
        result.combinations.push_back(std::move(combination));
    }
    // Every failure returns before this point, so a failed call leaves the output as it was.
    result.mesh = std::move(skinned);
    *out = std::move(result);
    return RESULT_OK;
}

}  // namespace astar::front::anim
